// A press asked for by assistive technology reaches the menu as a message posted to its main
// window and runs from the message loop, as Enter would. One asked for on a page that has gone
// meanwhile must not press whatever button now has that index.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "launcher_app.h"
#include "menu_run.h"
#include "sample_disc.h"

namespace {

constexpr char kWelcome[] = "Welcome to TAVO setup";

struct Press {
  const char* what;
  std::int32_t page;
  std::int32_t region;
  const char* title_after;
};

// Region indices in the order added: page 0's Next is 1, page 1's Help is 2, page 3's way back
// is 1.
const Press kPresses[] = {
    {"Next on the welcome page", 0, 1, kWelcome},
    {"Help on the install page", 1, 2, "Help"},
    // On the help page, region 1 would go back to the install page.
    {"a press meant for the install page", 1, 1, "Help"},
    {"a region the page does not have", 3, 7, "Help"},
    {"a negative region", 3, -1, "Help"},
    {"back from the help page", 3, 1, kWelcome},
};

TEST(MenuPressRequestTest, APostedPressActsOnlyOnThePageItWasMeantFor) {
  MenuRun run({1024, 768});
  CopySampleDisc(run.StartDirectory());
  std::vector<std::string> titles;
  for (const Press& press : kPresses) {
    run.Then([&] {
      PostMessageA(run.MainWindow().value().handle, LauncherApp::kPressRegionMessage,
                   static_cast<WPARAM>(press.page), static_cast<LPARAM>(press.region));
    });
    run.Then([&] { titles.push_back(run.Title()); });
  }
  run.Start();
  ASSERT_EQ(titles.size(), std::size(kPresses));
  for (std::size_t i = 0; i < titles.size(); ++i) {
    EXPECT_EQ(titles[i], kPresses[i].title_after) << kPresses[i].what;
  }
}

}  // namespace
