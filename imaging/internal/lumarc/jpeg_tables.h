#pragma once

#include <array>
#include <cstdint>

#include "lumarc/huffman_table.h"
#include "lumarc/quantization_table.h"
#include "lumarc/table_slots.h"

namespace Lumarc {

class InputByteStream;
class MarkerTrace;

// Reads a segment's length, which counts its own two bytes, so no segment can be shorter than 2.
std::uint32_t ReadSegmentLength(InputByteStream& stream);

// What the DHT, DQT and DRI segments define for the frame and scan headers to refer to. The
// tables stay as long as the reader, for abbreviated streams that carry none; the restart
// interval is the current image's.
struct JpegTables {
  static constexpr std::uint32_t kCount = 4;

  TableSlots<HuffmanTable, kCount> ac;
  TableSlots<HuffmanTable, kCount> dc;
  std::array<QuantizationTable, kCount> quantization;
  // MCUs per restart interval, from DRI; 0: the scans carry no restart markers.
  std::uint32_t restart_interval = 0;

  // Each reads the segment after its marker code.
  void ReadHuffmanSegment(InputByteStream& stream, MarkerTrace& trace);
  void ReadQuantizationSegment(InputByteStream& stream, MarkerTrace& trace);
  void ReadRestartSegment(InputByteStream& stream, MarkerTrace& trace);
};

}  // namespace Lumarc
