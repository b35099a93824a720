/*
 * Holds the state of one bitmap being written from decoded components. Begin attaches the bitmap
 * and clears it while keeping its storage. Allocate sizes it to the frame and records the source
 * components. ConvertRows or ConvertPlanes fill it and advance a count of rows written without a
 * gap from the top. Finish zeroes the rows past that count when the allocation reported the bitmap
 * unfilled, then detaches it. Only one or three sources are converted; any other count writes
 * nothing.
 */
#include "lumarc/bitmap_writer.h"

#include <algorithm>

#include "lumarc/bitmap_image.h"
#include "lumarc/bitmap_image_storage.h"
#include "lumarc/graphics_exception.h"
#include "lumarc/jpeg_decoder.h"

namespace Lumarc {

void BitmapWriter::Begin(BitmapImage& bitmap) {
  image = &bitmap;
  sources = {};
  source_count = 0;
  color_space = ColorSpace::kYCbCr;
  height = 0;
  unfilled = false;
  rows_written.count = 0;
  BitmapImageStorage::ClearKeepingStorage(bitmap);
}

void BitmapWriter::Allocate(const FrameGeometry& frame,
                            const std::array<const ImageComponent*, 3>& frame_components,
                            std::uint32_t count, bool zero_fill) {
  // One component gives an 8-bit bitmap with a 256-entry palette; more give 24 bits per pixel and
  // no palette.
  const bool gray = count == 1;
  try {
    unfilled = BitmapImageStorage::AllocateForReading(
        *image, gray ? 256 : 0, gray ? 8 : 24, frame.image_width, frame.image_height, zero_fill);
  } catch (const JpegDecoder::JpegError&) {
    // The decoder's own error is caught first so it passes through unchanged; any other
    // GraphicsException is raised again as a JpegError carrying its message.
    throw;
  } catch (const GraphicsException& refusal) {
    throw JpegDecoder::JpegError(refusal.what());
  }
  if (gray) {
    // An identity grey ramp, so that index n shows as level n.
    for (std::uint32_t i = 0; i < 256; ++i) {
      const auto level = static_cast<std::uint8_t>(i);
      image->PaletteEntry(i) = {level, level, level};
    }
  }
  sources = frame_components;
  source_count = count;
  height = frame.image_height;
}

bool BitmapWriter::ConvertRows(RowRange rows) {
  bool written = false;
  if (source_count == 1) {
    written = ConvertGrayscaleFromBlocks(*sources[0], *image, rows);
  } else if (source_count == 3) {
    written = ConvertColorFromBlocks(color_space, *sources[0], *sources[1], *sources[2], *image,
                                     rows);
  }
  if (written) NoteRowsWritten(rows);
  return written;
}

void BitmapWriter::ConvertPlanes() {
  if (source_count == 1) {
    ConvertGrayscale(*sources[0], *image);
  } else if (source_count == 3) {
    ConvertColor(color_space, *sources[0], *sources[1], *sources[2], *image);
  } else {
    return;
  }
  NoteRowsWritten({});
}

// Rows are written in order, by one thread at a time; a range that does not follow on from the
// rows already written (none does) would leave a gap the record cannot hold.
void BitmapWriter::NoteRowsWritten(RowRange rows) {
  // Example: with 16 rows counted, height 20 and rows 16 to 32, the count becomes 20.
  if (rows.first > rows_written.count) return;
  rows_written.count = std::max(rows_written.count, std::min(rows.end, height));
}

void BitmapWriter::Finish() {
  // Only an allocation that reported itself unfilled needs its unwritten rows zeroed.
  if (image != nullptr && unfilled) BitmapImageStorage::ClearRowsFrom(*image, rows_written.count);
  unfilled = false;
  image = nullptr;
}

}  // namespace Lumarc
