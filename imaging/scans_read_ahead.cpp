// Progressive scans read ahead (JpegReader::ReadPlan::kScansReadAhead).
//
// A scan's units in one MCU row depend only on its own earlier units and on what earlier scans
// left in the same blocks, so decoding all scans' units of an MCU row, in scan order, before the
// next MCU row's gives the coefficients that decoding scan after scan gives. Anything unusual
// (any error, bytes other than data between a scan and its marker, more scans than are
// read ahead) reads the image again from its start scan after scan, which meets the same error
// at the same point as ever and leaves what it leaves. A failed allocation is no such case: it
// ends the read.
#include "lumarc/scans_read_ahead.h"

#include <algorithm>

#include "lumarc/messages.h"
#include "lumarc/row_worker.h"

namespace Lumarc {

namespace {

// The scan's own copy of table, made once however many components use it.
const HuffmanTable* CopyOfTable(
    std::vector<std::pair<const HuffmanTable*, std::unique_ptr<HuffmanTable>>>& copies,
    const HuffmanTable* table) {
  for (const auto& [original, copy] : copies) {
    if (original == table) return copy.get();
  }
  copies.emplace_back(table, std::make_unique<HuffmanTable>(*table));
  return copies.back().second.get();
}

// Each scan read ahead keeps copies of its tables (about 18 KB each) until the image's end; a
// stream of a great many small scans is read scan after scan instead, in bounded memory. Encoders
// write about ten.
constexpr std::size_t kMostScansReadAhead = 32;

}  // namespace

// Only the tables the scan's band decodes with are copied (a DC scan's AC slots may be empty).
// The scan that is one more than are read ahead is read on the whole grid.
PassEnd ScansReadAhead::DecodeScan(InputByteStream& stream, const JpegReader::ScanBand& band) {
  if (band.ss == 0 && band.se != 0) {
    throw JpegDecoder::JpegBadStream(message::kProgressiveDcWithAc);
  }
  if (pending_scans.size() == kMostScansReadAhead) return PassEnd::kReadAgainOnWholeGrid;
  const JpegReader::ScanContext& active_scan = reader.active_scan;
  PendingScan& scan = pending_scans.emplace_back();
  scan.band = band;
  scan.context = active_scan;
  scan.context.position = {};
  for (std::uint32_t i = 0; i < active_scan.component_count; ++i) {
    ImageComponent::ScanState state = active_scan.components[i]->SavedScanState();
    if (band.ss == 0) {
      state.dc_table = CopyOfTable(scan.tables, state.dc_table);
    } else {
      state.ac_table = CopyOfTable(scan.tables, state.ac_table);
    }
    state.dc_predictor = 0;
    state.eob_run = 0;
    scan.states[i] = state;
  }
  const InputByteStream::Position data_start = stream.GetPosition();
  scan.stream = stream.OpenAnother();
  scan.stream->SetPosition(data_start);
  scan.stream->BeginBitReading();
  if (!stream.SkipEntropyCodedData()) {
    throw JpegDecoder::JpegBadStream(message::kPrematureEndOfFile);
  }
  scan.data_end = stream.GetPosition();
  scan.data_bytes = static_cast<std::uint64_t>(scan.data_end - data_start);
  return PassEnd::kRead;
}

// With a worker, this thread decodes the first scans' units of each MCU row into a ring, and the
// worker decodes the other scans' units of the row, transforms and converts it, a few rows behind.
// The image is read again scan after scan where it has no end-of-image marker or no rows, a
// component that no scan named (nothing can be converted), or a scan whose data does not end
// where the marker loop found it.
PassEnd ScansReadAhead::FinishScans() {
  if (!CanDecodeRows()) return PassEnd::kReadAgainOnWholeGrid;
  std::array<ImageComponent::ScanState, JpegReader::kMostScanComponents> states{};
  for (std::uint32_t i = 0; i < reader.component_count; ++i) {
    ImageComponent& component = reader.components[reader.component_ids[i]];
    states[i] = component.SavedScanState();
    component.AllocateCoefficientRing(worker != nullptr ? JpegReader::kRowsInFlight : 1, true);
  }
  reader.PrepareProgressiveTransfer();
  DecodeRows();
  for (const PendingScan& scan : pending_scans) {
    if (!EndsWhereReadAhead(scan)) return PassEnd::kReadAgainOnWholeGrid;
  }
  // The components point at the reader's own tables again, as after the last scan header.
  for (std::uint32_t i = 0; i < reader.component_count; ++i) {
    reader.components[reader.component_ids[i]].RestoreScanState(states[i]);
  }
  return PassEnd::kRead;
}

bool ScansReadAhead::CanDecodeRows() const {
  if (!reader.eoi_found || reader.frame.mcu_rows == 0) return false;
  for (std::uint32_t i = 0; i < reader.component_count; ++i) {
    if (!reader.components[reader.component_ids[i]].HasDataUnits()) return false;
  }
  return true;
}

void ScansReadAhead::DecodeRows() {
  const bool on_worker = worker != nullptr;
  const std::size_t first_of_worker = on_worker ? FirstScanOfWorker() : pending_scans.size();
  if (on_worker) {
    GiveScansToWorker(first_of_worker);
    worker->Begin([this, first_of_worker](std::uint32_t row) {
      for (std::size_t i = first_of_worker; i < pending_scans.size(); ++i) {
        DecodeRows(pending_scans[i], row);
      }
      ReconstructRow(row);
    });
  }
  for (std::uint32_t row = 0; row < reader.frame.mcu_rows; ++row) {
    for (std::size_t i = 0; i < first_of_worker; ++i) DecodeRows(pending_scans[i], row);
    if (on_worker) {
      worker->Hand(JpegReader::kRowsPerWake);
      worker->WaitUntilPendingAtMost(JpegReader::kRowsInFlight - 1);
    } else {
      ReconstructRow(row);
    }
  }
  if (on_worker) worker->Finish();
}

// Decoding out of stream order, the plan cannot tell which error the stream meets first nor what
// the rows hold at that point.
AfterFailure ScansReadAhead::StopAfterFailure() {
  if (worker != nullptr) worker->FinishQuietly();
  return AfterFailure::kOutOfStreamOrder;
}

// The scans from the returned one on go to the worker, so that both threads take about as long.
// Moving the last of this thread's scans over pays while it lowers the larger share.
std::size_t ScansReadAhead::FirstScanOfWorker() const {
  std::uint64_t own = 0;
  for (const PendingScan& scan : pending_scans) own += ScanCost(scan);
  // Transforming and converting a pixel, and handing it between the cores.
  std::uint64_t workers = std::uint64_t{reader.frame.image_width} * reader.frame.image_height * 15;
  std::size_t first = pending_scans.size();
  while (first > 0) {
    const std::uint64_t cost = ScanCost(pending_scans[first - 1]);
    if (std::max(own - cost, workers + cost) >= std::max(own, workers)) break;
    own -= cost;
    workers += cost;
    --first;
  }
  return first;
}

// About what a scan takes, in tenths of nanoseconds as measured on the 4000 x 3000 picture (only
// the ratios matter): AC scans by their bytes, refinements three times as much a byte as first
// scans, and DC scans, whose bytes are few, by their blocks.
std::uint64_t ScansReadAhead::ScanCost(const PendingScan& scan) const {
  const JpegReader::ScanContext& context = scan.context;
  if (scan.band.ss != 0) return scan.data_bytes * (scan.band.ah != 0 ? 300 : 100);
  std::uint64_t blocks = 0;
  if (context.component_count == 1) {
    const ImageComponent& component = *context.components[0];
    blocks = std::uint64_t{component.NoninterleavedRows()} * component.NoninterleavedCols();
  } else {
    for (std::uint32_t i = 0; i < context.component_count; ++i) {
      const ImageComponent& component = *context.components[i];
      blocks += std::uint64_t{reader.frame.mcu_rows} * reader.frame.mcu_cols *
                component.HorizontalFrequency() * component.VerticalFrequency();
    }
  }
  return blocks * 70;
}

// The worker's scans decode through worker_components, so that their predictors, end-of-band
// runs and tables are apart from those of this thread's scans of the same components.
void ScansReadAhead::GiveScansToWorker(std::size_t first) {
  for (std::uint32_t i = 0; i < reader.component_count; ++i) {
    worker_components[i].DecodeIntoCoefficientsOf(reader.components[reader.component_ids[i]]);
  }
  for (std::size_t s = first; s < pending_scans.size(); ++s) {
    JpegReader::ScanContext& context = pending_scans[s].context;
    for (std::uint32_t j = 0; j < context.component_count; ++j) {
      for (std::uint32_t i = 0; i < reader.component_count; ++i) {
        if (context.components[j] == &reader.components[reader.component_ids[i]]) {
          context.components[j] = &worker_components[i];
        }
      }
    }
  }
}

// The ring's rows are zeroed once transformed, for the MCU row that takes their place. Every
// component has blocks (CanDecodeRows), so every row is written.
void ScansReadAhead::ReconstructRow(std::uint32_t mcu_row) {
  reader.TransferProgressiveMcuRow(mcu_row);
  for (std::uint32_t i = 0; i < reader.component_count; ++i) {
    ImageComponent& component = reader.components[reader.component_ids[i]];
    const std::uint32_t v = component.VerticalFrequency();
    component.ClearCoefficientRows(mcu_row * v, (mcu_row + 1) * v);
  }
}

// The scan's units in MCU row mcu_row: that row, or the component's block rows in it.
void ScansReadAhead::DecodeRows(PendingScan& scan, std::uint32_t mcu_row) {
  JpegReader::ScanContext& context = scan.context;
  for (std::uint32_t i = 0; i < context.component_count; ++i) {
    context.components[i]->RestoreScanState(scan.states[i]);
  }
  const bool interleaved = scan.band.ss == 0 && context.component_count > 1;
  const std::uint32_t v = interleaved ? 1 : context.components[0]->VerticalFrequency();
  reader.DecodeProgressiveRows(context, *scan.stream, scan.band, mcu_row * v, (mcu_row + 1) * v);
  for (std::uint32_t i = 0; i < context.component_count; ++i) {
    scan.states[i] = context.components[i]->SavedScanState();
  }
}

// The marker loop would pass over data bytes between the scan's last unit and its marker, but
// would take a 0xFF among them for a marker of its own.
bool ScansReadAhead::EndsWhereReadAhead(const PendingScan& scan) const {
  InputByteStream& stream = *scan.stream;
  stream.EndBitReading();
  const std::streamoff end = scan.data_end;
  if (std::streamoff{stream.GetPosition()} > end) return false;
  while (std::streamoff{stream.GetPosition()} < end) {
    if (stream.ReadByte() == 0xFF) return false;
  }
  return true;
}

}  // namespace Lumarc
