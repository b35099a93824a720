// The menu's IAccessible in its own process, on a window of the test's own with a stand-in menu:
// what it reads out, what its calls ask of the menu, and that it lets go of the menu and frees
// itself once the window has gone, whoever still holds it.
#include "accessible_page.h"

#include <windows.h>

#include <oleacc.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "accessibility_bridge.h"
#include "accessible_menu.h"
#include "focus_order.h"
#include "menu_page.h"
#include "page_model.h"

namespace {

using testing::ElementsAre;

constexpr char kWindowClass[] = "AccessiblePageTest";
constexpr SIZE kWindowSize{400, 300};

// Page 2 of 4 with three buttons added out of reading order, one of them below the window.
class StandInMenu : public AccessibleMenu {
 public:
  StandInMenu() {
    page_.SetCaption("Install");
    page_.AddHotRegion(200, 100, 50, 40, ActionCode::NextPage, 0, "", "Next page");
    page_.AddHotRegion(20, 100, 80, 40, ActionCode::RunCommandLine, 0, "setup.exe",
                       "Install TAVO");
    page_.AddHotRegion(20, 400, 80, 40, ActionCode::Quit, 0, "", "Below the window");
  }

  PageModel DescribeCurrentPage() const override {
    return PageModel(page_, 1, 4, RECT{0, 0, kWindowSize.cx, kWindowSize.cy}, focused_);
  }
  void RequestPress(std::int32_t region) override { pressed.push_back(region); }
  void FocusRegion(std::int32_t region) override { focused_ = region; }

  std::int32_t Focused() const { return focused_; }
  std::vector<std::int32_t> pressed;

 private:
  MenuPage page_;
  std::int32_t focused_ = FocusOrder::kNone;
};

LRESULT CALLBACK TestWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* bridge = reinterpret_cast<AccessibilityBridge*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (bridge && message == WM_GETOBJECT) return bridge->AnswerGetObject(window, wParam, lParam);
  if (bridge && message == WM_DESTROY) bridge->WindowDestroyed();
  return DefWindowProcA(window, message, wParam, lParam);
}

VARIANT Child(LONG id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

std::string Narrow(BSTR text) {
  std::string narrow;
  for (UINT i = 0; text && i < SysStringLen(text); ++i) narrow += static_cast<char>(text[i]);
  SysFreeString(text);
  return narrow;
}

class AccessiblePageTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = TestWindowProcedure;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = kWindowClass;
    RegisterClassA(&window_class);
    // Message-only: the unit tests run under Wine without a display, where no window can be
    // shown. Its client area is where the screen's origin is.
    window_ = CreateWindowExA(0, kWindowClass, "Install", 0, 0, 0, kWindowSize.cx,
                              kWindowSize.cy, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                              nullptr);
    ASSERT_NE(window_, nullptr) << "CreateWindowExA: error " << GetLastError();
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&bridge_));
  }

  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
    UnregisterClassA(kWindowClass, GetModuleHandleA(nullptr));
    CoUninitialize();
  }

  // As a screen reader asks for it; the caller releases it.
  IAccessible* AskForPage() {
    IAccessible* page = nullptr;
    EXPECT_EQ(AccessibleObjectFromWindow(window_, static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&page)),
              S_OK);
    return page;
  }

  StandInMenu menu_;
  AccessibilityBridge bridge_{menu_};
  HWND window_ = nullptr;
};

TEST_F(AccessiblePageTest, ThePageIsNamedAndDescribedAndItsButtonsComeInReadingOrder) {
  IAccessible* page = AskForPage();
  ASSERT_NE(page, nullptr);
  BSTR text = nullptr;
  EXPECT_EQ(page->get_accName(Child(CHILDID_SELF), &text), S_OK);
  EXPECT_EQ(Narrow(text), "Install");
  EXPECT_EQ(page->get_accDescription(Child(CHILDID_SELF), &text), S_OK);
  EXPECT_EQ(Narrow(text), "Page 2 of 4");
  VARIANT role;
  EXPECT_EQ(page->get_accRole(Child(CHILDID_SELF), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_CLIENT);

  // The button below the window shows nothing and is left out.
  LONG count = 0;
  EXPECT_EQ(page->get_accChildCount(&count), S_OK);
  ASSERT_EQ(count, 2);
  struct Expected {
    const char* name;
    RECT on_screen;  // as client pixels until offset
  };
  const Expected buttons[] = {{"Install TAVO", {21, 101, 100, 140}},
                              {"Next page", {201, 101, 250, 140}}};
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  for (LONG id = 1; id <= count; ++id) {
    RECT on_screen = buttons[id - 1].on_screen;
    OffsetRect(&on_screen, origin.x, origin.y);
    const Expected expected{buttons[id - 1].name, on_screen};
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(page->get_accName(Child(id), &text), S_OK);
    EXPECT_EQ(Narrow(text), expected.name);
    EXPECT_EQ(page->get_accRole(Child(id), &role), S_OK);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_EQ(page->get_accDefaultAction(Child(id), &text), S_OK);
    EXPECT_EQ(Narrow(text), "Press");
    LONG left = 0, top = 0, width = 0, height = 0;
    EXPECT_EQ(page->accLocation(&left, &top, &width, &height, Child(id)), S_OK);
    EXPECT_EQ(left, expected.on_screen.left);
    EXPECT_EQ(top, expected.on_screen.top);
    EXPECT_EQ(width, expected.on_screen.right - expected.on_screen.left);
    EXPECT_EQ(height, expected.on_screen.bottom - expected.on_screen.top);
    VARIANT hit;
    EXPECT_EQ(page->accHitTest(expected.on_screen.left, expected.on_screen.top, &hit), S_OK);
    EXPECT_EQ(hit.lVal, id);
  }
  VARIANT next;
  EXPECT_EQ(page->accNavigate(NAVDIR_NEXT, Child(1), &next), S_OK);
  EXPECT_EQ(next.lVal, 2);
  EXPECT_EQ(page->accNavigate(NAVDIR_NEXT, Child(2), &next), S_FALSE);
  for (const LONG stranger : {3L, -1L}) {
    EXPECT_EQ(page->get_accName(Child(stranger), &text), E_INVALIDARG) << stranger;
    EXPECT_EQ(page->accDoDefaultAction(Child(stranger)), E_INVALIDARG) << stranger;
  }
  page->Release();
}

// The child ids follow the reading order; the menu is asked with the regions' own indices.
TEST_F(AccessiblePageTest, PressAndTakeFocusReachTheMenuAsTheRegionsTheyName) {
  IAccessible* page = AskForPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->accDoDefaultAction(Child(2)), S_OK);
  EXPECT_EQ(page->accDoDefaultAction(Child(1)), S_OK);
  EXPECT_EQ(page->accDoDefaultAction(Child(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
  EXPECT_THAT(menu_.pressed, ElementsAre(0, 1));

  EXPECT_EQ(page->accSelect(SELFLAG_TAKESELECTION, Child(2)), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(menu_.Focused(), FocusOrder::kNone);
  EXPECT_EQ(page->accSelect(SELFLAG_TAKEFOCUS, Child(2)), S_OK);
  EXPECT_EQ(menu_.Focused(), 0);
  page->Release();
}

// A reader that keeps the object past the window: every call answers "not connected", nothing
// reaches the menu, and the last release frees the object.
TEST_F(AccessiblePageTest, OnceTheWindowIsGoneTheObjectAnswersNotConnectedAndIsFreed) {
  IAccessible* page = AskForPage();
  ASSERT_NE(page, nullptr);
  page->AddRef();
  DestroyWindow(window_);

  BSTR text = nullptr;
  LONG count = 0;
  VARIANT focus;
  EXPECT_EQ(page->get_accName(Child(CHILDID_SELF), &text), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(page->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(page->get_accFocus(&focus), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(page->accDoDefaultAction(Child(1)), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(page->accSelect(SELFLAG_TAKEFOCUS, Child(1)), CO_E_OBJNOTCONNECTED);
  EXPECT_TRUE(menu_.pressed.empty());
  EXPECT_EQ(menu_.Focused(), FocusOrder::kNone);

  // Two references were the reader's: nothing else still holds the object.
  EXPECT_EQ(page->Release(), 1u);
  EXPECT_EQ(page->Release(), 0u);
}

// The menu ends its bridge with the window still there (the application is destroyed first).
TEST_F(AccessiblePageTest, ABridgeThatEndsFirstCutsTheObjectOffToo) {
  StandInMenu menu;
  IAccessible* page = nullptr;
  {
    AccessibilityBridge bridge(menu);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&bridge));
    page = AskForPage();
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
  }
  ASSERT_NE(page, nullptr);
  LONG count = 0;
  EXPECT_EQ(page->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(page->Release(), 0u);
}

}  // namespace
