#pragma once

#include "lumarc/planned_read.h"

namespace Lumarc {

// Every scan decoded in turn into blocks kept for the whole picture, transferred to the bitmap
// at the end (JpegReader::ReadPlan::kWholeGrid). Any picture, either decode path; the only plan
// a listing or a progress callback can watch, and the one a read starts again on.
class WholeGridRead : public PlannedRead {
 public:
  using PlannedRead::PlannedRead;

  // Progressive samples exist only once the read ends, made from the coefficients MCU row by
  // MCU row, where the fast path converts from the blocks.
  ImageComponent::SampleStorage SampleStorage() const override;
  PassEnd DecodeScan(InputByteStream& stream, const JpegReader::ScanBand& band) override;
  void TransferToBitmap() override;
};

// The whole grid of a sequential picture on the fast path whose first scan holds every
// component: that scan's rows are converted into the bitmap as soon as they are decoded, while
// their blocks are still in the processor's caches. A later scan may change the blocks, and a
// failed scan leaves rows unconverted: then the whole grid is transferred at the end, so the
// pixels never depend on whether rows were converted early.
class EarlyConvertedGridRead : public WholeGridRead {
 public:
  using WholeGridRead::WholeGridRead;

  PassEnd DecodeScan(InputByteStream& stream, const JpegReader::ScanBand& band) override;
  void TransferToBitmap() override;

 private:
  bool ConvertWhileDecoding(InputByteStream& stream);

  // The bitmap holds every row of the blocks as they stand: the first scan ended and no other
  // has begun.
  bool bitmap_current = false;
};

}  // namespace Lumarc
