/*
 * Picks one of two layout tables by desktop width, then builds the launcher application with its
 * three fixed pages and one help page, runs it until it quits, and tears it all down. Each page is
 * filled from its table entry: the picture is loaded first, then the caption and hot regions. The
 * help page takes its Restore or Help entry by whether the backup marker can be opened. The
 * rebuild entries repeat both the width check and the marker check on every call. Pages are
 * destroyed last to first, before the application leaves scope.
 */
#include "layouts.h"

#include <array>
#include <memory>

#include "backup_marker.h"
#include "launcher_app.h"
#include "menu_page.h"
#include "page_tables.h"
#include "runtime_file.h"
#include "start_directory.h"

namespace {

// kHelpPageIndex is 3, so there are four pages: indexes 0 to 2 are fixed and 3 is the help page.
constexpr int kPageCount = kHelpPageIndex + 1;

// Only the width chooses: 800 pixels and more take the 800 x 600 pictures, whatever the height.
constexpr LONG kLargeLayoutMinWidth = 800;

bool DesktopTakesLargeLayout() {
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  // A 1024 x 768 desktop has right edge 1024 and takes the large layout; a 640 x 480 one has 640
  // and takes the small one.
  return desktop.right >= kLargeLayoutMinWidth;
}

// The picture's checksum result is not looked at: a page whose picture fails still works.
void BuildPage(MenuPage& page, const PageSpec& entry) {
  page.LoadPicture(entry.picture.file, entry.picture.checksum);
  AddPageContent(page, entry);
}

void BuildHelpPage(MenuPage& page, const HelpPageSpec& states) {
  // This checks whether the marker opens, not whether it exists, so a locked marker shows the Help
  // state here.
  const bool backup_in_place = CanOpenForReading(kBackupMarkerFile);
  BuildPage(page, backup_in_place ? states.restore : states.help);
}

void BuildLayout(const LayoutSpec& layout, HINSTANCE instance, HINSTANCE previous_instance) {
  LauncherApp app;
  app.SetStartDirectory(StartDirectoryBuffer());
  app.SetPictureWidth(layout.picture_width);
  app.SetPictureHeight(layout.picture_height);

  std::array<std::unique_ptr<MenuPage>, kPageCount> pages;
  for (auto& page : pages) page = std::make_unique<MenuPage>();
  // fixed_pages holds exactly kHelpPageIndex entries, so each one fills the page with the same
  // index.
  for (int i = 0; i < kHelpPageIndex; ++i) BuildPage(*pages[i], layout.fixed_pages[i]);
  BuildHelpPage(*pages[kHelpPageIndex], layout.help_page);
  // The pages get their owner only now, once they are complete.
  for (auto& page : pages) app.AddPage(page.get());

  // This blocks until the application quits, and the pages stay alive for the whole run.
  app.Run(instance, previous_instance);

  // Pages last to first, then (leaving scope) the application.
  for (int i = kPageCount - 1; i >= 0; --i) pages[i].reset();
}

}  // namespace

// Regions are added in table order, which matters because Click tries the last-added region first;
// regions past the page's 64-region limit are silently dropped.
void AddPageContent(MenuPage& page, const PageSpec& entry) {
  page.SetCaption(entry.caption);
  for (const RegionSpec& region : entry.regions) {
    page.AddHotRegion(region.x, region.y, region.width, region.height, region.action,
                      region.parameter, region.command, region.name);
  }
}

void BuildLayoutForDesktop(HINSTANCE instance, HINSTANCE previous_instance) {
  if (DesktopTakesLargeLayout()) {
    BuildLargeLayout(instance, previous_instance);
  } else {
    BuildSmallLayout(instance, previous_instance);
  }
}

void BuildHelpPageForDesktop(MenuPage& page) {
  if (DesktopTakesLargeLayout()) {
    BuildHelpPageLarge(page);
  } else {
    BuildHelpPageSmall(page);
  }
}

void BuildLargeLayout(HINSTANCE instance, HINSTANCE previous_instance) {
  BuildLayout(kLargeLayout, instance, previous_instance);
}

void BuildSmallLayout(HINSTANCE instance, HINSTANCE previous_instance) {
  BuildLayout(kSmallLayout, instance, previous_instance);
}

void BuildHelpPageLarge(MenuPage& page) {
  BuildHelpPage(page, kLargeLayout.help_page);
}

void BuildHelpPageSmall(MenuPage& page) {
  BuildHelpPage(page, kSmallLayout.help_page);
}
