#pragma once

// Grey progressive streams that send each AC position in a band of its own, written with the
// stream builder's flat tables: the pictures on which a decoder's work per scan, rather than per
// byte, shows. A whole run of blocks that hold nothing in a band costs the stream a few bits.
#include <cstdint>
#include <functional>

#include "jpeg_stream_builder.h"

namespace lumarc_test {

struct BandStreamShape {
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  // Positions 1 to last_position each get a first scan at bit top_bit and a refinement scan
  // for every bit below it, position after position within each bit.
  int last_position = 63;
  int top_bit = 13;
  // The AC coefficient at zigzag position k of block b (raster order) once every bit is in;
  // null for none. Magnitudes below 2^15.
  std::function<int(int b, int k)> ac;
  // The level of each block's flat DC; null for 128 everywhere, sent with a DC table whose one
  // code, a single bit, means "no difference": the most blocks a DC scan's byte can cover.
  std::function<int(int b)> level;
};

Bytes BitwiseBandsStream(const BandStreamShape& shape);

// The DC scan of an all-128 frame, then the first scan of position 1 (every block zero, in
// end-of-band runs) `repeats` times.
Bytes RepeatedFirstScanStream(std::uint16_t width, std::uint16_t height, int repeats);

}  // namespace lumarc_test
