#pragma once

#include <cstdint>

#include "lumarc/cache_line.h"
#include "lumarc/inverse_dct.h"
#include "lumarc/planned_read.h"

namespace Lumarc {

class RowWorker;

// Streamed rows (JpegReader::ReadPlan::kStreamedRows): the first scan of a sequential picture
// holding every component keeps only one MCU row of samples, converted into the bitmap as soon as
// it is decoded, on this thread or, with the worker, a few rows behind on that one. Where the
// read fails, the row being decoded and every row after it are converted as the whole grid would
// have given them. A second scan is read on the whole grid, which keeps what it builds on.
class StreamedRowsRead : public PlannedRead {
 public:
  // worker: the thread that transforms and converts the rows, or null for this one.
  StreamedRowsRead(JpegReader& reader, RowWorker* worker) : PlannedRead(reader), worker(worker) {}

  ImageComponent::SampleStorage SampleStorage() const override {
    return ImageComponent::SampleStorage::kOneMcuRow;
  }
  bool TakesAnotherScan() const override { return false; }
  PassEnd DecodeScan(InputByteStream& stream, const JpegReader::ScanBand& band) override;
  void TransferToBitmap() override;
  AfterFailure StopAfterFailure() override;

 private:
  void DecodeOnThisThread(InputByteStream& stream, InverseDctRoutine inverse_dct);
  void DecodeWithWorker(InputByteStream& stream, InverseDctRoutine inverse_dct);
  void ReconstructRow(std::uint32_t row, InverseDctRoutine inverse_dct);
  void TransferAfterFailure();

  RowWorker* const worker;
  // Every row is in the bitmap: the scan ended, or its failure was transferred.
  bool bitmap_complete = false;
  // Where the scan stands. Written at every unit by this thread while the worker reads the
  // plan: on a line of its own.
  struct alignas(kCacheLineBytes) Cursor {
    std::uint32_t row = 0;                // the row of units being decoded
    std::uint64_t units_done_in_row = 0;  // in stream order
  };
  Cursor cursor;
};

}  // namespace Lumarc
