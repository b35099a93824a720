#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lumarc/bitmap_writer.h"
#include "lumarc/color_space.h"
#include "lumarc/component_slots.h"
#include "lumarc/decode_path.h"
#include "lumarc/image_component.h"
#include "lumarc/jpeg_decoder.h"
#include "lumarc/jpeg_tables.h"
#include "lumarc/marker_trace.h"
#include "lumarc/memory_budget.h"

namespace Lumarc {

class BitmapImage;
class InputByteStream;
class PlannedRead;
class RowWorker;

// How a pass over the stream, or one scan of it, ended when it did not raise: read on, or start
// the read again from the stream's start on the whole grid.
enum class PassEnd { kRead, kReadAgainOnWholeGrid };

// The state and the stages of one JpegDecoder: the marker loop, the frame and scan headers, the
// scan loops and the image-read driver, with the tables the segments define (JpegTables), the
// frame (FrameGeometry, ComponentSlots), the bitmap writer and, during a read, its plan
// (PlannedRead). The public JpegDecoder owns one and forwards to it.
class JpegReader {
 public:
  using JpegError = JpegDecoder::JpegError;
  using JpegBadStream = JpegDecoder::JpegBadStream;

  // Component identifiers are bytes, but identifier 255 has no slot.
  static constexpr std::uint32_t kComponentSlots = ComponentSlots::kCount;
  static constexpr std::uint32_t kTableCount = JpegTables::kCount;

  // owner is handed to the progress callback.
  explicit JpegReader(JpegDecoder& owner);
  ~JpegReader();
  JpegReader(const JpegReader&) = delete;
  JpegReader& operator=(const JpegReader&) = delete;

  // Writes into the bitmap of the current read what the read's plan has decoded and the bitmap
  // lacks; on the whole grid, every block, finishing the components first (inverse DCT of
  // progressive coefficients, upsampling).
  void TransferToBitmap();
  // Decodes one JPEG stream from the stream's current position. A StreamError of the input
  // passes through.
  void ReadImage(InputByteStream& stream, BitmapImage& bitmap);

  // The fast paths unless changed; the reference paths give the same pictures, messages and
  // stream positions, more slowly (for comparing the two). Readers on different threads may use
  // different paths at the same time.
  void SetDecodePath(DecodePath path) { decode_path = path; }
  DecodePath Path() const { return decode_path; }

  // The options of JpegDecoder.
  void SetTraceOutput(std::ostream* out) { trace.SetOutput(out); }
  void SetStrictJfif(bool on) { strict_jfif = on; }
  void SetAcceptStreamsWithoutJfif(bool on) { jfif_optional = on; }
  void SetScanLimit(std::uint32_t scans) { scan_limit = scans; }
  void SetProgressCallback(JpegDecoder::ProgressCallback callback, void* data) {
    progress_callback = callback;
    progress_data = data;
  }
  void SetMemoryLimit(std::uint64_t bytes) { memory_limit = bytes; }
  void SetThreads(unsigned count);
  unsigned Threads() const { return use_worker ? 2 : 1; }
  // Smaller pictures are read on one thread even with a worker; tests lower it to reach the
  // worker with small pictures.
  static constexpr std::uint64_t kWorkerMinimumPixels = std::uint64_t{1} << 20;
  void SetWorkerMinimumPixels(std::uint64_t pixels) { worker_minimum_pixels = pixels; }
  std::uint64_t MemoryLimit() const { return memory_limit; }
  std::uint64_t FrameMemoryBytes() const { return frame_memory_bytes; }
  std::uint64_t TransformedBlocks() const { return transformed_blocks; }
  bool WasCancelled() const { return cancelled; }
  // How a picture's scans are read: chosen once per read, at its first scan header, from the
  // frame, that scan, the decode path, what watches the read (a listing or a progress callback
  // must see the scans one after the other) and the threads allowed; listed in the trace.
  //  - kWholeGrid: every scan decoded in turn into blocks kept for the whole picture, which is
  //    transferred to the bitmap at the end. Any picture, any path; the only plan whose reads
  //    can be watched.
  //  - kStreamedRows: a sequential picture whose first scan holds every component once keeps
  //    one MCU row of samples and converts each row into the bitmap as soon as it is decoded.
  //  - kScansReadAhead: a progressive picture's scans are passed over to the end of the image,
  //    then every scan's units of one MCU row are decoded, transformed and converted before the
  //    next row's, with one MCU row of coefficients.
  // The last two may take the worker (SetThreads). Where a plan turns out not to fit (a second
  // scan after a streamed one, scans read ahead meeting damage or too many scans), the read
  // starts again from the stream's start on the whole grid, over the same source: an explicit
  // step, never taken for want of memory. Each plan is a PlannedRead of its own.
  enum class ReadPlan { kWholeGrid, kStreamedRows, kScansReadAhead };
  struct PlanChoice {
    ReadPlan plan = ReadPlan::kWholeGrid;
    bool with_worker = false;
  };
  // The last read's plan, as it ended (after a read again, the whole grid): a report only.
  PlanChoice Plan() const { return plan_chosen; }
  bool ScansWereReadAhead() const { return plan_chosen.plan == ReadPlan::kScansReadAhead; }
  // Picture rows, from the top, that the last read wrote into the bitmap.
  std::uint32_t RowsWritten() const { return bitmap_writer.RowsWritten(); }

  // The spectral band and the successive approximation of a progressive scan.
  struct ScanBand {
    std::uint32_t ss = 0;
    std::uint32_t se = 0;
    std::uint32_t ah = 0;
    std::uint32_t al = 0;
  };

  // Marker level, used by ReadImage.
  // Reads SOI and the JFIF APP0 segment that must open every stream.
  void ReadJfifHeader(InputByteStream& stream);
  // Called right after a 0xFF between segments: reads the marker code (skipping fill bytes) and
  // handles its segment completely, a whole scan for SOS.
  void ProcessMarker(InputByteStream& stream);

  // The frame and scan state, for the components and for inspection.
  const FrameGeometry& Geometry() const { return frame; }
  std::uint32_t ImageWidth() const { return frame.image_width; }
  std::uint32_t ImageHeight() const { return frame.image_height; }
  std::uint32_t MaxHorizontalFrequency() const { return frame.max_horizontal_frequency; }
  std::uint32_t MaxVerticalFrequency() const { return frame.max_vertical_frequency; }
  bool Progressive() const { return frame.progressive; }
  std::uint32_t ComponentCount() const { return component_count; }
  // Identifier of the index-th component in frame order (index below ComponentCount).
  std::uint32_t ComponentId(std::uint32_t index) const { return component_ids.at(index); }
  const ImageComponent& Component(std::uint32_t id) const { return components.at(id); }
  std::uint32_t McuRows() const { return frame.mcu_rows; }
  std::uint32_t McuCols() const { return frame.mcu_cols; }
  std::uint32_t McuHeight() const { return frame.McuHeight(); }
  std::uint32_t McuWidth() const { return frame.McuWidth(); }
  std::uint32_t RestartInterval() const { return tables.restart_interval; }
  std::int32_t CurrentScan() const { return current_scan; }
  std::int32_t ScanTotal() const { return scan_total; }
  bool EoiFound() const { return eoi_found; }
  bool FrameFound() const { return frame_found; }

 private:
  friend class WholeGridRead;
  friend class EarlyConvertedGridRead;
  friend class StreamedRowsRead;
  friend class ScansReadAhead;

  // Marker segments (jpeg_markers.cpp).
  // Reads one byte; false when the stream has none left, where ReadByte would raise.
  static bool TryReadByte(InputByteStream& stream, std::uint8_t& byte);
  void SkipApplicationSegment(std::uint8_t code, InputByteStream& stream);

  // Frame and scan headers (jpeg_frame_scan_headers.cpp).
  void ReadFrameHeader(InputByteStream& stream, std::uint8_t code);
  void ReadFrameComponent(InputByteStream& stream, std::uint32_t index);
  void CheckSamplingRatios() const;
  void CheckMemoryNeeds();
  void ComputeMcuGeometry();
  void PrepareImage();
  void ReadScanHeader(InputByteStream& stream);
  void ReadScanComponent(InputByteStream& stream, std::uint32_t index);
  bool IsFrameComponent(std::uint32_t id) const;
  void PrepareScanComponents(std::uint32_t ss);

  // The read plan (read_plan.cpp).
  PlanChoice ChooseReadPlan(const InputByteStream& stream) const;
  bool StartWorker();
  bool WorthAWorker() const;
  // The one place a read's plan is chosen and made, at its first scan header.
  std::unique_ptr<PlannedRead> ChoosePlan(const InputByteStream& stream);

  // Scan decoding (jpeg_scan_decoding.cpp).
  // What a scan's loop keeps from one row of units to the next.
  struct ScanPosition {
    std::uint32_t since_restart = 0;  // units since the scan's start or last restart marker
    std::int32_t next_restart = 0;    // the number the next restart marker must carry, 0 to 7
  };
  // A scan header names one to three components.
  static constexpr std::uint32_t kMostScanComponents = 3;
  // One scan's components and restart interval and where its loop stands. The scan loops take
  // it rather than reader state, so that scans read ahead can be decoded on two threads at once.
  struct ScanContext {
    std::array<ImageComponent*, kMostScanComponents> components{};
    std::uint32_t component_count = 0;
    std::uint32_t restart_interval = 0;
    ScanPosition position;
  };
  void DecodeSequentialScan(InputByteStream& stream);
  // Rows of units decoded ahead of the worker, at most, and the rows handed over at a time.
  static constexpr std::uint32_t kRowsInFlight = 8;
  static constexpr std::uint32_t kRowsPerWake = 4;
  void DecodeProgressiveScan(InputByteStream& stream, const ScanBand& band);
  // Rows of units first to end - 1 of the current progressive scan, once StartScanLoop began it.
  void DecodeProgressiveRows(ScanContext& scan, InputByteStream& stream, const ScanBand& band,
                             std::uint32_t first, std::uint32_t end);
  // The inverse DCT of this reader's path: the vectorised one where the processor has it, or
  // the scalar reference.
  InverseDctRoutine InverseDctOfPath() const;
  // What a scan loop does after each row of units: by default nothing.
  struct NoRowHook {
    void operator()(std::uint32_t) const {}
  };
  // Runs the current scan whole: each data unit goes to decode_unit(component, row, col).
  template <typename DecodeUnit, typename RowDone = NoRowHook>
  void RunScan(InputByteStream& stream, bool progressive_scan, DecodeUnit decode_unit,
               RowDone row_done = {});
  // Resets what a scan starts from: predictions, end-of-band runs, restart counting.
  void StartScanLoop(ScanContext& scan);
  // Rows of units first to end - 1 of the current scan, as RunScan would decode them.
  template <typename DecodeUnit, typename RowDone = NoRowHook>
  void RunScanPart(ScanContext& scan, InputByteStream& stream, std::uint32_t first,
                   std::uint32_t end, bool progressive_scan, DecodeUnit decode_unit,
                   RowDone row_done = {});
  // Calls visit(component, block_row, block_col) for every data unit of MCU (row, col) of the
  // current interleaved scan, or of row `row` of the current scan, in stream order.
  template <typename Visit>
  void ForEachUnitOfMcu(const ScanContext& scan, std::uint32_t row, std::uint32_t col, Visit visit);
  template <typename Visit>
  void ForEachUnitOfScanRow(std::uint32_t row, Visit visit);
  // Rows of units in the current scan, and pixel rows per row of units.
  std::uint32_t ScanRows() const;
  std::uint32_t ScanRowHeight() const;
  template <typename DecodeUnit, typename RowDone = NoRowHook>
  void RunScanRows(ScanContext& scan, InputByteStream& stream, std::uint32_t first,
                   std::uint32_t end, std::uint32_t rows, std::uint32_t cols, bool progressive_scan,
                   DecodeUnit decode_unit, RowDone row_done = {});
  bool ScanCoversFrame() const;
  // No progress callback or trace sees the read between its start and its end.
  bool Unobserved() const { return progress_callback == nullptr && !trace.HasOutput(); }
  void ResetDcPredictions(const ScanContext& scan);
  void ResetEobRuns(const ScanContext& scan);
  void ProcessRestartMarker(ScanContext& scan, InputByteStream& stream);
  void ReportProgress(std::uint32_t percent);
  void CountScans(InputByteStream& stream);

  // Image reading (jpeg_image_reading.cpp).
  PassEnd ReadImageOnce(InputByteStream& stream, BitmapImage& bitmap);
  void StartPass(BitmapImage& bitmap);
  PassEnd ReadPass(InputByteStream& stream);
  void ReadMarkers(InputByteStream& stream);
  void CheckTrailingData(InputByteStream& stream);
  PassEnd EndPassAfterFailure();
  void TransferAfterFailure();
  void ReleaseImage();

  // From the blocks to the bitmap (bitmap_transfer.cpp).
  // Every block of the grid, converted whole (the whole grid's transfer).
  void TransferWholeGrid();
  void TransferProgressiveByMcuRows();
  void PrepareProgressiveTransfer();
  bool TransferProgressiveMcuRow(std::uint32_t row);
  // Straight from the blocks; false where nothing could be written.
  bool ConvertRows(RowRange rows) { return bitmap_writer.ConvertRows(rows); }

  JpegDecoder& owner;
  JpegDecoder::ProgressCallback progress_callback = nullptr;
  void* progress_data = nullptr;
  // The tables and the restart interval the segments define.
  JpegTables tables;
  bool eoi_found = false;
  bool frame_found = false;
  DecodePath decode_path = DecodePath::kFast;
  // The verbose listing; silent unless an output is set.
  MarkerTrace trace;
  // The frame's size, sampling and MCU grid, as its header gave them.
  FrameGeometry frame;
  std::uint32_t component_count = 0;
  // Slot i belongs to component identifier i, not to the i-th component of the frame.
  ComponentSlots components;
  std::array<std::uint32_t, kComponentSlots> component_ids{};
  std::int32_t current_scan = 0;
  std::int32_t scan_total = 0;
  // The scan whose header was read last, as the marker loop decodes it.
  ScanContext active_scan;
  bool strict_jfif = false;
  // Any segment, or none, may follow SOI; the colour space is read from the segments before the
  // first scan and fixed there, so that every plan converts alike.
  bool jfif_optional = false;
  ColorSpaceMarkers color_markers;
  // Scans a read may start; 0: any number.
  std::uint32_t scan_limit = 0;
  bool cancelled = false;
  // The plan of the current read, from its first scan header to its end; what was chosen, for
  // Plan(); whether this read may leave the whole grid (not once it starts again on it); and
  // how the current pass ends.
  std::unique_ptr<PlannedRead> plan;
  PlanChoice plan_chosen;
  bool whole_grid_only = false;
  PassEnd pass_end = PassEnd::kRead;
  // The bitmap of the current read and the rows written into it.
  BitmapWriter bitmap_writer;
  std::uint64_t memory_limit = JpegDecoder::kDefaultMemoryLimit;
  // The current read's memory under that limit: the frame's buffers (frame_memory_bytes, while
  // a pass holds them) and the bytes its source keeps.
  MemoryBudget budget;
  std::uint64_t frame_memory_bytes = 0;
  std::uint64_t frame_bytes_budgeted = 0;
  std::uint64_t transformed_blocks = 0;
  // Reconstructs streamed rows while this thread decodes the next; none unless SetThreads asks,
  // and started by the first picture that is worth it, so that a decoder that only reads small
  // ones never starts a thread.
  bool use_worker = false;
  std::unique_ptr<RowWorker> worker;
  std::uint64_t worker_minimum_pixels = kWorkerMinimumPixels;
};

// The reader behind a decoder, for this tree's tests, fuzzers and benchmarks: its stream-level
// ReadImage and the frame and scan state the public class does not show.
JpegReader& ReaderOf(JpegDecoder& decoder);
const JpegReader& ReaderOf(const JpegDecoder& decoder);

}  // namespace Lumarc
