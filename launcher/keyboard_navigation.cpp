// The menu without a mouse: the keyboard moves a focus over the current page's hot regions and
// clicks the one it is on. The focus is drawn as Windows draws keyboard focus, a dotted outline
// just inside the part of the region that shows.
#include <windows.h>

#include "focus_order.h"
#include "launcher_app.h"
#include "menu_page.h"

bool LauncherApp::KeyDown(WPARAM key, LPARAM flags) {
  switch (key) {
    case VK_TAB:
      MoveFocus(GetKeyState(VK_SHIFT) < 0 ? FocusStep::kBack : FocusStep::kForward);
      return true;
    case VK_RIGHT:
    case VK_DOWN:
      MoveFocus(FocusStep::kForward);
      return true;
    case VK_LEFT:
    case VK_UP:
      MoveFocus(FocusStep::kBack);
      return true;
    case VK_RETURN:
    case VK_SPACE:
      // A key held down repeats; it still clicks once, as a mouse button held down does.
      if (!(HIWORD(flags) & KF_REPEAT)) ActivateFocusedRegion();
      return true;
    default:
      return false;
  }
}

PageModel LauncherApp::CurrentPageModel() const {
  const MenuPage* page = CurrentPage();
  if (!page) return PageModel();
  return PageModel(*page, current_page_, page_count_, ClientArea(), focused_region_);
}

void LauncherApp::MoveFocus(FocusStep step) {
  const PageModel model = CurrentPageModel();
  SetFocusedRegion(step == FocusStep::kForward ? model.RegionAfter(focused_region_)
                                               : model.RegionBefore(focused_region_));
}

// Before a navigation key there is no focus, and Enter and Space do nothing.
void LauncherApp::ActivateFocusedRegion() {
  if (focused_region_ != FocusOrder::kNone) PressRegion(focused_region_);
}

// A page turned while the focus shows goes on being used from the keyboard: its first region
// takes the focus at once. Pressed by assistive technology with no focus showing, as by the
// mouse, the new page shows its picture alone.
void LauncherApp::PressRegion(std::int32_t region) {
  MenuPage* page = CurrentPage();
  if (!page) return;
  const bool focus_shown = focused_region_ != FocusOrder::kNone;
  // The action may turn or rebuild the page, which drops the focus, or destroy the window.
  page->ActivateRegion(region);
  if (focus_shown && focused_region_ == FocusOrder::kNone) {
    SetFocusedRegion(CurrentPageModel().FirstRegion());
  }
}

void LauncherApp::RequestPress(std::int32_t region) {
  PostMessageA(main_window_, kPressRegionMessage, static_cast<WPARAM>(current_page_),
               static_cast<LPARAM>(region));
}

void LauncherApp::PressPostedRegion(WPARAM page_index, LPARAM region) {
  if (page_index != static_cast<WPARAM>(current_page_)) return;
  const MenuPage* page = CurrentPage();
  if (!page || region < 0 || region >= page->HotRegionCount()) return;
  PressRegion(static_cast<std::int32_t>(region));
}

void LauncherApp::SetFocusedRegion(std::int32_t region) {
  InvalidateFocus();
  focused_region_ = region;
  InvalidateFocus();
  if (region == FocusOrder::kNone) return;
  if (const auto position = CurrentPageModel().PositionOf(region)) {
    accessibility_.FocusMoved(main_window_, *position);
  }
}

RECT LauncherApp::FocusRect() const {
  const MenuPage* page = CurrentPage();
  if (!page || focused_region_ < 0 || focused_region_ >= page->HotRegionCount()) return RECT{};
  return page->HotRegionAt(focused_region_).VisiblePart(ClientArea());
}

// Only the button is painted again: its picture, and the outline if the focus is on it.
void LauncherApp::InvalidateFocus() {
  const RECT focus = FocusRect();
  if (focus.left < focus.right) RedrawWindow(main_window_, &focus, nullptr, RDW_INVALIDATE);
}

void LauncherApp::DrawFocus(HDC dc) const {
  const RECT focus = FocusRect();
  if (focus.left < focus.right) DrawFocusRect(dc, &focus);
}

RECT LauncherApp::ClientArea() const {
  RECT client{};
  GetClientRect(main_window_, &client);
  return client;
}
