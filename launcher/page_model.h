// What the current page offers, as one who cannot see the picture needs it: the page's caption
// and where it stands among the pages, and its buttons in the keyboard's order, each with its
// name, its role, what shows of it, whether it has the keyboard focus and what it does. The
// keyboard steps through it, and each platform's accessibility bridge reads it out.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "focus_order.h"
#include "hot_region.h"

class MenuPage;

// Every hot region is drawn as a button; the role is kept so that a bridge never guesses it.
enum class RegionRole { kPushButton };

struct RegionModel {
  std::int32_t region;  // its index in the page, in the order added
  std::string name;
  RegionRole role;
  RECT visible_part;  // client pixels, right and bottom excluded
  bool focused;
  ActionCode action;
  std::int32_t parameter;  // the page GoToPage goes to; unused by the other actions
};

class PageModel {
 public:
  // A page with nothing on it, for when there is no current page.
  PageModel();
  // `page_index` counts from 0 among `page_count` pages; `client` is the main window's client
  // area; `focused_region` is the region index with the keyboard focus, or FocusOrder::kNone.
  PageModel(const MenuPage& page, std::int32_t page_index, std::int32_t page_count,
            const RECT& client, std::int32_t focused_region);

  const std::string& Caption() const { return caption_; }
  // "Page 2 of 4": the first two pages share one caption, so the position tells them apart.
  std::string Position() const;
  std::span<const RegionModel> Regions() const { return regions_; }

  // The keyboard's steps, as region indices (FocusOrder): the first region, and the one after
  // or before `region`, round from one end to the other.
  std::int32_t FirstRegion() const { return order_.First(); }
  std::int32_t RegionAfter(std::int32_t region) const { return order_.After(region); }
  std::int32_t RegionBefore(std::int32_t region) const { return order_.Before(region); }

  // Where `region` stands in Regions(); none for a region the keyboard cannot reach.
  std::optional<std::size_t> PositionOf(std::int32_t region) const;
  // The focused region's place in Regions(), if one has the focus.
  std::optional<std::size_t> FocusedPosition() const;

 private:
  std::string caption_;
  std::int32_t page_number_ = 0;  // from 1
  std::int32_t page_count_ = 0;
  FocusOrder order_;
  std::vector<RegionModel> regions_;
};
