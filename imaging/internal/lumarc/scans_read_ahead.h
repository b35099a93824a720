#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "lumarc/huffman_table.h"
#include "lumarc/input_byte_stream.h"
#include "lumarc/planned_read.h"

namespace Lumarc {

class RowWorker;

// Progressive scans read ahead (JpegReader::ReadPlan::kScansReadAhead): the marker loop records
// each scan and passes over its data; at the end of the image every scan goes on from where it
// stopped, one MCU row at a time, each reading its own data through a stream of its own over the
// same source, with one MCU row of coefficients (a few with the worker).
class ScansReadAhead : public PlannedRead {
 public:
  // worker: the thread that decodes the later scans' units and converts the rows, or null.
  ScansReadAhead(JpegReader& reader, RowWorker* worker) : PlannedRead(reader), worker(worker) {}

  ImageComponent::SampleStorage SampleStorage() const override {
    return ImageComponent::SampleStorage::kOneMcuRow;
  }
  bool KeepsCoefficientGrid() const override { return false; }
  PassEnd DecodeScan(InputByteStream& stream, const JpegReader::ScanBand& band) override;
  PassEnd FinishScans() override;
  // Every row is converted as the scans are decoded: there is nothing left to transfer.
  void TransferToBitmap() override {}
  AfterFailure StopAfterFailure() override;

 private:
  // One scan read ahead, with a stream of its own over the same source.
  struct PendingScan {
    std::unique_ptr<InputByteStream> stream;  // in bit mode, where the scan has got to
    InputByteStream::Position data_end;       // the 0xFF of the marker after the scan's data
    std::uint64_t data_bytes = 0;
    JpegReader::ScanBand band;
    JpegReader::ScanContext context;
    std::array<ImageComponent::ScanState, JpegReader::kMostScanComponents> states{};
    // The tables the scan decodes with, copied: a later DHT may define their slots again.
    std::vector<std::pair<const HuffmanTable*, std::unique_ptr<HuffmanTable>>> tables;
  };

  bool CanDecodeRows() const;
  void DecodeRows();
  void DecodeRows(PendingScan& scan, std::uint32_t mcu_row);
  bool EndsWhereReadAhead(const PendingScan& scan) const;
  void ReconstructRow(std::uint32_t mcu_row);
  std::size_t FirstScanOfWorker() const;
  std::uint64_t ScanCost(const PendingScan& scan) const;
  void GiveScansToWorker(std::size_t first);

  RowWorker* const worker;
  // In stream order.
  std::vector<PendingScan> pending_scans;
  // Frame component i as the worker's scans see it (GiveScansToWorker).
  std::array<ImageComponent, JpegReader::kMostScanComponents> worker_components;
};

}  // namespace Lumarc
