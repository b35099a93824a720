// The whole grid (JpegReader::ReadPlan::kWholeGrid): scan after scan into blocks kept for the
// whole picture, and its variant that converts the rows of a sequential picture's first scan as
// they are decoded.
#include "lumarc/whole_grid_read.h"

#include "lumarc/input_byte_stream.h"
#include "lumarc/scan_loops.h"

namespace Lumarc {

ImageComponent::SampleStorage WholeGridRead::SampleStorage() const {
  using enum ImageComponent::SampleStorage;
  return reader.decode_path == DecodePath::kFast && reader.frame.progressive ? kOneMcuRow
                                                                             : kWholeGrid;
}

PassEnd WholeGridRead::DecodeScan(InputByteStream& stream, const JpegReader::ScanBand& band) {
  stream.BeginBitReading();
  if (reader.frame.progressive) {
    reader.DecodeProgressiveScan(stream, band);
  } else {
    reader.DecodeSequentialScan(stream);
  }
  stream.EndBitReading();
  reader.ReportProgress(100);
  return PassEnd::kRead;
}

void WholeGridRead::TransferToBitmap() {
  reader.TransferWholeGrid();
}

PassEnd EarlyConvertedGridRead::DecodeScan(InputByteStream& stream,
                                           const JpegReader::ScanBand& band) {
  const bool first_scan = reader.current_scan == 1;
  bitmap_current = false;  // this scan may change blocks the bitmap was converted from
  if (!first_scan) return WholeGridRead::DecodeScan(stream, band);
  stream.BeginBitReading();
  const bool converted = ConvertWhileDecoding(stream);
  stream.EndBitReading();
  bitmap_current = converted;
  reader.ReportProgress(100);
  return PassEnd::kRead;
}

// False where a row could not be converted (then none after it is).
bool EarlyConvertedGridRead::ConvertWhileDecoding(InputByteStream& stream) {
  const InverseDctRoutine inverse_dct = reader.InverseDctOfPath();
  const std::uint32_t unit_height = reader.ScanRowHeight();
  bool converted = true;
  reader.RunScan(
      stream, false,
      [&](ImageComponent& component, std::uint32_t row, std::uint32_t col) {
        component.DecodeSequential<DecodePath::kFast>(stream, row, col, inverse_dct);
      },
      [&](std::uint32_t row) {
        if (converted) {
          converted = reader.ConvertRows({row * unit_height, (row + 1) * unit_height});
        }
      });
  return converted;
}

void EarlyConvertedGridRead::TransferToBitmap() {
  if (!bitmap_current) WholeGridRead::TransferToBitmap();
}

}  // namespace Lumarc
