// Runs coefficients that another decoder's entropy decoding produced through the same steps a
// progressive read ends with, TransferToBitmap on the reference paths, so that the two can be
// compared without our entropy decoding in between.
#include "lumarc/reference_reconstruction.h"

#include <algorithm>
#include <memory>

#include "lumarc/bitmap_image.h"
#include "lumarc/image_component.h"
#include "lumarc/memory_input_byte_stream.h"
#include "lumarc/quantization_table.h"

namespace Lumarc {
namespace {

// The MCU is 8 samples times the largest sampling factors, and mcu_cols and mcu_rows round up so
// that partial MCUs count. For example, width 100 with a largest horizontal factor of 2 gives
// mcu_width 16 and mcu_cols (100 + 15) / 16 = 7. The only caller passes one or three components.
FrameGeometry GeometryOf(std::uint32_t width, std::uint32_t height,
                         std::span<const ComponentCoefficients> components) {
  FrameGeometry frame{width, height, 0, 0, 0, 0, true};
  for (const ComponentCoefficients& component : components) {
    frame.max_horizontal_frequency =
        std::max(frame.max_horizontal_frequency, component.horizontal_frequency);
    frame.max_vertical_frequency =
        std::max(frame.max_vertical_frequency, component.vertical_frequency);
  }
  const std::uint32_t mcu_width = 8 * frame.max_horizontal_frequency;
  const std::uint32_t mcu_height = 8 * frame.max_vertical_frequency;
  frame.mcu_cols = (width + mcu_width - 1) / mcu_width;
  frame.mcu_rows = (height + mcu_height - 1) / mcu_height;
  return frame;
}

// The table as a DQT segment of precision 0 would define it.
void ReadQuantizationTable(const ComponentCoefficients& source, QuantizationTable& table) {
  MemoryInputByteStream stream(source.quantization_values);
  // Precision 0 means one byte per entry, so quantization_values is read as 8-bit table values.
  table.ReadTable(stream, 0);
}

// Frequencies and the table are set before AllocateComponentBuffers sizes the component from the
// frame. Blocks are then copied from the row-major source.blocks, where block (row, col) sits at
// row * block_cols + col.
void LoadComponent(const ComponentCoefficients& source, const FrameGeometry& frame,
                   const QuantizationTable& table, ImageComponent& component) {
  component.SetHorizontalFrequency(source.horizontal_frequency);
  component.SetVerticalFrequency(source.vertical_frequency);
  component.SetQuantizationTable(table);
  component.AllocateComponentBuffers(frame);
  // Only the overlap of the two block grids is copied. For example, a source of 10 x 10 blocks
  // into a component of 8 x 12 copies 8 rows of 10. Extra source blocks are dropped, and component
  // blocks outside the source keep what allocation left in them.
  const std::uint32_t rows = std::min(source.block_rows, component.DataUnitRows());
  const std::uint32_t cols = std::min(source.block_cols, component.DataUnitCols());
  for (std::uint32_t row = 0; row < rows; ++row) {
    for (std::uint32_t col = 0; col < cols; ++col) {
      *component.CoefficientsAt(row, col) =
          source.blocks[std::size_t{row} * source.block_cols + col];
    }
  }
}

void AllocateBitmap(std::uint32_t width, std::uint32_t height, std::size_t component_count,
                    BitmapImage& bitmap) {
  // Any count other than one gets a 24-bit bitmap with no palette, even the counts the caller then
  // refuses.
  if (component_count != 1) return bitmap.Allocate(0, 24, width, height);
  bitmap.Allocate(256, 8, width, height);
  // Palette entry i is gray (i, i, i), so each 8-bit sample indexes its own gray level.
  for (std::uint32_t i = 0; i < 256; ++i) {
    const auto level = static_cast<std::uint8_t>(i);
    bitmap.PaletteEntry(i) = {level, level, level};
  }
}

}  // namespace

void ReconstructOnReferencePaths(std::uint32_t width, std::uint32_t height,
                                 std::span<const ComponentCoefficients> components,
                                 BitmapImage& bitmap, ColorSpace color_space) {
  // The bitmap is allocated before the count check, so a count other than one or three leaves an
  // allocated but unconverted bitmap.
  AllocateBitmap(width, height, components.size(), bitmap);
  if (components.size() != 1 && components.size() != 3) return;
  const FrameGeometry frame = GeometryOf(width, height, components);
  // tables is declared before planes, so the planes are destroyed first and any reference a plane
  // keeps to its table stays valid for the plane's whole life.
  std::vector<QuantizationTable> tables(components.size());
  const std::unique_ptr<ImageComponent[]> planes(new ImageComponent[components.size()]);
  for (std::size_t i = 0; i < components.size(); ++i) {
    ReadQuantizationTable(components[i], tables[i]);
    // Each plane is loaded, transformed and enlarged to full resolution before the next one is
    // read.
    LoadComponent(components[i], frame, tables[i], planes[i]);
    planes[i].ProgressiveInverseDct(&InverseDctScalar);  // the reference transform
    planes[i].Upsample();
  }
  if (components.size() == 1) {
    ConvertGrayscale(planes[0], bitmap);
  } else {
    // The planes go to ConvertColor in the order the components were given.
    ConvertColor(color_space, planes[0], planes[1], planes[2], bitmap);
  }
}

}  // namespace Lumarc
