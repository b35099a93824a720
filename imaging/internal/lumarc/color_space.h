#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace Lumarc {

// What the three components of a colour frame hold: luminance and chrominance, converted to
// blue, green and red; or red, green and blue themselves, written as they are.
enum class ColorSpace { kYCbCr, kRgb };

// What the application segments before a frame's first scan say about its colour space.
struct ColorSpaceMarkers {
  bool jfif = false;                            // an APP0 segment identified "JFIF"
  std::optional<std::uint8_t> adobe_transform;  // the last Adobe APP14 segment's flag
};

// The payload bytes of an APPn segment that NoteColorSpaceSegment needs to see at most: the
// Adobe segment's identifier (5), version (2), two flag words (4) and transform flag (1).
inline constexpr std::uint32_t kColorSpaceSegmentHead = 12;

// Notes what an APPn segment whose payload starts with head (up to kColorSpaceSegmentHead
// bytes, fewer where the payload is shorter) says about the colour space.
void NoteColorSpaceSegment(std::uint8_t code, std::span<const std::uint8_t> head,
                           ColorSpaceMarkers& markers);

// The colour space of a three-component frame, decided as decoders of camera files decide it:
// a JFIF segment means YCbCr; otherwise an Adobe segment's transform flag (0: RGB, any other
// value: YCbCr); otherwise component identifiers 'R', 'G', 'B' mean RGB, and any others YCbCr.
ColorSpace DecideColorSpace(const ColorSpaceMarkers& markers,
                            std::span<const std::uint32_t> component_ids);

}  // namespace Lumarc
