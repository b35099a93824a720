// The frame header (SOF0, SOF1, SOF2), which fixes the image size, the components and the MCU
// geometry, and the scan header (SOS), which sets one scan up and runs it.
#include <algorithm>
#include <utility>

#include "lumarc/bitmap_image.h"
#include "lumarc/bitmap_image_storage.h"
#include "lumarc/input_byte_stream.h"
#include "lumarc/jpeg_reader.h"
#include "lumarc/messages.h"
#include "lumarc/planned_read.h"

namespace Lumarc {

namespace {
using JpegBadStream = JpegDecoder::JpegBadStream;
}  // namespace

void JpegReader::ReadFrameHeader(InputByteStream& stream, std::uint8_t code) {
  // The components' buffers were made for the first frame's geometry; a new frame would index
  // them with another one.
  if (current_scan > 0) throw JpegBadStream(message::kFrameAfterScan);
  frame.progressive = code == 0xC2;  // SOF0 and SOF1 decode alike
  const std::uint32_t length = stream.ReadWord();
  const std::uint32_t precision = stream.ReadByte();
  if (precision != 8) throw JpegBadStream(message::kOnly8BitData);
  frame.image_height = stream.ReadWord();
  frame.image_width = stream.ReadWord();
  component_count = stream.ReadByte();
  if (component_count != 1 && component_count != 3) {
    throw JpegBadStream(message::kComponentCountNotOneOrThree);
  }
  trace.FrameHeading(length, precision, frame.image_height, frame.image_width, component_count);
  if (length != 8 + 3 * component_count) throw JpegBadStream(message::kInvalidFrameSize);
  frame.max_horizontal_frequency = frame.max_vertical_frequency = 0;
  for (std::uint32_t i = 0; i < component_count; ++i) ReadFrameComponent(stream, i);
  CheckSamplingRatios();
  ComputeMcuGeometry();
  CheckMemoryNeeds();
  PrepareImage();
  trace.SegmentEnd();
  frame_found = true;
}

void JpegReader::ReadFrameComponent(InputByteStream& stream, std::uint32_t index) {
  const std::uint32_t id = stream.ReadByte();
  if (strict_jfif) {
    if (component_count == 1 && id != 1) throw JpegBadStream(message::kComponentIdNotOne);
    if (id != index + 1) throw JpegBadStream(message::kComponentIdOutOfOrder);
  }
  // Slots are indexed by the identifier byte, and there are only 255 of them.
  if (id >= kComponentSlots) throw JpegBadStream(message::kComponentId255);
  // Two frame components in one slot would decode into, and convert from, the same blocks.
  const auto earlier = component_ids.begin() + index;
  if (std::find(component_ids.begin(), earlier, id) != earlier) {
    throw JpegBadStream(message::kComponentIdRepeated);
  }
  component_ids[index] = id;
  ImageComponent& component = components[id];
  const std::uint8_t sampling = stream.ReadByte();
  component.SetHorizontalFrequency(sampling >> 4);
  component.SetVerticalFrequency(sampling & 0x0F);
  const std::uint32_t table = stream.ReadByte();
  if (table >= kTableCount) throw JpegBadStream(message::kBadQuantizationTableIndex);
  // Whether the table is defined is tested at each scan: a DQT may still follow.
  component.SetQuantizationTable(tables.quantization[table]);
  frame.max_horizontal_frequency =
      std::max(frame.max_horizontal_frequency, component.HorizontalFrequency());
  frame.max_vertical_frequency =
      std::max(frame.max_vertical_frequency, component.VerticalFrequency());
  trace.FrameComponent(id, component.HorizontalFrequency(), component.VerticalFrequency(), table);
}

// Upsampling repeats each sample Hmax / H times; with factors 3 and 2 (ratio 1.5) the planes of
// the components would not line up, and the shared-index colour conversion would overrun.
void JpegReader::CheckSamplingRatios() const {
  for (std::uint32_t i = 0; i < component_count; ++i) {
    const ImageComponent& component = components[component_ids[i]];
    if (frame.max_horizontal_frequency % component.HorizontalFrequency() != 0 ||
        frame.max_vertical_frequency % component.VerticalFrequency() != 0) {
      throw JpegBadStream(message::kSamplingRatioNotWhole);
    }
  }
}

// Every buffer of the image is counted before the first is allocated: a header of a few bytes
// can declare 65535 x 65535 pixels. A 4:2:0 colour frame of 1000 x 1000 needs 3 MB of bitmap,
// and per 8 x 8 block a DataUnit, a plane of 64 repeated samples (and 128 bytes of coefficients
// and one of their last position when progressive).
void JpegReader::CheckMemoryNeeds() {
  std::uint64_t bytes =
      BitmapImage::AllocationBytes(component_count == 1 ? 256 : 0, component_count == 1 ? 8 : 24,
                                   frame.image_width, frame.image_height);
  for (std::uint32_t i = 0; i < component_count; ++i) {
    const ImageComponent& component = components[component_ids[i]];
    component.CheckBufferSizes(frame);
    bytes += component.BufferBytes(frame);  // each at most 2^30 x 3: no wrap
  }
  frame_memory_bytes = bytes;
  budget.Give(std::exchange(frame_bytes_budgeted, 0));  // an earlier frame header's
  budget.Take(bytes);
  frame_bytes_budgeted = bytes;
}

// A 16 x 16 MCU over a 100 x 75 image gives 7 columns and 5 rows.
void JpegReader::ComputeMcuGeometry() {
  frame.mcu_rows = (frame.image_height + frame.McuHeight() - 1) / frame.McuHeight();
  frame.mcu_cols = (frame.image_width + frame.McuWidth() - 1) / frame.McuWidth();
}

// The fast path writes every pixel whenever it converts at all, so a reused pixel buffer is not
// zero-filled first; the writer clears what the read did not write when it ends. With a progress
// callback, which may look at the bitmap during the read, it is zero-filled as before.
void JpegReader::PrepareImage() {
  if (!bitmap_writer.Writing()) throw JpegError(message::kNotReadingAnImage);
  std::array<const ImageComponent*, kMostScanComponents> sources{};
  for (std::uint32_t i = 0; i < component_count; ++i) sources[i] = &components[component_ids[i]];
  const bool zero_fill = decode_path != DecodePath::kFast || progress_callback != nullptr;
  bitmap_writer.Allocate(frame, sources, component_count, zero_fill);
}

void JpegReader::ReadScanHeader(InputByteStream& stream) {
  if (plan && !plan->TakesAnotherScan()) {
    pass_end = PassEnd::kReadAgainOnWholeGrid;
    return;
  }
  if (!frame_found) throw JpegBadStream(message::kScanBeforeFrame);
  // Scans read ahead meet this before decoding any scan: they read the image again scan after
  // scan, which decodes the scans before the limit and keeps them in the bitmap.
  if (scan_limit != 0 && static_cast<std::uint32_t>(current_scan) >= scan_limit) {
    throw JpegError(message::kTooManyScans);
  }
  const std::uint32_t length = stream.ReadWord();  // only listed, never tested
  trace.ScanHeading(length);
  const std::uint32_t count = stream.ReadByte();
  if (count == 0 || count > 3) throw JpegBadStream(message::kInvalidScanComponentCount);
  active_scan.component_count = count;
  active_scan.restart_interval = tables.restart_interval;
  for (std::uint32_t i = 0; i < count; ++i) ReadScanComponent(stream, i);
  const std::uint32_t ss = stream.ReadByte();
  const std::uint32_t se = stream.ReadByte();
  const std::uint8_t approximation = stream.ReadByte();
  const std::uint32_t ah = approximation >> 4;
  const std::uint32_t al = approximation & 0x0F;
  trace.ScanParameters(ss, se, ah, al);
  trace.SegmentEnd();
  if (current_scan == 0) {
    bitmap_writer.UseColorSpace(
        DecideColorSpace(color_markers, {component_ids.data(), component_count}));
    plan = ChoosePlan(stream);
  }
  PrepareScanComponents(ss);
  ++current_scan;
  pass_end = plan->DecodeScan(stream, {ss, se, ah, al});
}

// A scan may only name components of the current frame. A slot keeps its sampling factors from
// earlier frames and images, but its buffers would not match this frame's geometry.
void JpegReader::ReadScanComponent(InputByteStream& stream, std::uint32_t index) {
  const std::uint32_t id = stream.ReadByte();
  if (!IsFrameComponent(id) || components[id].HorizontalFrequency() == 0) {
    throw JpegBadStream(message::kComponentNotDefined);
  }
  ImageComponent& component = components[id];
  active_scan.components[index] = &component;
  const std::uint8_t selectors = stream.ReadByte();
  const std::uint32_t dc = selectors >> 4;
  const std::uint32_t ac = selectors & 0x0F;
  // Only tables 0 to 3 exist; the nibbles could name up to 15.
  if (dc >= kTableCount || ac >= kTableCount) {
    throw JpegBadStream(message::kHuffmanTableSelectorOutOfRange);
  }
  component.SetHuffmanTables(tables.dc[dc], tables.ac[ac]);
  trace.ScanComponent(id, dc, ac);
}

bool JpegReader::IsFrameComponent(std::uint32_t id) const {
  const auto first = component_ids.begin();
  return id < kComponentSlots &&
         std::find(first, first + component_count, id) != first + component_count;
}

// A progressive DC scan needs only the DC table, an AC scan only the AC table.
void JpegReader::PrepareScanComponents(std::uint32_t ss) {
  const ImageComponent::SampleStorage storage = plan->SampleStorage();
  for (std::uint32_t i = 0; i < active_scan.component_count; ++i) {
    ImageComponent& component = *active_scan.components[i];
    component.CheckQuantizationTable();
    if (!frame.progressive || ss == 0) component.CheckDcTable();
    if (!frame.progressive || ss != 0) component.CheckAcTable();
    component.AllocateComponentBuffers(frame, storage, plan->KeepsCoefficientGrid());
  }
}

}  // namespace Lumarc
