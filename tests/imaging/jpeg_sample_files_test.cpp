// Decodes small files made by an independent encoder and compares the pixels with the
// independent decoder's output for the same file (see tests/data/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "lumarc/bitmap_image.h"
#include "lumarc/jpeg_decoder.h"
#include "lumarc/jpeg_reader.h"
#include "lumarc/memory_input_byte_stream.h"
#include "sample_pictures.h"

#include "damaged_copies.h"

namespace {

using Lumarc::BitmapImage;
using Lumarc::JpegDecoder;
using lumarc_test::DataPath;
using lumarc_test::MaxDifference;
using lumarc_test::Pnm;
using lumarc_test::ReadPnm;

struct SampleFile {
  const char* jpeg;
  const char* reference;
  // The integer transforms differ in their rounding by a level or so; colour conversion can
  // spread that over a few levels.
  int tolerance;
};

void PrintTo(const SampleFile& file, std::ostream* out) {
  *out << file.jpeg;
}

class SampleFileTest : public testing::TestWithParam<SampleFile> {};

TEST_P(SampleFileTest, DecodesCloseToTheIndependentDecoder) {
  const Pnm reference = ReadPnm(DataPath(GetParam().reference));
  ASSERT_EQ(reference.samples.size(),
            std::size_t{reference.width} * reference.height * reference.channels);
  JpegDecoder decoder;
  BitmapImage bitmap;
  decoder.ReadImageFile(DataPath(GetParam().jpeg), bitmap);
  ASSERT_EQ(bitmap.Width(), reference.width);
  ASSERT_EQ(bitmap.Height(), reference.height);
  ASSERT_EQ(bitmap.BitCount(), reference.channels == 3 ? 24u : 8u);
  EXPECT_LE(MaxDifference(bitmap, reference), GetParam().tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SampleFileTest,
    testing::Values(SampleFile{"gray_baseline.jpg", "gray_baseline.pgm", 1},
                    SampleFile{"gray_progressive.jpg", "gray_progressive.pgm", 1},
                    SampleFile{"color_420_baseline.jpg", "color_420_baseline.ppm", 4},
                    SampleFile{"color_422_restart.jpg", "color_422_restart.ppm", 4},
                    SampleFile{"color_420_progressive.jpg", "color_420_progressive.ppm", 4},
                    SampleFile{"color_444_progressive_restart.jpg",
                               "color_444_progressive_restart.ppm", 4}),
    [](const testing::TestParamInfo<SampleFile>& info) {
      std::string name = info.param.jpeg;
      return name.substr(0, name.find('.'));
    });

// Damaged copies of the sample files: every read must end in one of the library's own errors
// or in a picture, never in a crash or another exception (the suite also runs under the
// sanitizers). One decoder reads them all, so no read may leave state that harms the next.
TEST(DamagedFileTest, FailsCleanly) {
  std::vector<std::vector<std::uint8_t>> files;
  for (const char* name : {"gray_baseline.jpg", "gray_progressive.jpg", "color_420_baseline.jpg",
                           "color_422_restart.jpg", "color_420_progressive.jpg",
                           "color_444_progressive_restart.jpg"}) {
    std::ifstream in(DataPath(name), std::ios::binary);
    files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    ASSERT_FALSE(files.back().empty()) << name;
  }
  JpegDecoder decoder;
  for (const DamagedCopy& copy : DamagedCopies(files, 3000, 20240)) {
    BitmapImage bitmap;
    Lumarc::MemoryInputByteStream stream(copy.bytes, copy.chunk_size);
    try {
      ReaderOf(decoder).ReadImage(stream, bitmap);
    } catch (const Lumarc::GraphicsException&) {
    } catch (const Lumarc::InputByteStream::StreamError&) {
    }
  }
}

}  // namespace
