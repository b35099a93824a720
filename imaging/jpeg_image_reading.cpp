// The image-read driver: from the stream header through the marker loop to the end-of-image
// checks, with the transfer of the decoded components into the bitmap and the release of their
// buffers on every way out.
#include <new>
#include <utility>

#include "lumarc/bitmap_image.h"
#include "lumarc/bitmap_image_storage.h"
#include "lumarc/input_byte_stream.h"
#include "lumarc/jpeg_reader.h"
#include "lumarc/library_errors.h"
#include "lumarc/messages.h"
#include "lumarc/planned_read.h"
#include "lumarc/row_worker.h"

namespace Lumarc {

namespace {

// Ends every way out of a read: the bitmap keeps no storage aside after it.
struct KeptStorageRelease {
  BitmapImage& bitmap;
  ~KeptStorageRelease() { BitmapImageStorage::ReleaseKeptStorage(bitmap); }
};

// For the length of a read, what its source keeps counts against the read's own budget.
class KeptBytesCharge {
 public:
  KeptBytesCharge(InputByteStream& stream, MemoryBudget& budget) : stream(stream) {
    stream.ChargeKeptBytesTo(&budget);
  }
  ~KeptBytesCharge() { stream.ChargeKeptBytesTo(nullptr); }
  KeptBytesCharge(const KeptBytesCharge&) = delete;
  KeptBytesCharge& operator=(const KeptBytesCharge&) = delete;

 private:
  InputByteStream& stream;
};

}  // namespace

// A failed allocation, on either thread, ends the read as the library's own error
// (AsLibraryFailure).
void JpegReader::ReadImage(InputByteStream& stream, BitmapImage& bitmap) {
  const KeptStorageRelease release{bitmap};
  const InputByteStream::Position start = stream.GetPosition();
  whole_grid_only = false;
  budget.Restart(memory_limit);
  frame_bytes_budgeted = 0;
  const KeptBytesCharge charge(stream, budget);
  try {
    if (ReadImageOnce(stream, bitmap) == PassEnd::kRead) return;
    whole_grid_only = true;
    stream.SetPosition(start);
    ReadImageOnce(stream, bitmap);
  } catch (...) {
    std::rethrow_exception(AsLibraryFailure(std::current_exception()).error);
  }
}

void JpegReader::StartPass(BitmapImage& bitmap) {
  current_scan = 0;
  scan_total = 0;
  cancelled = false;
  plan = nullptr;
  plan_chosen = {};
  pass_end = PassEnd::kRead;
  transformed_blocks = 0;
  frame_memory_bytes = 0;
  tables.restart_interval = 0;
  eoi_found = false;
  frame_found = false;
  bitmap_writer.Begin(bitmap);
}

PassEnd JpegReader::ReadImageOnce(InputByteStream& stream, BitmapImage& bitmap) {
  StartPass(bitmap);
  PassEnd end = PassEnd::kRead;
  try {
    if (progress_callback != nullptr) CountScans(stream);
    end = ReadPass(stream);
  } catch (const GraphicsAbort&) {
    // Nothing is transferred: an empty bitmap cannot be mistaken for a picture.
    ReleaseImage();
    bitmap.Clear();
    cancelled = true;
    return PassEnd::kRead;
  } catch (...) {
    return EndPassAfterFailure();
  }
  if (end == PassEnd::kReadAgainOnWholeGrid) {
    ReleaseImage();
    return end;
  }
  try {
    TransferToBitmap();
    if (!eoi_found) throw JpegBadStream(message::kEndOfImageNotFound);
    // Whatever follows the picture is checked as it comes, never kept: no pass reads it again.
    stream.ReleaseBytesBefore(stream.GetPosition());
    CheckTrailingData(stream);
  } catch (...) {
    ReleaseImage();
    throw;
  }
  ReleaseImage();
  return PassEnd::kRead;
}

PassEnd JpegReader::ReadPass(InputByteStream& stream) {
  ReadJfifHeader(stream);
  ReadMarkers(stream);
  if (pass_end == PassEnd::kRead && plan) pass_end = plan->FinishScans();
  return pass_end;
}

// Called while the failure is being handled; raises it as the library's own error, or ends the
// pass for a read again. What the read leaves is what its plan reports: a plan that decoded out
// of stream order is read again on the whole grid, which meets the first error in stream order
// and leaves what it leaves, unless the machine rather than the stream failed it (reading again
// would need more memory, not less).
PassEnd JpegReader::EndPassAfterFailure() {
  const ReadFailure failure = AsLibraryFailure(std::current_exception());
  AfterFailure left = plan ? plan->StopAfterFailure() : AfterFailure::kDecodedUnits;
  if (left == AfterFailure::kOutOfStreamOrder) {
    if (!failure.from_environment) {
      ReleaseImage();
      return PassEnd::kReadAgainOnWholeGrid;
    }
    left = AfterFailure::kRowsWritten;
  }
  if (left == AfterFailure::kDecodedUnits) TransferAfterFailure();
  ReleaseImage();
  std::rethrow_exception(failure.error);
}

// Bytes other than 0xFF between segments are skipped. The byte after a segment must not be the
// last of the stream, and a stream that ends right after a segment ends the same way.
void JpegReader::ReadMarkers(InputByteStream& stream) {
  std::uint8_t byte = 0;
  if (!TryReadByte(stream, byte)) return;
  while (stream.HasMoreData() && !eoi_found) {
    if (byte == 0xFF) {
      ProcessMarker(stream);
      if (eoi_found || pass_end != PassEnd::kRead) return;
    }
    if (!TryReadByte(stream, byte) || !stream.HasMoreData()) {
      throw JpegBadStream(message::kPrematureEndOfFile);
    }
  }
}

// Any run of CR and LF may follow the end-of-image marker, then at most one other byte, which
// must be the last of the stream. The end is found by reading, not by HasMoreData, which
// cannot yet know it when the stream ends exactly on a buffer boundary.
void JpegReader::CheckTrailingData(InputByteStream& stream) {
  std::uint8_t byte = 0;
  bool read = TryReadByte(stream, byte);
  while (read && (byte == 0x0D || byte == 0x0A)) read = TryReadByte(stream, byte);
  if (read && TryReadByte(stream, byte)) {
    throw JpegBadStream(message::kExtraDataAfterEndOfImage);
  }
}

// What was decoded before the error still reaches the bitmap. The error that ended the read is
// the one reported, even if this transfer runs out of memory as well: the rows it could not
// write are cleared (BitmapWriter::Finish).
void JpegReader::TransferAfterFailure() {
  try {
    TransferToBitmap();
  } catch (const std::bad_alloc&) {
  }
}

// Every slot is released, not only the frame's components: a scan that failed part-way may have
// made buffers for a component before the scan was counted, and buffers left behind would keep
// this image's geometry into the next image. The worker may still be reading the buffers, and
// writing rows.
void JpegReader::ReleaseImage() {
  if (worker) worker->FinishQuietly();
  budget.Give(std::exchange(frame_bytes_budgeted, 0));
  bitmap_writer.Finish();
  plan = nullptr;
  for (ImageComponent& component : components) {
    transformed_blocks += component.TransformedBlocks();
    component.FreeComponentBuffers();
  }
}

}  // namespace Lumarc
