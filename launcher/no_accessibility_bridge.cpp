// Without Windows there is nothing to answer: SDL2, which shows the menu on Linux, has no
// bridge to AT-SPI, so no screen reader can ask.
#include "accessibility_bridge.h"

struct AccessibilityBridge::Platform {};

AccessibilityBridge::AccessibilityBridge(AccessibleMenu&) {}

AccessibilityBridge::~AccessibilityBridge() = default;

LRESULT AccessibilityBridge::AnswerGetObject(HWND window, WPARAM flags, LPARAM object_id) {
  return DefWindowProcA(window, WM_GETOBJECT, flags, object_id);
}

void AccessibilityBridge::FocusMoved(HWND, std::size_t) {}

void AccessibilityBridge::PageChanged(HWND) {}

void AccessibilityBridge::WindowDestroyed() {}
