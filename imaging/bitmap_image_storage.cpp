/*
 * Helpers that let a bitmap be cleared while its pixel buffer is held aside, drop that held
 * buffer, and zero the rows a read never reached. ClearKeepingStorage moves the pixel buffer into
 * kept_pixels, with its size in kept_bytes, before clearing the bitmap. AllocateForReading hands
 * the request on to the bitmap's AllocateKeeping.
 */
#include "lumarc/bitmap_image_storage.h"

#include <algorithm>
#include <cstring>

namespace Lumarc {

void BitmapImageStorage::ClearKeepingStorage(BitmapImage& bitmap) {
  // Any buffer already held is dropped first, so at most one is kept.
  ReleaseKeptStorage(bitmap);
  // Computed in 64 bits so that bytes_per_row times height cannot wrap in 32.
  bitmap.kept_bytes = std::uint64_t{bitmap.bytes_per_row} * bitmap.height;
  bitmap.kept_pixels = std::move(bitmap.pixels);
  bitmap.Clear();
}

void BitmapImageStorage::ReleaseKeptStorage(BitmapImage& bitmap) {
  bitmap.kept_pixels.reset();
  bitmap.kept_bytes = 0;
}

bool BitmapImageStorage::AllocateForReading(BitmapImage& bitmap, std::uint32_t color_count,
                                            std::uint32_t bit_count, std::uint32_t width,
                                            std::uint32_t height, bool zero_fill) {
  return bitmap.AllocateKeeping(color_count, bit_count, width, height, zero_fill);
}

// Rows are stored bottom-up: picture rows first to height - 1 are the first stored rows.
void BitmapImageStorage::ClearRowsFrom(BitmapImage& bitmap, std::uint32_t first) {
  std::uint8_t* pixels = bitmap.pixels.get();
  if (pixels == nullptr) return;
  const std::uint32_t height = bitmap.height;
  const std::size_t row_bytes = bitmap.bytes_per_row;
  // The number of stored rows to zero, or 0 when first is at or past height. With height 10 and
  // first 4, stored rows 0 to 5 are zeroed, which are picture rows 4 to 9.
  const std::uint32_t cleared = height - std::min(first, height);
  std::memset(pixels, 0, row_bytes * cleared);
  const std::size_t data_bytes = (std::size_t{bitmap.width} * bitmap.bit_count + 7) / 8;
  // Rows with no padding are done; otherwise the rows kept from the read get their padding zeroed.
  // With width 3 at 24 bits there are 9 data bytes in a 12-byte row, so 3 bytes per row.
  if (data_bytes == row_bytes) return;
  for (std::uint32_t row = cleared; row < height; ++row) {
    std::memset(pixels + row * row_bytes + data_bytes, 0, row_bytes - data_bytes);
  }
}

}  // namespace Lumarc
