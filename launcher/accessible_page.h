// The main window's client area as Microsoft Active Accessibility shows it: the current page,
// named by its caption and described by its place among the pages ("Page 2 of 4"), whose
// children are its buttons. The buttons are simple elements, child ids 1 to n in the keyboard's
// order. Every call reads the menu afresh, so one object follows the page as it changes.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <atomic>
#include <cstddef>
#include <optional>

#include "page_model.h"

class AccessibleMenu;

class AccessiblePage final : public IAccessible {
 public:
  // Starts with one reference, the caller's. `window` is the main window, `menu` its menu.
  AccessiblePage(AccessibleMenu& menu, HWND window);
  AccessiblePage(const AccessiblePage&) = delete;
  AccessiblePage& operator=(const AccessiblePage&) = delete;

  // The window is going: from now on every call but those of IUnknown answers
  // CO_E_OBJNOTCONNECTED, and nothing of the menu or the window is touched again.
  void Disconnect();

  static LONG ChildIdOf(std::size_t position) { return static_cast<LONG>(position) + 1; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interface_id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch: no type information; clients call the IAccessible methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                   EXCEPINFO*, UINT*) override;

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* help_file, VARIANT child,
                                             LONG* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  // A child id resolved against the page: the page itself, or the button at a position.
  struct Target {
    const RegionModel* button;  // null for the page itself
  };

  ~AccessiblePage() = default;

  bool Connected() const { return menu_ != nullptr; }
  // Null when `child` is neither CHILDID_SELF nor the id of a button of `model`.
  static std::optional<Target> Resolve(const PageModel& model, const VARIANT& child);
  bool WindowHasFocus() const;
  RECT ClientOnScreen() const;
  RECT OnScreen(const RECT& client_rect) const;
  LONG StateOf(const PageModel& model, const Target& target) const;
  // The child id of the button under a client point, as the mouse would find it; none when the
  // point is on no button.
  static std::optional<LONG> ButtonAt(const PageModel& model, POINT point);

  std::atomic<ULONG> references_{1};
  AccessibleMenu* menu_;
  HWND window_;
};
