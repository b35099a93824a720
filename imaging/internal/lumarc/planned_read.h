#pragma once

#include "lumarc/image_component.h"
#include "lumarc/jpeg_reader.h"

namespace Lumarc {

class InputByteStream;

// What a plan's failed read leaves, for the reader to act on.
//  - kDecodedUnits: the blocks hold every unit decoded before the error, in stream order; the
//    reader transfers them, as it would after a whole read.
//  - kRowsWritten: only the rows already written stand (the worker lost the rest); the reader
//    clears every row after them.
//  - kOutOfStreamOrder: the plan decoded out of stream order and cannot tell what decoding in
//    stream order would have left; the read starts again on the whole grid, unless the machine
//    rather than the stream failed it.
enum class AfterFailure { kDecodedUnits, kRowsWritten, kOutOfStreamOrder };

// A read as its plan runs it (JpegReader::ReadPlan): made once, at the first scan header, by
// JpegReader::ChoosePlan, and kept until the read ends. It owns the state of the plan (cursors,
// buffers of its own, the hand-off to the worker); the reader owns the frame, the tables and the
// bitmap. Its functions run once per scan or per read, never per unit.
class PlannedRead {
 public:
  explicit PlannedRead(JpegReader& reader) : reader(reader) {}
  virtual ~PlannedRead() = default;
  PlannedRead(const PlannedRead&) = delete;
  PlannedRead& operator=(const PlannedRead&) = delete;

  // Where the components of the scans keep their samples and coefficients.
  virtual ImageComponent::SampleStorage SampleStorage() const = 0;
  virtual bool KeepsCoefficientGrid() const { return true; }
  // False where a further scan header must be read on the whole grid instead.
  virtual bool TakesAnotherScan() const { return true; }
  // Decodes, or records, the scan whose header was just read; the stream stands at its data.
  virtual PassEnd DecodeScan(InputByteStream& stream, const JpegReader::ScanBand& band) = 0;
  // At the end of the marker loop, where it did not raise.
  virtual PassEnd FinishScans() { return PassEnd::kRead; }
  // Writes into the bitmap what the blocks hold and the bitmap does not yet.
  virtual void TransferToBitmap() = 0;
  // Once the read has failed: stops the worker's part of the plan and says what is left.
  virtual AfterFailure StopAfterFailure() { return AfterFailure::kDecodedUnits; }

 protected:
  JpegReader& reader;
};

}  // namespace Lumarc
