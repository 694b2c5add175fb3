#pragma once
// Window messages by number: sent synchronously (Perform/SendMessage) or posted to the queue
// (PostMessage) and dispatched to the target's message handler.

#include <cstdint>

#include "platform/core/classes.h"

struct TMessage {
  uint32_t Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

// A message as the application's message hook sees it before it is dispatched.
struct TMsg {
  TComponent* Target = nullptr;
  uint32_t Message = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
};

// Anything that can receive messages (every control; other components may mix it in).
class TMessageTarget {
public:
  virtual ~TMessageTarget() = default;
  // Handles one message; unhandled numbers go to DefaultHandler.
  virtual void Dispatch(TMessage& m) { DefaultHandler(m); }
  virtual void DefaultHandler(TMessage& m) {}
};

enum : uint32_t {
  WM_NULL = 0x0000,
  WM_SIZE = 0x0005,
  WM_SETFOCUS = 0x0007,
  WM_KILLFOCUS = 0x0008,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_CANCELMODE = 0x001F,
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_TIMER = 0x0113,
  WM_HSCROLL = 0x0114,
  WM_VSCROLL = 0x0115,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_LBUTTONDBLCLK = 0x0203,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_RBUTTONDBLCLK = 0x0206,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_CUT = 0x0300,
  WM_COPY = 0x0301,
  WM_PASTE = 0x0302,
  WM_USER = 0x0400,

  // Control notifications.
  CM_BASE = 0xB000,
  CM_ACTIVATE = CM_BASE + 0,
  CM_DEACTIVATE = CM_BASE + 1,
  CM_DIALOGKEY = CM_BASE + 5,
  CM_DIALOGCHAR = CM_BASE + 6,
  CM_FOCUSCHANGED = CM_BASE + 7,
  CM_PARENTFONTCHANGED = CM_BASE + 8,
  CM_PARENTCOLORCHANGED = CM_BASE + 9,
  CM_ENABLEDCHANGED = CM_BASE + 12,
  CM_COLORCHANGED = CM_BASE + 13,
  CM_FONTCHANGED = CM_BASE + 14,
  CM_CURSORCHANGED = CM_BASE + 15,
  CM_TEXTCHANGED = CM_BASE + 18,
  CM_MOUSEENTER = CM_BASE + 19,
  CM_MOUSELEAVE = CM_BASE + 20,
  CM_VISIBLECHANGED = CM_BASE + 22,
  CM_ENTER = CM_BASE + 27,
  CM_EXIT = CM_BASE + 28,
  CM_WANTSPECIALKEY = CM_BASE + 30,
  CM_BUTTONPRESSED = CM_BASE + 35,
  CM_CANCELMODE = CM_BASE + 36,
};

// One notch of the mouse wheel in WM_MOUSEWHEEL's delta.
constexpr int WHEEL_DELTA = 120;

// Sends a message to target and returns its result (0 when target takes no messages).
intptr_t SendMessage(TComponent* target, uint32_t msg, intptr_t wparam = 0, intptr_t lparam = 0);
// Queues a message for target; it is dropped if target is freed before it is dispatched.
// May be called from any thread.
void PostMessage(TComponent* target, uint32_t msg, intptr_t wparam = 0, intptr_t lparam = 0);
// Drops the queued messages of target (a component on its way out).
void DiscardMessages(TComponent* target);
// Drops the oldest queued message of that number for target (UI thread); true when one was queued.
bool RemovePostedMessage(TComponent* target, uint32_t msg);
// Number of queued messages not yet dispatched (for tests).
int PendingMessageCount();
