// Streams without the JFIF segment, read on request: an Exif segment where the JFIF segment would
// be, an Adobe segment, or nothing, and the colour space each one implies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "jpeg_stream_builder.h"
#include "lumarc/bitmap_image.h"
#include "lumarc/jpeg_decoder.h"
#include "read_configurations.h"
#include "sample_pictures.h"

namespace lumarc_test {
namespace {

using Lumarc::BitmapImage;
using Lumarc::JpegDecoder;

// As a camera writes it: "Exif", two 0 bytes and the start of a TIFF header.
const Bytes kExifSegment = {0xFF, 0xE1, 0x00, 0x10, 'E', 'x', 'i', 'f', 0,
                            0,    'M',  'M',  0,    42,  0,   0,   0,   8};

Bytes AdobeSegment(std::uint8_t transform) {
  return {0xFF, 0xEE, 0x00, 0x0E, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, transform};
}

// The length of the segment that follows SOI, from its marker on.
std::size_t FirstSegmentLength(const Bytes& file) {
  return 2 + (std::size_t{file[4]} << 8 | file[5]);
}

// The data file with the segment after SOI replaced by `segments` (none: taken out).
Bytes FirstSegmentReplaced(const std::string& name, const Bytes& segments) {
  const Bytes file = ReadDataFile(name);
  const auto rest = file.begin() + 2 + static_cast<std::ptrdiff_t>(FirstSegmentLength(file));
  // Copied into place rather than inserted: GCC 12 at -O3 takes vector::insert after a two-byte
  // start for an out-of-bounds copy.
  Bytes bytes(2 + segments.size() + static_cast<std::size_t>(file.end() - rest));
  auto out = std::copy(file.begin(), file.begin() + 2, bytes.begin());
  out = std::copy(segments.begin(), segments.end(), out);
  std::copy(rest, file.end(), out);
  return bytes;
}

Bytes SegmentAddedAfterFirst(const std::string& name, const Bytes& segment) {
  Bytes bytes = ReadDataFile(name);
  const auto after = bytes.begin() + 2 + static_cast<std::ptrdiff_t>(FirstSegmentLength(bytes));
  bytes.insert(after, segment.begin(), segment.end());
  return bytes;
}

struct Decoded {
  Outcome outcome;
  std::uint32_t bit_count = 0;
  Bytes pixels;
};

Decoded Decode(
    const Bytes& stream, bool without_jfif, void (*configure)(JpegDecoder&) = [](JpegDecoder&) {}) {
  JpegDecoder decoder;
  decoder.SetAcceptStreamsWithoutJfif(without_jfif);
  configure(decoder);
  BitmapImage bitmap;
  Decoded decoded;
  decoded.outcome = DecodeOutcome(decoder, stream, bitmap);
  decoded.bit_count = bitmap.BitCount();
  if (bitmap.PixelData() != nullptr) {
    decoded.pixels.assign(bitmap.PixelData(),
                          bitmap.PixelData() + std::size_t{bitmap.BytesPerRow()} * bitmap.Height());
  }
  return decoded;
}

const Outcome kDecoded{"none", ""};
const Outcome kNoJfifSegment{"JpegBadStream", "Missing JFIF APP0 Marker"};

TEST(StreamsWithoutJfifTest, DecodeAsTheirSegmentsSayOnRequestAndAreRefusedOtherwise) {
  struct Case {
    const char* name;
    Bytes stream;
    // A JFIF stream of the same picture, read as ever: the pixels must be its pixels.
    const char* jfif_original;
    // For red, green and blue, which no JFIF stream carries: the independent decoder's output.
    const char* reference;
    Outcome by_default;
  };
  const Case cases[] = {
      {"Exif instead of JFIF, colour", FirstSegmentReplaced("color_420_baseline.jpg", kExifSegment),
       "color_420_baseline.jpg", nullptr, kNoJfifSegment},
      {"Exif instead of JFIF, grey", FirstSegmentReplaced("gray_progressive.jpg", kExifSegment),
       "gray_progressive.jpg", nullptr, kNoJfifSegment},
      {"no segment after SOI", FirstSegmentReplaced("color_422_restart.jpg", {}),
       "color_422_restart.jpg", nullptr, kNoJfifSegment},
      {"Adobe YCbCr", FirstSegmentReplaced("color_420_progressive.jpg", AdobeSegment(1)),
       "color_420_progressive.jpg", nullptr, kNoJfifSegment},
      {"JFIF wins over Adobe RGB",
       SegmentAddedAfterFirst("color_444_progressive_restart.jpg", AdobeSegment(0)),
       "color_444_progressive_restart.jpg", nullptr, kDecoded},
      {"Adobe RGB", ReadDataFile("color_rgb_baseline.jpg"), nullptr, "color_rgb_baseline.ppm",
       kNoJfifSegment},
      {"Adobe RGB, progressive and subsampled", ReadDataFile("color_rgb_progressive.jpg"), nullptr,
       "color_rgb_progressive.ppm", kNoJfifSegment},
      {"RGB by component identifiers", FirstSegmentReplaced("color_rgb_baseline.jpg", {}), nullptr,
       "color_rgb_baseline.ppm", kNoJfifSegment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.stream, false).outcome, c.by_default);
    std::vector<Decoded> decodes;
    for (const ReadConfiguration& configuration : kReadConfigurations) {
      SCOPED_TRACE(configuration.name);
      decodes.push_back(Decode(c.stream, true, configuration.apply));
      EXPECT_EQ(decodes.back().outcome, kDecoded);
      EXPECT_EQ(decodes.back().pixels, decodes.front().pixels);
    }
    if (c.jfif_original != nullptr) {
      const Decoded original = Decode(ReadDataFile(c.jfif_original), false);
      EXPECT_EQ(decodes.front().bit_count, original.bit_count);
      EXPECT_EQ(decodes.front().pixels, original.pixels);
    }
    if (c.reference != nullptr) {
      JpegDecoder decoder;
      decoder.SetAcceptStreamsWithoutJfif(true);
      BitmapImage bitmap;
      ASSERT_EQ(DecodeOutcome(decoder, c.stream, bitmap), kDecoded);
      const Pnm reference = ReadPnm(DataPath(c.reference));
      ASSERT_EQ(bitmap.Width(), reference.width);
      ASSERT_EQ(bitmap.Height(), reference.height);
      // No colour conversion rounds: only the transforms' rounding differs, by up to two levels
      // on the sharp edges of these components. A swapped or converted component is far off.
      EXPECT_LE(MaxDifference(bitmap, reference), 2);
    }
  }
}

}  // namespace
}  // namespace lumarc_test
