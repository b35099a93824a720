#pragma once

#include <array>
#include <cstdint>

#include "lumarc/cache_line.h"
#include "lumarc/color_space.h"
#include "lumarc/image_component.h"

namespace Lumarc {

class BitmapImage;

// The bitmap of the current read and the one record of what the read wrote into it: picture rows
// 0 to RowsWritten() - 1, whichever thread converted them. Where the pixel buffer was not
// zero-filled (reused, or new from the allocator), Finish clears every row not written, so a
// failed read never shows the previous picture or the allocator's bytes.
class BitmapWriter {
 public:
  // A bitmap read into again at the same size reuses its pixel buffer.
  void Begin(BitmapImage& bitmap);
  bool Writing() const { return image != nullptr; }
  // The frame's pixels (with a grey palette for one component), converted from sources, the
  // frame's components in frame order. The bitmap's own refusal of a size is the decoder's, as
  // the memory limit's is; memory that cannot be had is a failed allocation like any other of
  // the read.
  void Allocate(const FrameGeometry& frame, const std::array<const ImageComponent*, 3>& sources,
                std::uint32_t source_count, bool zero_fill);
  // What a colour frame's components hold, known from its first scan on; YCbCr until then.
  void UseColorSpace(ColorSpace space) { color_space = space; }
  // Straight from the blocks; false where nothing could be written.
  bool ConvertRows(RowRange rows);
  // Every row from the components' upsampled planes (the reference path).
  void ConvertPlanes();
  std::uint32_t RowsWritten() const { return rows_written.count; }
  // Clears what was not written, where the buffer was not zero-filled, and ends the read.
  void Finish();

 private:
  void NoteRowsWritten(RowRange rows);

  BitmapImage* image = nullptr;
  std::array<const ImageComponent*, 3> sources{};
  std::uint32_t source_count = 0;
  ColorSpace color_space = ColorSpace::kYCbCr;
  std::uint32_t height = 0;
  bool unfilled = false;
  // Written by the worker at every row it converts: on a line of its own.
  struct alignas(kCacheLineBytes) WrittenRows {
    std::uint32_t count = 0;
  };
  WrittenRows rows_written;
};

}  // namespace Lumarc
