// The colour space of a frame, from its application segments and its component identifiers.
#include "lumarc/color_space.h"

#include <algorithm>
#include <array>

namespace Lumarc {

namespace {

// The second bytes of the APP0 and APP14 markers.
constexpr std::uint8_t kApp0 = 0xE0;
constexpr std::uint8_t kApp14 = 0xEE;

// False when bytes is shorter than prefix.
bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

void NoteColorSpaceSegment(std::uint8_t code, std::span<const std::uint8_t> head,
                           ColorSpaceMarkers& markers) {
  // The identifier with its terminating 0: "JFIFX" or "JFXX" are other segments.
  constexpr std::array<std::uint8_t, 5> kJfif = {'J', 'F', 'I', 'F', 0};
  constexpr std::array<std::uint8_t, 5> kAdobe = {'A', 'd', 'o', 'b', 'e'};
  if (code == kApp0 && StartsWith(head, kJfif)) markers.jfif = true;
  // A shorter APP14 is ignored. The transform is the last byte of the head, and a later Adobe
  // segment replaces an earlier one.
  if (code == kApp14 && head.size() >= kColorSpaceSegmentHead && StartsWith(head, kAdobe)) {
    markers.adobe_transform = head[kColorSpaceSegmentHead - 1];
  }
}

ColorSpace DecideColorSpace(const ColorSpaceMarkers& markers,
                            std::span<const std::uint32_t> component_ids) {
  // JFIF takes precedence over an Adobe segment. An Adobe transform of 0 means RGB and any other
  // value YCbCr. Without either segment, only three components named 'R', 'G', 'B' in that order
  // give RGB.
  if (markers.jfif) return ColorSpace::kYCbCr;
  if (markers.adobe_transform) {
    return *markers.adobe_transform == 0 ? ColorSpace::kRgb : ColorSpace::kYCbCr;
  }
  const bool named_rgb = component_ids.size() == 3 && component_ids[0] == 'R' &&
                         component_ids[1] == 'G' && component_ids[2] == 'B';
  return named_rgb ? ColorSpace::kRgb : ColorSpace::kYCbCr;
}

}  // namespace Lumarc
