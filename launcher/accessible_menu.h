// What assistive technology may read from the menu and do in it, whatever the platform's bridge
// that carries the requests.
#pragma once

#include <cstdint>

#include "page_model.h"

class AccessibleMenu {
 public:
  virtual ~AccessibleMenu() = default;

  // The current page as it stands at this moment.
  virtual PageModel DescribeCurrentPage() const = 0;
  // The region's action, as Enter on it would carry it out. It runs later, from the message
  // loop: an action may wait for a program for seconds, which the asking tool must not.
  virtual void RequestPress(std::int32_t region) = 0;
  // Moves the keyboard focus to the region, as the arrow keys would, focus outline included.
  virtual void FocusRegion(std::int32_t region) = 0;
};
