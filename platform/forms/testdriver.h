#pragma once
// Drives windows without a person: answers message boxes, input boxes, file dialogs and modal
// forms from a script, records everything shown, and clicks, types and picks like a user.

#include <deque>
#include <functional>
#include <optional>

#include "platform/forms/dialogs.h"

struct TPrintDialogData;  // printers.h

struct TShownDialog {
  TDialogKind Kind = dkMessage;
  String Caption;
  String Text;
  TMsgDlgType Type = mtCustom;
  TMsgDlgButtons Buttons;
  String FormName;  // modal forms
  String Filter, InitialDir;  // file dialogs
  int FilterIndex = 0;        // the file type a file dialog offered chosen (1-based)
  int Result = mrNone;
  bool Answered = false;
};

// Installs itself as the dialog hook for its lifetime (restoring the previous one after).
class TUiScript {
public:
  TUiScript();
  ~TUiScript();
  TUiScript(const TUiScript&) = delete;
  TUiScript& operator=(const TUiScript&) = delete;

  // The next message box (whose text contains `containing`, when given) answers `result`.
  // Boxes with only an OK button need no answer.
  TUiScript& AnswerMessage(int result, const String& containing = "");
  TUiScript& AnswerInput(const String& value);
  TUiScript& CancelInput();
  // The next modal showing of the form named formName (or of that class) runs act, which may
  // click its buttons or set its ModalResult; a form left without a result returns mrCancel.
  TUiScript& AnswerModal(const String& formName, std::function<void(TCustomForm&)> act);
  // The next file dialog gives path, with the file type filterIndex (1-based) chosen when given.
  TUiScript& AnswerFile(const String& path, int filterIndex = 0);
  TUiScript& CancelFile();
  TUiScript& AnswerColor(TColor c);
  TUiScript& AnswerFont(const String& name, int size);
  TUiScript& AnswerPopup(const String& itemNameOrCaption);
  // The next print dialog: act sees what it offers and fills in the choice; OK unless cancelled.
  TUiScript& AnswerPrint(std::function<void(TPrintDialogData&)> act);
  TUiScript& CancelPrint();

  const std::vector<TShownDialog>& Shown() const { return shown_; }
  // The last request shown; raises EInvalidOperation when none was, so a test reads no garbage.
  const TShownDialog& LastShown() const;
  // The texts of the message boxes shown, in order.
  std::vector<String> Messages() const;
  String LastMessage() const;
  // Requests that came without a scripted answer (boxes with choices, modal forms, dialogs).
  int UnansweredCount() const;
  // Answers queued but never used.
  int PendingAnswers() const { return int(answers_.size()); }

private:
  struct Answer {
    TDialogKind Kind;
    int Result = mrNone;
    String Value;
    String Match;
    std::function<void(TCustomForm&)> Act;
    std::function<void(TPrintDialogData&)> PrintAct;
    int FilterIndex = 0;
  };
  void handle(TDialogRequest& r);
  std::deque<Answer> answers_;
  std::vector<TShownDialog> shown_;
  THookRegistration registration_;
};

// Presses and releases the left button in the middle of c. Raises EInvalidOperation when c is
// not showing or not enabled, as a person could not click it either.
void ClickControl(TControl* c);
void DoubleClickControl(TControl* c);
// Presses (down) or releases the left button at a point of the screen, afterMs after the
// driver's previous mouse event, as the window system reports it: the window showing there
// (the active one when it covers the point) gets it, and the toolkit makes a second press at
// the same spot within the double-click time a double click, as for a person's hand.
void MouseButtonAt(TPoint screen, bool down, unsigned afterMs);
// One mouse event at a point of the screen, afterMs after the driver's previous one, through the
// window system's path (the toolkit makes double clicks of quick presses, a held button's
// window keeps getting the events), with Shift, Ctrl and Alt as given.
enum TMouseAction { maDown, maUp, maMove };
void MouseAt(TPoint screen, TMouseAction action, TMouseButton button = mbLeft, TShiftState shift = {},
             unsigned afterMs = 1);
// Moves the mouse over c to (x, y) in its client coordinates with no button held.
void HoverControl(TControl* c, int x, int y);
// Focuses c and types text into it key by key (OnKeyPress sees every character); replace
// first selects what is there.
void TypeText(TWinControl* c, const String& text, bool replace = true);
// Sends one key (VK_RETURN, VK_ESCAPE, VK_TAB, ...) to c, or to the active form's focused control.
void PressKey(TWinControl* c, uint16_t key, TShiftState shift = {});
// Picks the entry with this text (or index) in a list box, combo box or radio group as a user would.
void PickItem(TControl* list, const String& text);
void PickIndex(TControl* list, int index);
// Turns the mouse wheel over c by notches (positive: towards the user, down a list).
void ScrollWheel(TControl* c, int notches);
// Drags source onto target and drops it at (x, y) in target's client coordinates.
void DragControl(TControl* source, TControl* target, int x, int y);
// Runs a menu item as a click on it would.
void ClickMenuItem(class TMenuItem* item);
// What the window system has told the program about the window that shows c: its id there (0
// before it has one), whether it is exposed, whether the program holds it as the window with the
// keyboard, and where the program has it on the screen (the window itself, without the frame the
// window manager adds). A test in real windows compares this with the window system's own view.
struct TNativeWindowView {
  uint64_t Id = 0;
  bool Exposed = false;
  bool Focused = false;
  TRect Bounds;
};
TNativeWindowView NativeWindowView(const TControl* c);
// How many repeats of held keys the window system has delivered to the program so far, also
// those it dropped (a key's repeats reach only the window that took its first press).
uint64_t KeyRepeatsReceived();
// Checks the stored layouts under resources/layouts: every class named must be registered and
// every property must exist. A layout whose root class is registered is read into an instance
// of it (without OnCreate); otherwise only its component classes are checked, or, with
// requireRootClasses, that is a problem too. Returns one line per problem ("TfrmX.dfm: ...").
std::vector<String> CheckLayoutResources(bool requireRootClasses);
// The same for one layout text.
std::vector<String> CheckLayoutText(const String& name, const String& text, bool requireRootClass);
// Renders a form into a PNG file.
bool SaveFormImage(TCustomForm* form, const String& path);
// Whether the control's widget shows the control's own font (set on it or taken from its
// parent's widget).
bool WidgetShowsOwnFont(TControl* c);
