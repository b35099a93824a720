// A screen reader's view of the running menu, from another process: finds the menu's main window
// (the "Install" window that has an owner), asks it for its client's IAccessible through
// AccessibleObjectFromWindow, and prints what it reads or does what it is told.
//
// Usage: accessible_menu_probe read
//          one line for the page: page, name, description, role, state, focus
//          one line per button: button, child id, name, role, state, left, top, width, height,
//          default action (fields separated by tabs; a missing text is "-", no focus "none")
//        accessible_menu_probe press ID   accDoDefaultAction on child ID
//        accessible_menu_probe focus ID   accSelect(SELFLAG_TAKEFOCUS) on child ID
//        accessible_menu_probe events press|focus ID
//          does as press or focus, then prints the WinEvents the menu raises for its client
//          in the next moments, one a line: focus ID, name, description or reorder
//        accessible_menu_probe press-until-gone ID
//          presses child ID, waits for the window to go, then asks the object it still holds
//          for its name and prints the answer's HRESULT
// Exits 0 when every call succeeded, 1 otherwise, with the failing call on standard error.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char kMenuClass[] = "Install";
constexpr DWORD kGoneTimeoutMilliseconds = 20000;
// Out-of-context events come through this program's message queue, some time after the call.
constexpr DWORD kEventWaitMilliseconds = 1500;

// The WinEvents heard: a hook's callback carries no context of its own.
std::string g_heard_events;
HWND g_watched_window = nullptr;

[[noreturn]] void Fail(const char* call, HRESULT result) {
  std::fprintf(stderr, "%s failed: 0x%08lX\n", call, static_cast<unsigned long>(result));
  std::exit(1);
}

void Check(const char* call, HRESULT result) {
  if (FAILED(result)) Fail(call, result);
}

BOOL CALLBACK KeepMainWindow(HWND window, LPARAM found) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof(name));
  if (std::string(name) == kMenuClass && GetWindow(window, GW_OWNER) && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

HWND FindMainWindow() {
  HWND found = nullptr;
  EnumWindows(KeepMainWindow, reinterpret_cast<LPARAM>(&found));
  if (!found) Fail("finding the menu's main window", E_FAIL);
  return found;
}

VARIANT Child(LONG id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// "-" for a missing text (S_FALSE or a null string).
std::string Text(BSTR text) {
  if (!text) return "-";
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length > 0 ? length - 1 : 0), '\0');
  if (length > 1) {
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
  }
  SysFreeString(text);
  return narrow;
}

std::string Name(IAccessible* page, LONG id) {
  BSTR name = nullptr;
  Check("get_accName", page->get_accName(Child(id), &name));
  return Text(name);
}

std::string Description(IAccessible* page, LONG id) {
  BSTR description = nullptr;
  Check("get_accDescription", page->get_accDescription(Child(id), &description));
  return Text(description);
}

std::string DefaultAction(IAccessible* page, LONG id) {
  BSTR action = nullptr;
  Check("get_accDefaultAction", page->get_accDefaultAction(Child(id), &action));
  return Text(action);
}

LONG IntegerProperty(const char* call, HRESULT result, const VARIANT& value) {
  Check(call, result);
  if (value.vt != VT_I4) Fail(call, E_UNEXPECTED);
  return value.lVal;
}

LONG Role(IAccessible* page, LONG id) {
  VARIANT role;
  VariantInit(&role);
  return IntegerProperty("get_accRole", page->get_accRole(Child(id), &role), role);
}

LONG State(IAccessible* page, LONG id) {
  VARIANT state;
  VariantInit(&state);
  return IntegerProperty("get_accState", page->get_accState(Child(id), &state), state);
}

std::string Focus(IAccessible* page) {
  VARIANT focus;
  VariantInit(&focus);
  Check("get_accFocus", page->get_accFocus(&focus));
  if (focus.vt == VT_I4) return std::to_string(focus.lVal);
  VariantClear(&focus);
  return "none";
}

void Read(IAccessible* page) {
  std::printf("page\t%s\t%s\t%ld\t0x%lX\t%s\n", Name(page, CHILDID_SELF).c_str(),
              Description(page, CHILDID_SELF).c_str(), Role(page, CHILDID_SELF),
              static_cast<unsigned long>(State(page, CHILDID_SELF)), Focus(page).c_str());
  LONG count = 0;
  Check("get_accChildCount", page->get_accChildCount(&count));
  for (LONG id = 1; id <= count; ++id) {
    LONG left = 0, top = 0, width = 0, height = 0;
    Check("accLocation", page->accLocation(&left, &top, &width, &height, Child(id)));
    std::printf("button\t%ld\t%s\t%ld\t0x%lX\t%ld\t%ld\t%ld\t%ld\t%s\n", id,
                Name(page, id).c_str(), Role(page, id),
                static_cast<unsigned long>(State(page, id)), left, top, width, height,
                DefaultAction(page, id).c_str());
  }
}

void PressUntilGone(IAccessible* page, HWND window, LONG id) {
  Check("accDoDefaultAction", page->accDoDefaultAction(Child(id)));
  const DWORD start = GetTickCount();
  while (IsWindow(window)) {
    if (GetTickCount() - start > kGoneTimeoutMilliseconds) Fail("waiting for the window", E_FAIL);
    Sleep(50);
  }
  BSTR name = nullptr;
  const HRESULT result = page->get_accName(Child(CHILDID_SELF), &name);
  if (name) SysFreeString(name);
  std::printf("0x%08lX\n", static_cast<unsigned long>(result));
}

void CALLBACK HearEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                        DWORD) {
  if (window != g_watched_window || object != OBJID_CLIENT) return;
  switch (event) {
    case EVENT_OBJECT_FOCUS:
      g_heard_events += "focus " + std::to_string(child) + "\n";
      break;
    case EVENT_OBJECT_NAMECHANGE:
      g_heard_events += "name\n";
      break;
    case EVENT_OBJECT_DESCRIPTIONCHANGE:
      g_heard_events += "description\n";
      break;
    case EVENT_OBJECT_REORDER:
      g_heard_events += "reorder\n";
      break;
    default:
      break;
  }
}

void PumpMessagesFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
}

void ReportEvents(IAccessible* page, HWND window, const std::string& action, LONG id) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  g_watched_window = window;
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr, HearEvent,
                      process, 0, WINEVENT_OUTOFCONTEXT);
  if (!hook) Fail("SetWinEventHook", E_FAIL);
  if (action == "press") {
    Check("accDoDefaultAction", page->accDoDefaultAction(Child(id)));
  } else {
    Check("accSelect", page->accSelect(SELFLAG_TAKEFOCUS, Child(id)));
  }
  PumpMessagesFor(kEventWaitMilliseconds);
  UnhookWinEvent(hook);
  std::fputs(g_heard_events.c_str(), stdout);
}

int Run(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  const std::string event_action = command == "events" && argc > 2 ? argv[2] : "";
  const LONG id = std::atol(argv[argc - 1]);
  const HWND window = FindMainWindow();
  IAccessible* page = nullptr;
  // The id from the header: mingw-w64's x86-64 liboleacc.a holds a jump stub for
  // IID_IAccessible, which marshalling would reject as an unknown interface.
  Check("AccessibleObjectFromWindow",
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                   __uuidof(IAccessible), reinterpret_cast<void**>(&page)));
  if (command == "read") {
    Read(page);
  } else if (command == "press") {
    Check("accDoDefaultAction", page->accDoDefaultAction(Child(id)));
  } else if (command == "focus") {
    Check("accSelect", page->accSelect(SELFLAG_TAKEFOCUS, Child(id)));
  } else if (event_action == "press" || event_action == "focus") {
    ReportEvents(page, window, event_action, id);
  } else if (command == "press-until-gone") {
    PressUntilGone(page, window, id);
  } else {
    std::fprintf(stderr, "unknown command: %s\n", command.c_str());
    page->Release();
    return 2;
  }
  page->Release();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) Fail("CoInitializeEx", E_FAIL);
  const int status = Run(argc, argv);
  std::fflush(stdout);
  CoUninitialize();
  return status;
}
