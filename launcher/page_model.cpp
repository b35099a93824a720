/*
 * Builds a snapshot of one page for keyboard navigation and the accessibility bridges: its
 * caption, its "Page N of M" position, and one RegionModel per region in the focus order. That
 * order is derived from the page's visible parts inside the client area. Regions absent from the
 * order get no model.
 */
#include "page_model.h"

#include <algorithm>

#include "menu_page.h"

PageModel::PageModel() : order_(std::span<const RECT>{}) {}

PageModel::PageModel(const MenuPage& page, std::int32_t page_index, std::int32_t page_count,
                     const RECT& client, std::int32_t focused_region)
    : caption_(page.Caption()),
      page_number_(page_index + 1),
      page_count_(page_count),
      order_(page.VisibleParts(client)) {
  // Models follow the focus order, not the order the regions were added.
  for (const std::int32_t region : order_.Regions()) {
    const HotRegion& hot_region = page.HotRegionAt(region);
    // focused is true only for the region equal to focused_region, so FocusOrder::kNone marks
    // none.
    regions_.push_back(RegionModel{region, hot_region.Name(), RegionRole::kPushButton,
                                   hot_region.VisiblePart(client), region == focused_region,
                                   hot_region.Action(), hot_region.Parameter()});
  }
}

std::string PageModel::Position() const {
  // The empty model has a page count of 0, so it gives an empty string rather than "Page 0 of 0".
  if (page_count_ == 0) return "";
  return "Page " + std::to_string(page_number_) + " of " + std::to_string(page_count_);
}

std::optional<std::size_t> PageModel::PositionOf(std::int32_t region) const {
  const auto found = std::find_if(regions_.begin(), regions_.end(),
                                  [&](const RegionModel& model) { return model.region == region; });
  if (found == regions_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - regions_.begin());
}

std::optional<std::size_t> PageModel::FocusedPosition() const {
  const auto found = std::find_if(regions_.begin(), regions_.end(),
                                  [](const RegionModel& model) { return model.focused; });
  if (found == regions_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - regions_.begin());
}
