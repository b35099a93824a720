// From the components' blocks to the bitmap: the whole picture at the end of a read on the whole
// grid, or MCU row by MCU row, through the bitmap writer.
#include "lumarc/jpeg_reader.h"
#include "lumarc/messages.h"
#include "lumarc/planned_read.h"

namespace Lumarc {

// The plan knows what its blocks hold and what the bitmap already has.
void JpegReader::TransferToBitmap() {
  if (!bitmap_writer.Writing()) throw JpegError(message::kNotReadingAnImage);
  if (current_scan == 0) return;
  plan->TransferToBitmap();
}

void JpegReader::TransferWholeGrid() {
  // The fast paths convert straight from the blocks and need no upsampled planes.
  const bool from_blocks = decode_path == DecodePath::kFast;
  if (from_blocks && frame.progressive) return TransferProgressiveByMcuRows();
  for (std::uint32_t i = 0; i < component_count; ++i) {
    ImageComponent& component = components[component_ids[i]];
    if (frame.progressive) component.ProgressiveInverseDct(InverseDctOfPath());
    if (!from_blocks) component.Upsample();
  }
  if (from_blocks) {
    ConvertRows({});
  } else {
    bitmap_writer.ConvertPlanes();
  }
}

// Each MCU row's coefficients become samples just before their bitmap rows are written, so the
// samples never take more than one MCU row of memory.
void JpegReader::TransferProgressiveByMcuRows() {
  PrepareProgressiveTransfer();
  for (std::uint32_t row = 0; row < frame.mcu_rows; ++row) TransferProgressiveMcuRow(row);
}

// The zero block is transformed once per component even in a frame without rows, as the
// whole-grid transfer does.
void JpegReader::PrepareProgressiveTransfer() {
  for (std::uint32_t i = 0; i < component_count; ++i) {
    components[component_ids[i]].ProgressiveInverseDct(0, 0, InverseDctOfPath());
  }
}

// False where nothing could be written.
bool JpegReader::TransferProgressiveMcuRow(std::uint32_t row) {
  for (std::uint32_t i = 0; i < component_count; ++i) {
    ImageComponent& component = components[component_ids[i]];
    const std::uint32_t v = component.VerticalFrequency();
    component.ProgressiveInverseDct(row * v, (row + 1) * v, InverseDctOfPath());
  }
  const std::uint32_t height = frame.McuHeight();
  return ConvertRows({row * height, (row + 1) * height});
}

}  // namespace Lumarc
