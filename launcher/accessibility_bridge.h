// The seam between the menu and the platform's assistive technology. On Windows it is Microsoft
// Active Accessibility (msaa_bridge.cpp); elsewhere the menu's display has no bridge to a screen
// reader and this does nothing (no_accessibility_bridge.cpp).
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

class AccessibleMenu;

class AccessibilityBridge {
 public:
  // `menu` outlives the bridge.
  explicit AccessibilityBridge(AccessibleMenu& menu);
  ~AccessibilityBridge();
  AccessibilityBridge(const AccessibilityBridge&) = delete;
  AccessibilityBridge& operator=(const AccessibilityBridge&) = delete;

  // WM_GETOBJECT for the main window: the page's accessible object for the client area, default
  // processing for any other object.
  LRESULT AnswerGetObject(HWND window, WPARAM flags, LPARAM object_id);
  // The keyboard focus has moved to the button at `position` in the page model.
  void FocusMoved(HWND window, std::size_t position);
  // The window shows another page, or the same page rebuilt: name, description and buttons may
  // all have changed.
  void PageChanged(HWND window);
  // The window is going: what was handed out answers as disconnected from now on.
  void WindowDestroyed();

 private:
  struct Platform;
  std::unique_ptr<Platform> platform_;
};
