// Microsoft Active Accessibility for the menu: the main window hands screen readers one
// AccessiblePage for its client area, and tells them through WinEvents when the focus moves
// and when the page changes.
#include "accessibility_bridge.h"

#include <windows.h>

#include <objbase.h>
#include <oleacc.h>

#include "accessible_page.h"

struct AccessibilityBridge::Platform {
  explicit Platform(AccessibleMenu& menu) : menu(menu) {}

  AccessibleMenu& menu;
  // Calls from other processes must reach the object on the window's own thread, through its
  // message loop: the thread is a single-threaded apartment.
  bool com_initialized = false;
  // One reference, the bridge's; made at the first request and kept until the window goes.
  AccessiblePage* page = nullptr;
};

AccessibilityBridge::AccessibilityBridge(AccessibleMenu& menu)
    : platform_(std::make_unique<Platform>(menu)) {
  platform_->com_initialized =
      SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
}

AccessibilityBridge::~AccessibilityBridge() {
  WindowDestroyed();
  if (platform_->com_initialized) CoUninitialize();
}

LRESULT AccessibilityBridge::AnswerGetObject(HWND window, WPARAM flags, LPARAM object_id) {
  // The id is a 32-bit value; 64-bit Windows may pass it without sign extension.
  if (static_cast<LONG>(static_cast<DWORD>(object_id)) != OBJID_CLIENT) {
    return DefWindowProcA(window, WM_GETOBJECT, flags, object_id);
  }
  if (!platform_->page) platform_->page = new AccessiblePage(platform_->menu, window);
  return LresultFromObject(__uuidof(IAccessible), flags, platform_->page);
}

void AccessibilityBridge::FocusMoved(HWND window, std::size_t position) {
  NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT,
                 AccessiblePage::ChildIdOf(position));
}

// The caption is the client's name and "Page N of M" its description; the buttons are its
// children, so their set is announced as reordered.
void AccessibilityBridge::PageChanged(HWND window) {
  NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, window, OBJID_CLIENT, CHILDID_SELF);
  NotifyWinEvent(EVENT_OBJECT_REORDER, window, OBJID_CLIENT, CHILDID_SELF);
}

// Clients in other processes may hold the object for as long as they like: it is cut off from
// the menu and from their proxies here, and freed when the last reference goes.
void AccessibilityBridge::WindowDestroyed() {
  AccessiblePage* page = platform_->page;
  if (!page) return;
  platform_->page = nullptr;
  page->Disconnect();
  CoDisconnectObject(page, 0);
  page->Release();
}
