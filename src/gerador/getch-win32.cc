#include <windows.h>

#include "getch.h"

namespace gerador {

namespace {

// Keys that yield no character but a function-key code: the F keys and the
// editing and arrow keys. Modifier and lock keys are not among them.
bool yields_function_key_code(WORD virtual_key) {
  switch (virtual_key) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_CLEAR:
      return true;
    default:
      return virtual_key >= VK_F1 && virtual_key <= VK_F24;
  }
}

bool ends_wait(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) {
    return false;
  }
  return record.Event.KeyEvent.uChar.UnicodeChar != 0 ||
         yields_function_key_code(record.Event.KeyEvent.wVirtualKeyCode);
}

}  // namespace

void getch() {
  HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved_mode = 0;
  if (console == INVALID_HANDLE_VALUE || console == nullptr ||
      !GetConsoleMode(console, &saved_mode)) {
    return;
  }
  // Without processed input Ctrl+C arrives as a key instead of a break.
  const DWORD key_mode =
      saved_mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT |
                                       ENABLE_PROCESSED_INPUT);
  if (!SetConsoleMode(console, key_mode)) {
    return;
  }
  INPUT_RECORD record;
  DWORD count = 0;
  // Key releases, such as the Enter that ended the count's line, and lone
  // modifier or lock keys are passed over.
  while (ReadConsoleInputW(console, &record, 1, &count)) {
    if (count == 1 && ends_wait(record)) {
      break;
    }
  }
  SetConsoleMode(console, saved_mode);
}

}  // namespace gerador
