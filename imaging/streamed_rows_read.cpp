// Streamed rows (JpegReader::ReadPlan::kStreamedRows): a sequential picture's only scan keeps one
// MCU row of samples, and each row goes into the bitmap as soon as it is decoded, on this thread
// or, with the worker, a few rows behind on that one.
#include "lumarc/input_byte_stream.h"
#include "lumarc/row_worker.h"
#include "lumarc/scan_loops.h"
#include "lumarc/streamed_rows_read.h"

namespace Lumarc {

PassEnd StreamedRowsRead::DecodeScan(InputByteStream& stream, const JpegReader::ScanBand&) {
  const InverseDctRoutine inverse_dct = reader.InverseDctOfPath();
  stream.BeginBitReading();
  if (worker != nullptr) {
    DecodeWithWorker(stream, inverse_dct);
  } else {
    DecodeOnThisThread(stream, inverse_dct);
  }
  bitmap_complete = true;
  stream.EndBitReading();
  reader.ReportProgress(100);
  return PassEnd::kRead;
}

void StreamedRowsRead::DecodeOnThisThread(InputByteStream& stream, InverseDctRoutine inverse_dct) {
  const std::uint32_t unit_height = reader.ScanRowHeight();
  reader.RunScan(
      stream, false,
      [&](ImageComponent& component, std::uint32_t row, std::uint32_t col) {
        component.DecodeSequential<DecodePath::kFast>(stream, row, col, inverse_dct);
        ++cursor.units_done_in_row;
      },
      [&](std::uint32_t row) {
        reader.ConvertRows({row * unit_height, (row + 1) * unit_height});
        cursor.row = row + 1;
        cursor.units_done_in_row = 0;
      });
}

// This thread decodes each row's coefficients into a ring; the worker transforms and converts
// them a row behind. The scan ends only once the worker has finished, so that nothing it reads
// (tables, blocks) can change under it. A failure of the worker's is raised here at the next
// hand-over.
void StreamedRowsRead::DecodeWithWorker(InputByteStream& stream, InverseDctRoutine inverse_dct) {
  const JpegReader::ScanContext& scan = reader.active_scan;
  for (std::uint32_t i = 0; i < scan.component_count; ++i) {
    scan.components[i]->AllocateCoefficientRing(JpegReader::kRowsInFlight);
  }
  worker->Begin([this, inverse_dct](std::uint32_t row) { ReconstructRow(row, inverse_dct); });
  reader.RunScan(
      stream, false,
      [&](ImageComponent& component, std::uint32_t row, std::uint32_t col) {
        component.DecodeSequentialCoefficients(stream, row, col);
        ++cursor.units_done_in_row;
      },
      [&](std::uint32_t row) {
        worker->Hand(JpegReader::kRowsPerWake);
        worker->WaitUntilPendingAtMost(JpegReader::kRowsInFlight - 1);
        cursor.row = row + 1;
        cursor.units_done_in_row = 0;
      });
  worker->Finish();
}

void StreamedRowsRead::ReconstructRow(std::uint32_t row, InverseDctRoutine inverse_dct) {
  reader.ForEachUnitOfScanRow(
      row, [&](ImageComponent& component, std::uint32_t unit_row, std::uint32_t unit_col) {
        component.TransformUnit(unit_row, unit_col, inverse_dct);
      });
  const std::uint32_t height = reader.ScanRowHeight();
  reader.ConvertRows({row * height, (row + 1) * height});
}

// Rows the worker lost to a failure of its own cannot be made again: they are cleared with the
// rest of the rows not written.
AfterFailure StreamedRowsRead::StopAfterFailure() {
  if (bitmap_complete) return AfterFailure::kRowsWritten;
  if (worker != nullptr && !worker->FinishQuietly()) return AfterFailure::kRowsWritten;
  return AfterFailure::kDecodedUnits;
}

void StreamedRowsRead::TransferToBitmap() {
  if (bitmap_complete) return;
  TransferAfterFailure();
  bitmap_complete = true;
}

// The scan failed in row cursor.row, which holds the units decoded before the error and, after
// them, units of the row before. On the whole grid those would be units never decoded, as would
// every unit of the rows below.
void StreamedRowsRead::TransferAfterFailure() {
  std::uint64_t index = 0;
  const InverseDctRoutine inverse_dct = reader.InverseDctOfPath();
  reader.ForEachUnitOfScanRow(cursor.row,
                              [&](ImageComponent& component, std::uint32_t row, std::uint32_t col) {
                                if (index++ >= cursor.units_done_in_row) {
                                  component.ClearUnit(row, col);
                                } else if (worker != nullptr) {
                                  component.TransformUnit(row, col, inverse_dct);
                                }
                              });
  const std::uint32_t height = reader.ScanRowHeight();
  reader.ConvertRows({cursor.row * height, (cursor.row + 1) * height});
  for (std::uint32_t i = 0; i < reader.component_count; ++i) {
    reader.components[reader.component_ids[i]].ClearStoredUnits();
  }
  for (std::uint32_t row = cursor.row + 1; row < reader.ScanRows(); ++row) {
    reader.ConvertRows({row * height, (row + 1) * height});
  }
}

}  // namespace Lumarc
