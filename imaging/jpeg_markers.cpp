// The marker level of the decoder: the stream header, the dispatch of marker codes, and the
// table, restart-interval and application segments.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "lumarc/input_byte_stream.h"
#include "lumarc/jpeg_reader.h"
#include "lumarc/jpeg_tables.h"
#include "lumarc/messages.h"
#include "lumarc/planned_read.h"
#include "lumarc/row_worker.h"

namespace Lumarc {

namespace {

using JpegBadStream = JpegDecoder::JpegBadStream;

// The longest application or comment identifier kept for the listing.
constexpr std::uint32_t kMaxIdentifierLength = 512;

// Skips count bytes, fewer when the stream ends first (the marker loop then meets the end).
void SkipBytes(InputByteStream& stream, std::uint32_t count) {
  std::array<std::uint8_t, 256> scratch;
  while (count > 0) {
    const std::size_t wanted = std::min<std::size_t>(count, scratch.size());
    const std::size_t got = stream.ReadBytes(scratch.data(), wanted);
    if (got < wanted) return;
    count -= static_cast<std::uint32_t>(got);
  }
}

std::uint16_t BigEndian(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

}  // namespace

JpegReader::JpegReader(JpegDecoder& owner) : owner(owner) {}
JpegReader::~JpegReader() = default;

// One worker is all the split between entropy decoding and reconstruction can use.
void JpegReader::SetThreads(unsigned count) {
  use_worker = count >= 2;
  if (!use_worker) worker.reset();
}

void JpegReader::ReadJfifHeader(InputByteStream& stream) {
  if (stream.ReadByte() != 0xFF || stream.ReadByte() != 0xD8) {
    throw JpegBadStream(message::kMissingSoiMarker);
  }
  color_markers = {};
  // Camera files open with an Exif segment, and may have no JFIF segment at all: the marker loop
  // reads whatever follows, a JFIF segment among the rest.
  if (jfif_optional) return trace.StartOfImage();
  if (stream.ReadByte() != 0xFF || stream.ReadByte() != 0xE0) {
    throw JpegBadStream(message::kMissingJfifApp0Marker);
  }
  // Length, identifier (5), version (2), density unit, X and Y density (2 each), thumbnail
  // width and height. A short stream leaves zeros, which fail the identifier test.
  std::array<std::uint8_t, 16> block{};
  stream.ReadBytes(block.data(), block.size());
  if (std::memcmp(&block[2], "JFIF", 4) != 0) throw JpegBadStream(message::kNotAJfifFile);
  const JfifHeader header{
      BigEndian(&block[0]),  block[7],  block[8], block[9], BigEndian(&block[10]),
      BigEndian(&block[12]), block[14], block[15]};
  color_markers.jfif = true;
  trace.JfifHeader(header);
  // The thumbnail, and anything else in the segment, is skipped by the length alone.
  if (header.length > block.size()) SkipBytes(stream, header.length - block.size());
}

void JpegReader::ProcessMarker(InputByteStream& stream) {
  std::uint8_t code = 0xFF;
  while (code == 0xFF) {  // any number of fill bytes may precede the code
    if (!TryReadByte(stream, code)) throw JpegBadStream(message::kPrematureEndOfFile);
  }
  switch (code) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
      return ReadFrameHeader(stream, code);
    case 0xC3:
      throw JpegBadStream(message::kLosslessNotSupported);
    case 0xC4:
      return tables.ReadHuffmanSegment(stream, trace);
    case 0xC5:
      throw JpegBadStream(message::kDifferentialSequentialNotSupported);
    case 0xC6:
      throw JpegBadStream(message::kDifferentialProgressiveNotSupported);
    case 0xC7:
      throw JpegBadStream(message::kDifferentialLosslessNotSupported);
    case 0xC9:
    case 0xCA:
    case 0xCB:
    case 0xCD:
    case 0xCE:
    case 0xCF:
      throw JpegBadStream(message::kArithmeticCodingNotSupported);
    case 0xD8:
      trace.StartOfImage();
      return;
    case 0xD9:
      eoi_found = true;
      trace.EndOfImage();
      return;
    case 0xDA:
      return ReadScanHeader(stream);
    case 0xDB:
      return tables.ReadQuantizationSegment(stream, trace);
    case 0xDD:
      return tables.ReadRestartSegment(stream, trace);
    case 0xDE:
      throw JpegBadStream(message::kDhpNotSupported);
    default:
      if ((code >= 0xE0 && code <= 0xEF) || code == 0xFE) {
        return SkipApplicationSegment(code, stream);
      }
      throw JpegBadStream(message::kUnknownMarker);
  }
}

// Of the segment only what it says of the colour space is kept (a JFIF or an Adobe segment); its
// identifier (the payload up to its first 0 byte) serves the listing. A segment of length 2 has
// no payload and no identifier byte to read.
void JpegReader::SkipApplicationSegment(std::uint8_t code, InputByteStream& stream) {
  const std::uint32_t length = ReadSegmentLength(stream);
  const std::uint32_t payload = length - 2;
  std::string identifier;
  std::vector<std::uint8_t> head;  // the payload bytes read, the identifier's 0 included
  std::uint32_t consumed = 0;
  while (consumed < payload && consumed < kMaxIdentifierLength) {
    const std::uint8_t byte = stream.ReadByte();
    ++consumed;
    head.push_back(byte);
    if (byte == 0) break;
    identifier.push_back(static_cast<char>(byte));
  }
  // An Adobe segment's transform flag lies past its identifier. A stream ending here is met by
  // the marker loop, as when the rest is skipped.
  if (head.size() < kColorSpaceSegmentHead && consumed < payload) {
    const std::size_t wanted =
        std::min(kColorSpaceSegmentHead - head.size(), std::size_t{payload - consumed});
    const std::size_t before = head.size();
    head.resize(before + wanted);
    const std::size_t got = stream.ReadBytes(head.data() + before, wanted);
    head.resize(before + got);
    consumed += static_cast<std::uint32_t>(got);
  }
  NoteColorSpaceSegment(code, head, color_markers);
  SkipBytes(stream, payload - consumed);
  trace.ApplicationSegment(code, length, identifier);
}

bool JpegReader::TryReadByte(InputByteStream& stream, std::uint8_t& byte) {
  return stream.ReadBytes(&byte, 1) == 1;
}

}  // namespace Lumarc
