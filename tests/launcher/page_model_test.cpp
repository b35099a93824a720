// What a screen reader is told of each page of both layouts, the help page in both its forms:
// the caption and the page's place, and the buttons in the keyboard's order with their names,
// roles, what shows of them in the client area and what they do. Then how the model follows the
// keyboard focus.
#include "page_model.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "focus_order.h"
#include "layouts.h"
#include "menu_page.h"
#include "page_tables.h"

namespace {

using enum ActionCode;

// The main window's client area: the window is the picture's size, less the 3-pixel frame and
// the 19-pixel title bar.
constexpr RECT kLargeClient{0, 0, 794, 575};
constexpr RECT kSmallClient{0, 0, 634, 455};
constexpr std::int32_t kPageCount = 4;

struct Button {
  const char* name;
  RECT visible_part;
  ActionCode action;
  std::int32_t parameter;
};

struct PageCase {
  const char* what;
  const PageSpec* page;
  RECT client;
  std::int32_t page_index;
  const char* caption;
  const char* position;
  std::vector<Button> buttons;  // in the keyboard's order
};

const std::vector<Button> kLargeHelpButtons = {
    {"Explore the disc", {36, 527, 135, 575}, ExploreStartDirectory, 0},
    {"Back to installing", {693, 527, 762, 575}, GoToPage, 1},
};
const std::vector<Button> kSmallHelpButtons = {
    {"Explore the disc", {25, 421, 124, 455}, ExploreStartDirectory, 0},
    {"Back to installing", {553, 421, 597, 455}, GoToPage, 1},
};

const PageCase kPages[] = {
    {"large welcome", &kLargeLayout.fixed_pages[0], kLargeClient, 0, "Welcome to TAVO setup",
     "Page 1 of 4",
     {{"Install the document reader", {301, 525, 370, 575}, RunProgramThenNext, 0},
      {"Next page", {426, 525, 495, 575}, NextPage, 0}}},
    {"large install", &kLargeLayout.fixed_pages[1], kLargeClient, 1, "Welcome to TAVO setup",
     "Page 2 of 4",
     {{"Install TAVO", {95, 524, 209, 575}, RunCommandLine, 0},
      {"Read the manual", {278, 524, 507, 575}, OpenDocument, 0},
      {"Help", {561, 524, 620, 575}, GoToPage, 3},
      {"Next page", {663, 524, 722, 575}, NextPage, 0}}},
    {"large farewell", &kLargeLayout.fixed_pages[2], kLargeClient, 2,
     "YOU'VE MADE THE BRIVANT CHOICE", "Page 3 of 4",
     {{"Exit", {690, 530, 749, 575}, Quit, 0}}},
    {"large help", &kLargeLayout.help_page.help, kLargeClient, 3, "Help", "Page 4 of 4",
     kLargeHelpButtons},
    {"large restore", &kLargeLayout.help_page.restore, kLargeClient, 3, "Restore", "Page 4 of 4",
     kLargeHelpButtons},
    {"small welcome", &kSmallLayout.fixed_pages[0], kSmallClient, 0, "Welcome to TAVO setup",
     "Page 1 of 4",
     {{"Install the document reader", {236, 418, 290, 455}, RunProgramThenNext, 0},
      {"Next page", {343, 418, 397, 455}, NextPage, 0}}},
    {"small install", &kSmallLayout.fixed_pages[1], kSmallClient, 1, "Welcome to TAVO setup",
     "Page 2 of 4",
     {{"Install TAVO", {74, 421, 163, 455}, RunCommandLine, 0},
      {"Read the manual", {222, 421, 406, 455}, OpenDocument, 0},
      {"Help", {450, 421, 499, 455}, GoToPage, 3},
      {"Next page", {526, 421, 575, 455}, NextPage, 0}}},
    {"small farewell", &kSmallLayout.fixed_pages[2], kSmallClient, 2,
     "YOU'VE MADE THE BRIVANT CHOICE", "Page 3 of 4",
     {{"Exit", {554, 421, 593, 455}, Quit, 0}}},
    {"small help", &kSmallLayout.help_page.help, kSmallClient, 3, "Help", "Page 4 of 4",
     kSmallHelpButtons},
    {"small restore", &kSmallLayout.help_page.restore, kSmallClient, 3, "Restore", "Page 4 of 4",
     kSmallHelpButtons},
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(PageModelTest, EveryPageOfBothLayoutsNamesItsButtonsInTheKeyboardsOrder) {
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.what);
    MenuPage page;
    AddPageContent(page, *c.page);
    const PageModel model(page, c.page_index, kPageCount, c.client, FocusOrder::kNone);

    EXPECT_EQ(model.Caption(), c.caption);
    EXPECT_EQ(model.Position(), c.position);
    EXPECT_EQ(model.FocusedPosition(), std::nullopt);
    ASSERT_EQ(model.Regions().size(), c.buttons.size());
    std::int32_t region = model.FirstRegion();
    for (std::size_t i = 0; i < c.buttons.size(); ++i) {
      const RegionModel& shown = model.Regions()[i];
      const Button& expected = c.buttons[i];
      SCOPED_TRACE(expected.name);
      EXPECT_EQ(shown.region, region) << "not where the keyboard goes next";
      EXPECT_EQ(shown.name, expected.name);
      EXPECT_EQ(shown.role, RegionRole::kPushButton);
      EXPECT_TRUE(SameRect(shown.visible_part, expected.visible_part));
      EXPECT_FALSE(shown.focused);
      EXPECT_EQ(shown.action, expected.action);
      EXPECT_EQ(shown.parameter, expected.parameter);
      region = model.RegionAfter(region);
    }
  }
}

// The install page: Tab from no focus, then round past the last button.
TEST(PageModelTest, TheFocusedButtonIsMarkedWhereverTheKeyboardLeftIt) {
  MenuPage page;
  AddPageContent(page, kLargeLayout.fixed_pages[1]);
  std::int32_t focus = FocusOrder::kNone;
  const std::optional<std::size_t> expected[] = {0, 1, 2, 3, 0};
  for (const std::optional<std::size_t>& position : expected) {
    focus = PageModel(page, 1, kPageCount, kLargeClient, focus).RegionAfter(focus);
    const PageModel model(page, 1, kPageCount, kLargeClient, focus);
    EXPECT_EQ(model.FocusedPosition(), position);
    EXPECT_EQ(model.PositionOf(focus), position);
    for (std::size_t i = 0; i < model.Regions().size(); ++i) {
      EXPECT_EQ(model.Regions()[i].focused, i == position) << "button " << i;
    }
  }
}

// A button that shows nothing in the client area cannot be clicked or reached with the keys:
// a screen reader is not offered it either, and the others keep their reading order.
TEST(PageModelTest, AButtonThatDoesNotShowIsLeftOut) {
  MenuPage page;
  page.SetCaption("Page");
  page.AddHotRegion(400, 10, 50, 30, NextPage, 0, "", "Right");
  page.AddHotRegion(10, 600, 50, 30, Quit, 0, "", "Below the client area");
  page.AddHotRegion(100, 10, 50, 30, GoToPage, 2, "", "Left");
  const PageModel model(page, 0, 1, kLargeClient, 1);

  ASSERT_EQ(model.Regions().size(), 2u);
  EXPECT_EQ(model.Regions()[0].name, "Left");
  EXPECT_EQ(model.Regions()[0].region, 2);
  EXPECT_EQ(model.Regions()[1].name, "Right");
  EXPECT_EQ(model.PositionOf(1), std::nullopt);
  EXPECT_EQ(model.FocusedPosition(), std::nullopt);
  EXPECT_EQ(model.Position(), "Page 1 of 1");
}

TEST(PageModelTest, WithoutAPageThereIsNothingToRead) {
  const PageModel model;
  EXPECT_EQ(model.Caption(), "");
  EXPECT_EQ(model.Position(), "");
  EXPECT_TRUE(model.Regions().empty());
  EXPECT_EQ(model.FirstRegion(), FocusOrder::kNone);
}

}  // namespace
