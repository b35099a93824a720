#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lumarc {
class BitmapImage;
}

namespace lumarc_test {

// A file of tests/data (see its README).
std::string DataPath(const std::string& name);
std::vector<std::uint8_t> ReadDataFile(const std::string& name);

// A binary PGM (P5) or PPM (P6) with maximum value 255 and no comments.
struct Pnm {
  int channels = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> samples;  // top row first; RGB for P6
};
Pnm ReadPnm(const std::string& path);

// The largest difference of any sample between the bitmap and the reference picture.
int MaxDifference(const Lumarc::BitmapImage& bitmap, const Pnm& reference);

}  // namespace lumarc_test
