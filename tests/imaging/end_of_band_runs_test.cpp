// Progressive streams that send every AC position in a band of its own, bit by bit, in
// end-of-band runs: the fast path passes over the blocks of a run that hold nothing in its band,
// and must give, on every plan, the picture of the reference path, which walks every block.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "jpeg_stream_builder.h"
#include "lumarc/bitmap_image.h"
#include "lumarc/decode_path.h"
#include "lumarc/jpeg_decoder.h"
#include "lumarc/jpeg_reader.h"
#include "progressive_band_streams.h"

namespace lumarc_test {
namespace {

using Lumarc::BitmapImage;
using Lumarc::DecodePath;
using Lumarc::JpegDecoder;

struct Decoded {
  Outcome outcome;
  std::vector<std::uint8_t> pixels;
};

Decoded Decode(const Bytes& stream, DecodePath path, bool with_worker) {
  JpegDecoder decoder;
  Lumarc::ReaderOf(decoder).SetDecodePath(path);
  if (with_worker) {
    decoder.SetThreads(2);
    Lumarc::ReaderOf(decoder).SetWorkerMinimumPixels(0);
  }
  BitmapImage bitmap;
  Decoded decoded{DecodeOutcome(decoder, stream, bitmap), {}};
  for (std::uint32_t y = 0; y < bitmap.Height(); ++y) {
    for (std::uint32_t x = 0; x < bitmap.Width(); ++x) decoded.pixels.push_back(GrayAt(bitmap, x, y));
  }
  return decoded;
}

// A value in about a third of the blocks at the low positions, a few thousand at most, so that
// runs hold blocks that owe correction bits and new coefficients start at every bit.
int SparseDetail(int b, int k) {
  if (k > 24 || (b * 131 + k * 71) % 97 >= 30) return 0;
  return (b * 31 + k * 17) % 2001 - 1000;
}

int Levels(int b) {
  return 64 + b * 7 % 128;
}

TEST(EndOfBandRunsTest, EveryPathAndPlanGivesTheReferencePicture) {
  struct Case {
    const char* name;
    Bytes stream;
  };
  const Case cases[] = {
      // 883 scans, read scan after scan; nothing but end-of-band runs: a flat picture.
      {"only runs", BitwiseBandsStream({512, 512, 63, 13, nullptr, nullptr})},
      // The first scans at bit 13 find nothing; every coefficient starts in a refinement scan.
      {"values that start in refinement scans",
       BitwiseBandsStream({256, 200, 63, 13, SparseDetail, Levels})},
      // 21 scans, read ahead; the first scans at bit 3 already place most values.
      {"values placed by first scans, read ahead",
       BitwiseBandsStream({256, 200, 5, 3, SparseDetail, Levels})},
      {"a first scan repeated", RepeatedFirstScanStream(512, 512, 40)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded reference = Decode(c.stream, DecodePath::kReference, false);
    ASSERT_EQ(reference.outcome, (Outcome{"none", ""}));
    const Decoded fast = Decode(c.stream, DecodePath::kFast, false);
    EXPECT_EQ(fast.outcome, reference.outcome);
    EXPECT_TRUE(fast.pixels == reference.pixels) << "the fast path's picture differs";
    const Decoded worker = Decode(c.stream, DecodePath::kFast, true);
    EXPECT_EQ(worker.outcome, reference.outcome);
    EXPECT_TRUE(worker.pixels == reference.pixels) << "with a worker, the picture differs";
  }
}

TEST(EndOfBandRunsTest, RunsOfBlocksWithoutValuesLeaveThePictureFlat) {
  const Decoded decoded =
      Decode(BitwiseBandsStream({512, 512, 63, 13, nullptr, nullptr}), DecodePath::kFast, false);
  ASSERT_EQ(decoded.pixels.size(), 512u * 512u);
  EXPECT_EQ(decoded.pixels, std::vector<std::uint8_t>(512 * 512, 128));
}

}  // namespace
}  // namespace lumarc_test
