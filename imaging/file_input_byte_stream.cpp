/*
 * Reads a file through a fixed buffer, keeping the byte stream's read pointers (next, end) over
 * the bytes loaded last. loaded_end is the file offset just past those bytes, or -1 once the
 * source is unusable. Positions are derived from it, and SetPosition reloads from there.
 * OpenAnother shares the same FileSource with a new reader.
 */
#include "lumarc/file_input_byte_stream.h"

#include <algorithm>

namespace Lumarc {

// The size is raised to at least 1: with 0, a read of 0 bytes would never be less than the size,
// so at_end would never be set.
FileInputByteStream::FileInputByteStream(std::uint32_t buffer_size)
    : buffer_size(std::max<std::uint32_t>(buffer_size, 1)),
      buffer(new std::uint8_t[this->buffer_size]) {}

FileInputByteStream::~FileInputByteStream() = default;

void FileInputByteStream::Open(const std::string& file_name, std::uint64_t memory_limit) {
  source = std::make_shared<FileSource>(file_name, memory_limit);
  loaded_end = source->IsOpen() ? 0 : -1;
  at_end = !source->IsOpen();
  next = nullptr;
  end = nullptr;
}

bool FileInputByteStream::IsUsable() const {
  return source && source->IsOpen();
}

bool FileInputByteStream::IsFolder() const {
  return source && source->IsFolder();
}

void FileInputByteStream::Refill() {
  next = nullptr;
  end = nullptr;
  if (loaded_end < 0 || !IsUsable()) {
    at_end = true;
    return;
  }
  const std::size_t count =
      source->ReadAt(static_cast<std::uint64_t>(loaded_end), buffer.get(), buffer_size);
  // A short read marks the end. With a 4096-byte buffer and 1000 bytes left, at_end becomes true
  // and loaded_end grows by 1000.
  at_end = count < buffer_size;
  loaded_end += static_cast<std::int64_t>(count);
  if (count > 0) {
    next = buffer.get();
    end = next + count;
  }
}

bool FileInputByteStream::AtEndOfSource() const {
  return at_end;
}

InputByteStream::Position FileInputByteStream::GetPosition() {
  if (loaded_end < 0) return Position(std::streamoff(-1));
  // Subtracts the bytes not yet consumed. With loaded_end 8192 and 100 bytes left in the buffer,
  // the position is 8092.
  return Position(loaded_end - std::streamoff(end - next));
}

void FileInputByteStream::SetPosition(Position position) {
  EndBitReading();
  const std::streamoff offset = position;
  // A negative offset or an unusable source stores -1, so the Refill below only sets at_end.
  loaded_end = IsUsable() && offset >= 0 ? offset : -1;
  at_end = false;
  Refill();
}

void FileInputByteStream::ChargeKeptBytesTo(MemoryBudget* budget) {
  if (source) source->ChargeTo(budget);
}

void FileInputByteStream::ReleaseBytesBefore(Position position) {
  const std::streamoff offset = position;
  if (source && offset >= 0) source->ReleaseBefore(static_cast<std::uint64_t>(offset));
}

std::unique_ptr<InputByteStream> FileInputByteStream::OpenAnother() const {
  if (!IsUsable()) return nullptr;
  auto other = std::make_unique<FileInputByteStream>(buffer_size);
  other->source = source;
  // The copy starts at offset 0 with its own buffer, while the bytes the source keeps are shared.
  other->loaded_end = 0;
  return other;
}

}  // namespace Lumarc
