/*
 * Locates test data under the build-configured LUMARC_DECODER_TEST_DATA directory, reads files
 * whole, parses binary PGM or PPM references, and compares a decoded bitmap with them sample by
 * sample. The Pnm that ReadPnm fills is what MaxDifference walks, top row first, while it reads
 * the bitmap's rows from the bottom and its channels in reverse.
 */
#include "sample_pictures.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "lumarc/bitmap_image.h"

namespace lumarc_test {

std::string DataPath(const std::string& name) {
  return std::string(LUMARC_DECODER_TEST_DATA) + "/" + name;
}

std::vector<std::uint8_t> ReadDataFile(const std::string& name) {
  std::ifstream in(DataPath(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Pnm ReadPnm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max_value = 0;
  Pnm pnm;
  in >> magic >> pnm.width >> pnm.height >> max_value;
  // Takes the single whitespace byte after the maximum value, so the samples start at the next
  // byte.
  in.get();
  pnm.channels = magic == "P6" ? 3 : 1;
  pnm.samples.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return pnm;
}

int MaxDifference(const Lumarc::BitmapImage& bitmap, const Pnm& reference) {
  int worst = 0;
  for (std::uint32_t y = 0; y < reference.height; ++y) {
    // Bitmap rows run bottom-up: with height 4, reference row 0 is bitmap row 3. The stride is
    // BytesPerRow, not width times channels.
    const std::uint8_t* row =
        bitmap.PixelData() + std::size_t{reference.height - 1 - y} * bitmap.BytesPerRow();
    for (std::uint32_t x = 0; x < reference.width; ++x) {
      for (int c = 0; c < reference.channels; ++c) {
        // The bitmap stores blue, green, red; the PPM red, green, blue.
        const int ours = row[x * reference.channels + (reference.channels - 1 - c)];
        const int theirs = reference.samples[(y * reference.width + x) * reference.channels + c];
        worst = std::max(worst, std::abs(ours - theirs));
      }
    }
  }
  return worst;
}

}  // namespace lumarc_test
