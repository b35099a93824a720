/*
 * Answers IAccessible queries about the menu window's client area by fetching a fresh PageModel
 * from the AccessibleMenu on each call, so answers follow the page as it stands. Child id
 * CHILDID_SELF stands for the page and ids 1 to n for the buttons in model.Regions() order.
 * Resolve maps a VARIANT to one of these, and the child-taking methods refuse anything else. Focus
 * changes and presses go back to the menu through FocusRegion and RequestPress. Every IAccessible
 * method checks Connected() first, and Disconnect clears menu_ and window_ once the window goes.
 * The object is reference counted and deletes itself when the count reaches zero.
 */
#include "accessible_page.h"

#include <string>

#include "accessible_menu.h"

namespace {

// Reported only for buttons, never for the page.
constexpr char kDefaultAction[] = "Press";

// Names and captions are compiled-in ANSI text, as the title bar shows them. Empty text is no
// text: the property is reported missing rather than as an empty string.
HRESULT ReturnText(const std::string& text, BSTR* out) {
  // *out is set to null before any failure, so callers never see a stale pointer.
  if (!out) return E_POINTER;
  *out = nullptr;
  if (text.empty()) return S_FALSE;
  const int length = static_cast<int>(text.size());
  // The first call passes a null buffer and only measures the wide length. The second call fills a
  // BSTR of exactly that length.
  const int wide_length = MultiByteToWideChar(CP_ACP, 0, text.data(), length, nullptr, 0);
  if (wide_length <= 0) return E_FAIL;
  *out = SysAllocStringLen(nullptr, static_cast<UINT>(wide_length));
  if (!*out) return E_OUTOFMEMORY;
  MultiByteToWideChar(CP_ACP, 0, text.data(), length, *out, wide_length);
  return S_OK;
}

// Used for properties the page never has: S_FALSE with a null string.
HRESULT ReturnNoText(BSTR* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return S_FALSE;
}

// VT_I4 carries child ids, roles and states alike.
void SetChildId(VARIANT* out, LONG id) {
  out->vt = VT_I4;
  out->lVal = id;
}

// Callers have already checked out for null.
HRESULT ReturnNoChild(VARIANT* out) {
  out->vt = VT_EMPTY;
  return S_FALSE;
}

bool Contains(const RECT& rect, POINT point) {
  // Half-open: right and bottom are outside. With left 0 and right 10, x = 10 misses.
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
         point.y < rect.bottom;
}

}  // namespace

AccessiblePage::AccessiblePage(AccessibleMenu& menu, HWND window)
    : menu_(&menu), window_(window) {}

// Clears both pointers, so objects already handed out no longer reach the menu or the window.
void AccessiblePage::Disconnect() {
  menu_ = nullptr;
  window_ = nullptr;
}

HRESULT AccessiblePage::QueryInterface(REFIID interface_id, void** object) {
  if (!object) return E_POINTER;
  // IAccessible derives from IDispatch, which derives from IUnknown, so one pointer serves all
  // three requests. The AddRef accounts for the reference the caller now holds.
  if (interface_id == __uuidof(IUnknown) || interface_id == __uuidof(IDispatch) ||
      interface_id == __uuidof(IAccessible)) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG AccessiblePage::AddRef() {
  return ++references_;
}

ULONG AccessiblePage::Release() {
  // The count is read before delete this, so no member is touched after deletion.
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT AccessiblePage::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT AccessiblePage::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT AccessiblePage::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT AccessiblePage::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                               UINT*) {
  return E_NOTIMPL;
}

std::optional<AccessiblePage::Target> AccessiblePage::Resolve(const PageModel& model,
                                                              const VARIANT& child) {
  // Only VT_I4 ids are accepted. With three buttons, id 3 resolves to buttons[2], while ids 4 and
  // -1 resolve to nothing.
  if (child.vt != VT_I4) return std::nullopt;
  if (child.lVal == CHILDID_SELF) return Target{nullptr};
  const auto buttons = model.Regions();
  if (child.lVal < 1 || static_cast<std::size_t>(child.lVal) > buttons.size()) {
    return std::nullopt;
  }
  return Target{&buttons[static_cast<std::size_t>(child.lVal) - 1]};
}

bool AccessiblePage::WindowHasFocus() const {
  return GetFocus() == window_;
}

RECT AccessiblePage::ClientOnScreen() const {
  RECT client{};
  GetClientRect(window_, &client);
  return OnScreen(client);
}

RECT AccessiblePage::OnScreen(const RECT& client_rect) const {
  POINT origin{0, 0};
  // The client origin is converted to screen coordinates and added to each edge. With the origin
  // at (100, 50), a rect (10, 10, 60, 30) becomes (110, 60, 160, 80).
  ClientToScreen(window_, &origin);
  return RECT{client_rect.left + origin.x, client_rect.top + origin.y,
              client_rect.right + origin.x, client_rect.bottom + origin.y};
}

// The buttons are focusable; the one the keyboard is on is focused while the window has the
// system's focus. The page is focused itself only while no button is.
LONG AccessiblePage::StateOf(const PageModel& model, const Target& target) const {
  // The page counts as focused exactly when FocusedPosition() is empty. Either way, it is reported
  // focused only while GetFocus() returns this window.
  const bool focused = target.button ? target.button->focused : !model.FocusedPosition();
  return STATE_SYSTEM_FOCUSABLE | (focused && WindowHasFocus() ? STATE_SYSTEM_FOCUSED : 0);
}

// Where buttons overlap, the one added last takes the mouse; so it does here.
std::optional<LONG> AccessiblePage::ButtonAt(const PageModel& model, POINT point) {
  std::optional<LONG> found;
  std::int32_t found_region = -1;
  const auto buttons = model.Regions();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    // The largest region number among the hits wins, whatever its place in the list. No hit
    // returns nullopt.
    if (Contains(buttons[i].visible_part, point) && buttons[i].region > found_region) {
      found = ChildIdOf(i);
      found_region = buttons[i].region;
    }
  }
  return found;
}

HRESULT AccessiblePage::get_accParent(IDispatch** parent) {
  if (!parent) return E_POINTER;
  *parent = nullptr;
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  // The parent is the standard accessible object the system provides for the window itself.
  return AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_WINDOW),
                                    __uuidof(IDispatch), reinterpret_cast<void**>(parent));
}

HRESULT AccessiblePage::get_accChildCount(LONG* count) {
  if (!count) return E_POINTER;
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  *count = static_cast<LONG>(menu_->DescribeCurrentPage().Regions().size());
  return S_OK;
}

// The buttons have no object of their own: the caller asks this one with their child ids.
HRESULT AccessiblePage::get_accChild(VARIANT child, IDispatch** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  const PageModel model = menu_->DescribeCurrentPage();
  const auto target = Resolve(model, child);
  // Buttons are simple elements: a valid button id yields S_FALSE with no object. The page id and
  // unknown ids yield E_INVALIDARG.
  if (!target || !target->button) return E_INVALIDARG;
  return S_FALSE;
}

HRESULT AccessiblePage::get_accName(VARIANT child, BSTR* name) {
  if (!name) return E_POINTER;
  *name = nullptr;
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  const PageModel model = menu_->DescribeCurrentPage();
  const auto target = Resolve(model, child);
  if (!target) return E_INVALIDARG;
  // The page's name is the model's caption.
  return ReturnText(target->button ? target->button->name : model.Caption(), name);
}

HRESULT AccessiblePage::get_accValue(VARIANT, BSTR* value) {
  // The connection check comes before the pointer check here, so a disconnected object reports
  // that even for a null out pointer.
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  return ReturnNoText(value);
}

HRESULT AccessiblePage::get_accDescription(VARIANT child, BSTR* description) {
  if (!description) return E_POINTER;
  *description = nullptr;
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  const PageModel model = menu_->DescribeCurrentPage();
  const auto target = Resolve(model, child);
  if (!target) return E_INVALIDARG;
  // Buttons have no description. The page's description is model.Position().
  if (target->button) return S_FALSE;
  return ReturnText(model.Position(), description);
}

HRESULT AccessiblePage::get_accRole(VARIANT child, VARIANT* role) {
  if (!role) return E_POINTER;
  VariantInit(role);
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  const PageModel model = menu_->DescribeCurrentPage();
  const auto target = Resolve(model, child);
  if (!target) return E_INVALIDARG;
  // RegionRole has the push button alone.
  SetChildId(role, target->button ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_CLIENT);
  return S_OK;
}

HRESULT AccessiblePage::get_accState(VARIANT child, VARIANT* state) {
  if (!state) return E_POINTER;
  VariantInit(state);
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  const PageModel model = menu_->DescribeCurrentPage();
  const auto target = Resolve(model, child);
  if (!target) return E_INVALIDARG;
  SetChildId(state, StateOf(model, *target));
  return S_OK;
}

HRESULT AccessiblePage::get_accHelp(VARIANT, BSTR* help) {
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  return ReturnNoText(help);
}

HRESULT AccessiblePage::get_accHelpTopic(BSTR* help_file, VARIANT, LONG* topic) {
  // topic is zeroed before the connection check, so it is never left unset.
  if (topic) *topic = 0;
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  return ReturnNoText(help_file);
}

// Tab and the arrows move the focus; no button has a key of its own.
HRESULT AccessiblePage::get_accKeyboardShortcut(VARIANT, BSTR* shortcut) {
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  return ReturnNoText(shortcut);
}

HRESULT AccessiblePage::get_accFocus(VARIANT* focused) {
  if (!focused) return E_POINTER;
  VariantInit(focused);
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  // When another window has the focus, nothing here is focused and VT_EMPTY is returned.
  if (!WindowHasFocus()) return ReturnNoChild(focused);
  const auto position = menu_->DescribeCurrentPage().FocusedPosition();
  // Focus reports the focused button's child id, or the page itself when no button is focused.
  SetChildId(focused, position ? ChildIdOf(*position) : CHILDID_SELF);
  return S_OK;
}

// Buttons are pressed, never selected.
HRESULT AccessiblePage::get_accSelection(VARIANT* selected) {
  if (!selected) return E_POINTER;
  VariantInit(selected);
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  return ReturnNoChild(selected);
}

HRESULT AccessiblePage::get_accDefaultAction(VARIANT child, BSTR* action) {
  if (!action) return E_POINTER;
  *action = nullptr;
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  const PageModel model = menu_->DescribeCurrentPage();
  const auto target = Resolve(model, child);
  if (!target) return E_INVALIDARG;
  if (!target->button) return S_FALSE;
  return ReturnText(kDefaultAction, action);
}

// Taking the focus is the only selection a button knows.
HRESULT AccessiblePage::accSelect(LONG flags, VARIANT child) {
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  const PageModel model = menu_->DescribeCurrentPage();
  const auto target = Resolve(model, child);
  // The button check comes first, so the page itself gets E_INVALIDARG even with
  // SELFLAG_TAKEFOCUS. Any other flag value, including TAKEFOCUS combined with other flags, is
  // refused.
  if (!target || !target->button) return E_INVALIDARG;
  if (flags != SELFLAG_TAKEFOCUS) return DISP_E_MEMBERNOTFOUND;
  menu_->FocusRegion(target->button->region);
  return S_OK;
}

HRESULT AccessiblePage::accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                    VARIANT child) {
  if (!left || !top || !width || !height) return E_POINTER;
  *left = *top = *width = *height = 0;
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  const PageModel model = menu_->DescribeCurrentPage();
  const auto target = Resolve(model, child);
  if (!target) return E_INVALIDARG;
  // Button rects are in client coordinates and are converted to the screen. The page reports its
  // whole client area.
  const RECT screen =
      target->button ? OnScreen(target->button->visible_part) : ClientOnScreen();
  *left = screen.left;
  *top = screen.top;
  *width = screen.right - screen.left;
  *height = screen.bottom - screen.top;
  return S_OK;
}

// Among the buttons, next and previous follow the keyboard's order, which is also the order of
// the rows and of the buttons in a row; the page leads down to its first and last button.
HRESULT AccessiblePage::accNavigate(LONG direction, VARIANT start, VARIANT* end) {
  if (!end) return E_POINTER;
  VariantInit(end);
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  const PageModel model = menu_->DescribeCurrentPage();
  const auto target = Resolve(model, start);
  if (!target) return E_INVALIDARG;
  const LONG count = static_cast<LONG>(model.Regions().size());
  // id stays 0 for directions the target does not handle, such as FIRSTCHILD from a button, and 0
  // reports no object.
  LONG id = 0;
  if (!target->button) {
    if (direction == NAVDIR_FIRSTCHILD) id = 1;
    if (direction == NAVDIR_LASTCHILD) id = count;
  } else {
    // Resolve already confirmed start is VT_I4 and in range. Right and down act as next; left and
    // up act as previous.
    const LONG from = start.lVal;
    if (direction == NAVDIR_NEXT || direction == NAVDIR_RIGHT || direction == NAVDIR_DOWN) {
      id = from + 1;
    }
    if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_LEFT || direction == NAVDIR_UP) {
      id = from - 1;
    }
  }
  // Stepping past either end gives VT_EMPTY. For example, NEXT from button 3 of 3 yields 4. A page
  // with no buttons has no first child, since 1 > 0.
  if (id < 1 || id > count) return ReturnNoChild(end);
  SetChildId(end, id);
  return S_OK;
}

HRESULT AccessiblePage::accHitTest(LONG left, LONG top, VARIANT* child) {
  if (!child) return E_POINTER;
  VariantInit(child);
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  POINT point{left, top};
  // Points outside the client area belong to no child. Points inside are converted to client
  // coordinates to match the button rects, and a point missing every button reports the page.
  if (!Contains(ClientOnScreen(), point)) return ReturnNoChild(child);
  ScreenToClient(window_, &point);
  const auto button = ButtonAt(menu_->DescribeCurrentPage(), point);
  SetChildId(child, button.value_or(CHILDID_SELF));
  return S_OK;
}

HRESULT AccessiblePage::accDoDefaultAction(VARIANT child) {
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  const PageModel model = menu_->DescribeCurrentPage();
  const auto target = Resolve(model, child);
  if (!target) return E_INVALIDARG;
  if (!target->button) return DISP_E_MEMBERNOTFOUND;
  // The press is queued through RequestPress and not run during this call.
  menu_->RequestPress(target->button->region);
  return S_OK;
}

HRESULT AccessiblePage::put_accName(VARIANT, BSTR) {
  // Names cannot be set from outside.
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT AccessiblePage::put_accValue(VARIANT, BSTR) {
  // Values cannot be set from outside.
  if (!Connected()) return CO_E_OBJNOTCONNECTED;
  return DISP_E_MEMBERNOTFOUND;
}
