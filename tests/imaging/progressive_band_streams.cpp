#include "progressive_band_streams.h"

#include <bit>
#include <cstdlib>
#include <vector>

namespace lumarc_test {

namespace {

constexpr int kLongestEobRun = 32767;

int BlockCount(std::uint16_t width, std::uint16_t height) {
  return ((width + 7) / 8) * ((height + 7) / 8);
}

// Blocks passed over in end-of-band runs, with the correction bits they owe, which follow the
// run's code in block order.
class EobRunWriter {
 public:
  explicit EobRunWriter(BitWriter& out) : out_(out) {}
  void Add(int correction_bit = -1) {
    if (correction_bit >= 0) corrections_.push_back(correction_bit);
    if (++blocks_ == kLongestEobRun) Flush();
  }
  void Flush() {
    if (blocks_ == 0) return;
    const int r = std::bit_width(static_cast<unsigned>(blocks_)) - 1;
    out_.EobRun(r, static_cast<std::uint32_t>(blocks_ - (1 << r)));
    for (const int bit : corrections_) out_.Bits(static_cast<std::uint32_t>(bit), 1);
    blocks_ = 0;
    corrections_.clear();
  }

 private:
  BitWriter& out_;
  int blocks_ = 0;
  std::vector<int> corrections_;
};

int Sign(int value) {
  return value < 0 ? -1 : 1;
}

// The first scan of one position at bit al: the coefficient's magnitude shifted down.
Bytes FirstScanData(const std::vector<int>& values, int al) {
  BitWriter out;
  EobRunWriter runs(out);
  for (const int value : values) {
    const int shifted = std::abs(value) >> al;
    if (shifted == 0) {
      runs.Add();
      continue;
    }
    runs.Flush();
    out.Ac(0, Sign(value) * shifted);
  }
  runs.Flush();
  return out.Finish();
}

// One refinement scan of one position at bit al: a correction bit for every coefficient that
// already holds a value, a new coefficient of magnitude 1 where this bit is its first.
Bytes RefinementScanData(const std::vector<int>& values, int al) {
  BitWriter out;
  EobRunWriter runs(out);
  for (const int value : values) {
    const int magnitude = std::abs(value);
    if ((magnitude >> (al + 1)) != 0) {
      runs.Add((magnitude >> al) & 1);
    } else if (((magnitude >> al) & 1) != 0) {
      runs.Flush();
      out.Symbol(0x01).Bits(value > 0 ? 1 : 0, 1);
    } else {
      runs.Add();
    }
  }
  runs.Flush();
  return out.Finish();
}

Bytes DcScanData(const BandStreamShape& shape, int blocks) {
  BitWriter out;
  if (!shape.level) {
    for (int b = 0; b < blocks; ++b) out.Bits(0, 1);
    return out.Finish();
  }
  int previous = 0;
  for (int b = 0; b < blocks; ++b) {
    const int dc = DcForLevel(shape.level(b));
    out.Dc(dc - previous);
    previous = dc;
  }
  return out.Finish();
}

// DC table 0 with the single code 0 for size 0.
const Bytes kOneBitDcTable = {0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// DC table 0 with the flat table's codes for sizes 0 to 15 only, which is all other decoders
// accept for DC.
Bytes SixteenSizeDcTable() {
  Bytes payload{0x00};
  for (int length = 1; length <= 16; ++length) payload.push_back(length == 8 ? 16 : 0);
  for (std::uint8_t size = 0; size < 16; ++size) payload.push_back(size);
  return payload;
}

JpegBuilder GrayProgressiveFrame(std::uint16_t width, std::uint16_t height, bool sized_dc) {
  JpegBuilder builder;
  builder.Soi().App0().Dqt(0);
  builder.Segment(0xC4, sized_dc ? SixteenSizeDcTable() : kOneBitDcTable);
  builder.FlatDht(1, 0).Sof(0xC2, width, height, {{1, 1, 1, 0}});
  return builder;
}

}  // namespace

Bytes BitwiseBandsStream(const BandStreamShape& shape) {
  const int blocks = BlockCount(shape.width, shape.height);
  JpegBuilder builder = GrayProgressiveFrame(shape.width, shape.height, shape.level != nullptr);
  builder.Sos({{1, 0, 0}}, 0, 0).Data(DcScanData(shape, blocks));
  std::vector<std::vector<int>> values(static_cast<std::size_t>(shape.last_position) + 1,
                                       std::vector<int>(static_cast<std::size_t>(blocks)));
  for (int k = 1; k <= shape.last_position && shape.ac; ++k) {
    for (int b = 0; b < blocks; ++b) values[k][b] = shape.ac(b, k);
  }
  const auto top = static_cast<std::uint8_t>(shape.top_bit);
  for (int k = 1; k <= shape.last_position; ++k) {
    const auto position = static_cast<std::uint8_t>(k);
    builder.Sos({{1, 0, 0}}, position, position, 0, top)
        .Data(FirstScanData(values[k], shape.top_bit));
  }
  for (int al = shape.top_bit - 1; al >= 0; --al) {
    for (int k = 1; k <= shape.last_position; ++k) {
      const auto position = static_cast<std::uint8_t>(k);
      builder.Sos({{1, 0, 0}}, position, position, static_cast<std::uint8_t>(al + 1),
                  static_cast<std::uint8_t>(al))
          .Data(RefinementScanData(values[k], al));
    }
  }
  return builder.Eoi().bytes();
}

Bytes RepeatedFirstScanStream(std::uint16_t width, std::uint16_t height, int repeats) {
  const int blocks = BlockCount(width, height);
  JpegBuilder builder = GrayProgressiveFrame(width, height, false);
  builder.Sos({{1, 0, 0}}, 0, 0).Data(DcScanData({}, blocks));
  const Bytes band = FirstScanData(std::vector<int>(static_cast<std::size_t>(blocks)), 0);
  for (int i = 0; i < repeats; ++i) builder.Sos({{1, 0, 0}}, 1, 1).Data(band);
  return builder.Eoi().bytes();
}

}  // namespace lumarc_test
