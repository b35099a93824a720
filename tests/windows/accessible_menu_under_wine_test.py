"""The cross-built launcher.exe read by a screen reader's means, under Wine: a separate program,
accessible_menu_probe.exe, gets the main window's IAccessible with AccessibleObjectFromWindow, as
a screen reader does, and reads the page and its buttons or presses and focuses them.

Each walk checks the page's name and description, the number, order, names, roles and screen
locations of its buttons (the hot regions as they show in the client area), the focus that Tab
moves, presses that turn the page through accDoDefaultAction, the WinEvents that announce a
moved focus and a changed page, and what the object answers once the menu has gone. CTest passes the paths: LUMARC_WINE_RUNNER, LUMARC_WINE_PREFIX,
LUMARC_LAUNCHER_EXE, LUMARC_ACCESSIBLE_PROBE_EXE and LUMARC_DISC.
"""

import os
import shutil
import sys
import tempfile
import unittest
from dataclasses import dataclass

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "desktop"))

from menu_pages import CLIENT_OFFSET, FAREWELL, LARGE, SMALL, WELCOME  # noqa: E402
from wine_desktop import WineDesktop, wait_until  # noqa: E402

RUNNER = os.environ.get("LUMARC_WINE_RUNNER", "")
PREFIX = os.environ.get("LUMARC_WINE_PREFIX", "")
LAUNCHER = os.environ.get("LUMARC_LAUNCHER_EXE", "")
PROBE = os.environ.get("LUMARC_ACCESSIBLE_PROBE_EXE", "")
DISC = os.environ.get("LUMARC_DISC", "")

STARTUP_TIMEOUT = 90
STEP_TIMEOUT = 20

ROLE_SYSTEM_CLIENT = 0x0A
ROLE_SYSTEM_PUSHBUTTON = 0x2B
STATE_SYSTEM_FOCUSED = 0x4
STATE_SYSTEM_FOCUSABLE = 0x100000
BACKUP_MARKER = "brivant.res"


@dataclass
class Button:
    name: str
    visible: tuple  # (left, top, right, bottom) in client pixels, right and bottom excluded


@dataclass
class Page:
    name: str
    description: str
    buttons: list


def pages_of(layout_name, help_name):
    """The four pages as a screen reader should find them on one layout."""
    large = layout_name == "large"

    def rect(large_rect, small_rect):
        return large_rect if large else small_rect
    return [
        Page(WELCOME, "Page 1 of 4", [
            Button("Install the document reader",
                   rect((301, 525, 370, 575), (236, 418, 290, 455))),
            Button("Next page", rect((426, 525, 495, 575), (343, 418, 397, 455)))]),
        Page(WELCOME, "Page 2 of 4", [
            Button("Install TAVO", rect((95, 524, 209, 575), (74, 421, 163, 455))),
            Button("Read the manual", rect((278, 524, 507, 575), (222, 421, 406, 455))),
            Button("Help", rect((561, 524, 620, 575), (450, 421, 499, 455))),
            Button("Next page", rect((663, 524, 722, 575), (526, 421, 575, 455)))]),
        Page(FAREWELL, "Page 3 of 4", [
            Button("Exit", rect((690, 530, 749, 575), (554, 421, 593, 455)))]),
        Page(help_name, "Page 4 of 4", [
            Button("Explore the disc", rect((36, 527, 135, 575), (25, 421, 124, 455))),
            Button("Back to installing", rect((693, 527, 762, 575), (553, 421, 597, 455)))]),
    ]


@dataclass
class Reading:
    """One `accessible_menu_probe read`: the page's fields and one tuple per button."""
    name: str
    description: str
    role: int
    state: int
    focus: str
    buttons: list  # (id, name, role, state, (left, top, width, height), default action)


def parse_reading(text):
    lines = [line.split("\t") for line in text.splitlines() if line]
    kind, name, description, role, state, focus = lines[0]
    assert kind == "page", text
    buttons = []
    for kind, child, button_name, button_role, button_state, *location, action in lines[1:]:
        assert kind == "button", text
        buttons.append((int(child), button_name, int(button_role), int(button_state, 16),
                        tuple(int(value) for value in location), action))
    return Reading(name, description, int(role), int(state, 16), focus, buttons)


@unittest.skipUnless(RUNNER and PREFIX and LAUNCHER and PROBE and DISC,
                     "run through CTest, which passes the paths")
class AccessibleMenuUnderWineTest(unittest.TestCase):

    def probe(self, desktop, *args):
        result = desktop.run(PROBE, *args)
        if result.returncode != 0:
            self.fail(f"accessible_menu_probe {' '.join(args)}: exit {result.returncode}: "
                      f"{result.stderr.decode(errors='replace')}")
        return result.stdout.decode()

    def read(self, desktop):
        return parse_reading(self.probe(desktop, "read"))

    def read_until(self, desktop, predicate, what):
        """The first reading that satisfies predicate; fails with the last one after a while.
        A press runs from the menu's message loop, after the probe's call has returned."""
        last = []

        def satisfied():
            last[:] = [self.read(desktop)]
            return predicate(last[0])
        try:
            wait_until(satisfied, STEP_TIMEOUT, interval=0.2)
        except TimeoutError:
            self.fail(f"never {what}; last read {last[0] if last else None}")
        return last[0]

    def assert_page(self, reading, page, client_origin):
        self.assertEqual((reading.name, reading.description), (page.name, page.description))
        self.assertEqual(reading.role, ROLE_SYSTEM_CLIENT)
        expected = []
        for child, button in enumerate(page.buttons, start=1):
            left, top, right, bottom = button.visible
            location = (client_origin[0] + left, client_origin[1] + top, right - left,
                        bottom - top)
            expected.append((child, button.name, ROLE_SYSTEM_PUSHBUTTON, location, "Press"))
        shown = [(child, name, role, location, action)
                 for child, name, role, _, location, action in reading.buttons]
        self.assertEqual(shown, expected)
        for child, _, _, state, _, _ in reading.buttons:
            self.assertTrue(state & STATE_SYSTEM_FOCUSABLE, f"button {child} not focusable")

    def assert_focus_on(self, reading, child):
        self.assertEqual(reading.focus, str(child))
        focused = [button[0] for button in reading.buttons if button[3] & STATE_SYSTEM_FOCUSED]
        self.assertEqual(focused, [child])
        self.assertFalse(reading.state & STATE_SYSTEM_FOCUSED, "the page keeps the focus too")

    def walk(self, layout, layout_name, backup_in_place):
        pages = pages_of(layout_name, "Restore" if backup_in_place else "Help")
        with WineDesktop(RUNNER, PREFIX, *layout.screen) as desktop:
            marker = os.path.join(desktop.system_drive, BACKUP_MARKER)
            if backup_in_place:
                with open(marker, "w") as file:
                    file.write("\r\n")
            folder = tempfile.TemporaryDirectory()
            try:
                disc = os.path.join(folder.name, "disc")
                shutil.copytree(DISC, disc)
                menu = desktop.start(LAUNCHER, cwd=disc)
                self.walk_pages(desktop, menu, layout, pages)
            finally:
                folder.cleanup()
                if os.path.exists(marker):
                    os.remove(marker)

    def walk_pages(self, desktop, menu, layout, pages):
        session = desktop.session
        main = session.find_window(f"^{WELCOME}$", STARTUP_TIMEOUT)
        x, y, _, _ = session.window_geometry(main)
        origin = (x + CLIENT_OFFSET[0], y + CLIENT_OFFSET[1])
        welcome, install, farewell, help_page = pages

        reading = self.read(desktop)
        self.assert_page(reading, welcome, origin)
        self.assertFalse([b for b in reading.buttons if b[3] & STATE_SYSTEM_FOCUSED],
                         "a button has the focus before any key")

        # Wine gives keys to its active window: a click off the buttons makes it the main one.
        session.click(origin[0] + 10, origin[1] + 10)
        session.key("Tab")
        reading = self.read_until(desktop, lambda r: r.focus == "1", "focused button 1 on Tab")
        self.assert_focus_on(reading, 1)

        # Pressed while the keyboard is in use, the page turns as with Enter: the new page's
        # first button takes the focus. A screen reader hears of both.
        self.assertEqual(self.probe(desktop, "events", "press", "2").splitlines(),
                         ["name", "description", "reorder", "focus 1"])
        reading = self.read_until(desktop, lambda r: r.description == install.description,
                                  "turned to the install page")
        self.assert_page(reading, install, origin)
        self.assert_focus_on(reading, 1)

        self.assertEqual(self.probe(desktop, "events", "focus", "3").splitlines(), ["focus 3"])
        reading = self.read_until(desktop, lambda r: r.focus == "3", "focused Help")
        self.assert_focus_on(reading, 3)
        session.key("Return")
        reading = self.read_until(desktop, lambda r: r.description == help_page.description,
                                  "went to the help page on Enter")
        self.assert_page(reading, help_page, origin)

        self.probe(desktop, "press", "2")
        self.read_until(desktop, lambda r: r.description == install.description,
                        "went back to the install page")
        self.probe(desktop, "press", "4")
        reading = self.read_until(desktop, lambda r: r.description == farewell.description,
                                  "turned to the last page")
        self.assert_page(reading, farewell, origin)

        # Exit ends the menu; the object the probe still holds is cut off, not left dangling.
        # Which error comes back depends on whether the menu's process has ended yet (the
        # object's own CO_E_OBJNOTCONNECTED is pinned in-process by accessible_page_test).
        answer = self.probe(desktop, "press-until-gone", "1").strip()
        self.assertGreaterEqual(int(answer, 16), 0x80000000,
                                f"the gone menu's object answered {answer}")
        self.assertEqual(menu.wait(timeout=STEP_TIMEOUT), 1)

    def test_a_screen_reader_walks_the_large_layout(self):
        self.walk(LARGE, "large", backup_in_place=False)

    def test_a_screen_reader_walks_the_small_layout_with_a_backup_in_place(self):
        self.walk(SMALL, "small", backup_in_place=True)


if __name__ == "__main__":
    unittest.main()
