// The table and restart-interval segments: DHT, DQT and DRI.
#include "lumarc/jpeg_tables.h"

#include "lumarc/input_byte_stream.h"
#include "lumarc/jpeg_decoder.h"
#include "lumarc/marker_trace.h"
#include "lumarc/messages.h"

namespace Lumarc {

namespace {
using JpegBadStream = JpegDecoder::JpegBadStream;
}  // namespace

std::uint32_t ReadSegmentLength(InputByteStream& stream) {
  const std::uint32_t length = stream.ReadWord();
  if (length < 2) throw JpegBadStream(message::kInvalidSegmentLength);
  return length;
}

// The length is only counted down: a segment whose last table runs past its length ends there,
// and the marker level goes on after that table's last byte.
void JpegTables::ReadHuffmanSegment(InputByteStream& stream, MarkerTrace& trace) {
  trace.HuffmanSegment();
  std::int32_t remaining = static_cast<std::int32_t>(ReadSegmentLength(stream)) - 2;
  while (remaining > 0) {
    const std::uint8_t class_index = stream.ReadByte();
    --remaining;
    const std::uint32_t table_class = class_index >> 4;
    const std::uint32_t index = class_index & 0x0F;
    if (index >= kCount) throw JpegBadStream(message::kHuffmanTableIndexOutOfRange);
    trace.HuffmanTableHeading(index, table_class);
    // Class 0 is DC; every other class value means AC.
    HuffmanTable& table = table_class == 0 ? dc[index] : ac[index];
    const auto use =
        table_class == 0 ? HuffmanTable::Use::kDcDifferences : HuffmanTable::Use::kAcCoefficients;
    remaining -= static_cast<std::int32_t>(table.ReadTable(stream, use));
    trace.HuffmanTableDump(table);
  }
  trace.SegmentEnd();
}

void JpegTables::ReadQuantizationSegment(InputByteStream& stream, MarkerTrace& trace) {
  const std::uint32_t length = ReadSegmentLength(stream);
  trace.QuantizationSegment(length);
  std::int32_t remaining = static_cast<std::int32_t>(length) - 2;
  while (remaining > 0) {
    const std::uint8_t precision_index = stream.ReadByte();
    --remaining;
    const std::uint32_t precision = precision_index >> 4;
    const std::uint32_t index = precision_index & 0x0F;
    if (index >= kCount) throw JpegBadStream(message::kQuantizationTableIndexTooLarge);
    trace.QuantizationTableHeading(index, precision);
    if (precision == 0) remaining -= 64;
    if (precision == 1) remaining -= 128;
    quantization[index].ReadTable(stream, precision);
    trace.QuantizationValues(quantization[index]);
  }
}

// The interval stays in force for every later scan of the image until another DRI changes it.
void JpegTables::ReadRestartSegment(InputByteStream& stream, MarkerTrace& trace) {
  const std::uint32_t length = stream.ReadWord();
  restart_interval = stream.ReadWord();
  trace.RestartSegment(length, restart_interval);
}

}  // namespace Lumarc
