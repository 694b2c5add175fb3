#pragma once
// Forms, the application object and the screen.

#include <exception>
#include <functional>
#include <vector>

#include "platform/forms/controls.h"

class TMainMenu;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
const TEnumInfo& FormBorderStyleEnum();
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
const TEnumInfo& PositionEnum();
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
const TEnumInfo& WindowStateEnum();
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
const TEnumInfo& BorderIconEnum();
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
const TEnumInfo& FormStyleEnum();
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateFlag { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateFlag>;

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

class TCustomForm : public TWinControl {
  QM_CLASS(TCustomForm, TWinControl)
public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;
  // Reads the form's layout (if its class has one), then fires OnCreate.
  void AfterConstruction() override;
  void BeforeDestruction() override;
  // Creates a form without reading a layout.
  static TCustomForm* CreateNew(TComponent* owner);

  void Show();
  void Hide() { SetVisible(false); }
  // Asks OnCloseQuery, then OnClose decides: hide (default), free, minimise or nothing.
  // A modal form just gets ModalResult mrCancel.
  void Close();
  // Shows the form modally and returns its ModalResult once a button or Close sets one.
  virtual int ShowModal();
  bool CloseQuery();
  // Frees the form once the current event has been handled.
  void Release();

  int ModalResult() const { return modalResult_; }
  void SetModalResult(int v);
  TFormState FormState() const { return formState_; }
  bool Active() const;
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* c);
  // Moves the focus as the Tab key does.
  void SelectNextControl(bool forward);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle v);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons v);
  TPosition Position = poDesigned;
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState v);
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle v);
  bool KeyPreview = false;
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* m);
  int PixelsPerInch = 96;
  int TextHeight = 13;
  bool Scaled = true;
  bool OldCreateOrder = false;
  bool AutoScroll = true;
  TCanvas* Canvas() const;
  // Paints the form (and its children) into a PNG file; false when it could not be written.
  bool SaveImage(const String& path);

  TRect ClientRect() const override;
  void SetClientWidth(int v) override;
  void SetClientHeight(int v) override;
  void SetVisible(bool v) override;
  void SetText(const String& s) override;
  void WndProc(TMessage& m) override;
  void Notification(TComponent* c, TOperation op) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void Loaded() override;
  void WidgetResized(int w, int h) override;
  void WidgetMoved(int x, int y) override;
  void PaintControl(TCanvas* canvas) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  // Handles Enter, Escape, Tab and arrows no control wanted; true when handled.
  virtual bool DialogKey(uint16_t key, TShiftState shift);

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  // Called by the screen when the form becomes or stops being the active form.
  virtual void Activate();
  virtual void Deactivate();

protected:
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoClose(TCloseAction& action);
  virtual void Paint();
  void ApplyBounds() override;
  void ApplyVisible() override;
  bool FillsBackground() const override { return true; }
  void placeWindow();
  void keepAboveModal();
  void adoptOwnedWindows();
  bool createNew_ = false;

private:
  friend class TScreen;
  friend void KeepStayOnTopBelowModals();
  int modalResult_ = mrNone;
  TFormState formState_;
  TWinControl* activeControl_ = nullptr;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TWindowState windowState_ = wsNormal;
  TFormStyle formStyle_ = fsNormal;
  TMainMenu* menu_ = nullptr;
  void* modalLoop_ = nullptr;
  // The modal form that was on top when this one was shown (compared, never followed).
  const TCustomForm* shownOver_ = nullptr;
  TCanvas* canvas_ = nullptr;
  bool placed_ = false;
  bool createdDone_ = false;
};

class TForm : public TCustomForm {
  QM_CLASS(TForm, TCustomForm)
public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

// ---------------------------------------------------------------- TScreen

class TScreen : public TComponent {
  QM_CLASS(TScreen, TComponent)
public:
  explicit TScreen(TComponent* owner);
  // Forms and data modules in creation order.
  int FormCount() const;
  TCustomForm* Forms(int i) const;
  int DataModuleCount() const;
  TDataModule* DataModules(int i) const;
  TCustomForm* ActiveForm() const { return activeForm_; }
  TWinControl* ActiveControl() const;
  // Changes the active form, firing OnDeactivate of the old one and OnActivate of the new.
  void SetActiveForm(TCustomForm* f);
  // The cursor shown everywhere (crDefault: each control's own).
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c);
  int PixelsPerInch() const { return 96; }
  int Width() const;
  int Height() const;
  TStrings* Fonts();
  // A visible, enabled form to activate after f goes away (most recently active first).
  TCustomForm* NextActiveCandidate(TCustomForm* except) const;
  // The forms shown modally, innermost last; message boxes count as a nullptr entry.
  const std::vector<TCustomForm*>& ModalStack() const { return modalStack_; }
  void PushModal(TCustomForm* f) { modalStack_.push_back(f); }
  void PopModal() { if (!modalStack_.empty()) modalStack_.pop_back(); }
  // Whether f takes input now: no modal window is up, f is the top one, or f was shown while
  // the top one was up (the window system keeps such a window above it, usable as well).
  bool Usable(const TCustomForm* f) const;
  void Notification(TComponent* c, TOperation op) override;

private:
  friend class TCustomForm;
  void formGone(TCustomForm* f);
  TCustomForm* activeForm_ = nullptr;
  std::vector<TCustomForm*> history_;
  std::vector<TCustomForm*> modalStack_;
  TCursor cursor_ = crDefault;
  TStringList* fonts_ = nullptr;
};

// Keeps the hourglass for the lifetime of the object and restores the previous cursor.
class TCursorGuard {
public:
  explicit TCursorGuard(TCursor c = crHourGlass);
  ~TCursorGuard();
  TCursorGuard(const TCursorGuard&) = delete;
  TCursorGuard& operator=(const TCursorGuard&) = delete;

private:
  TCursor old_;
};

// ---------------------------------------------------------------- TApplication

using TExceptionEvent = TEvent<TObject*, const Exception&>;
using TMessageEvent = TEvent<TMsg&, bool&>;

class TApplication : public TComponent {
  QM_CLASS(TApplication, TComponent)
public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  void Initialize();
  String Title() const;
  void SetTitle(const String& t);
  // Creates a form (or data module) owned by the application and assigns ref before its
  // OnCreate runs; the first form created becomes the main form.
  template <class T>
  void CreateForm(T*& ref) {
    CreateFormOf(T::StaticClass(), [&ref](TComponent* c) { ref = static_cast<T*>(c); });
  }
  TComponent* CreateFormOf(TClass cls, const std::function<void(TComponent*)>& assign = {});
  TCustomForm* MainForm() const { return mainForm_; }
  void SetMainForm(TCustomForm* f) { mainForm_ = f; }
  bool ShowMainForm = true;

  // Runs the message loop until Terminate (or the main form closes).
  void Run();
  void ProcessMessages();
  // Waits for one event and handles it.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Clears the terminated state (tests that run the loop more than once).
  void ResetTerminated() { terminated_ = false; }
  String ExeName() const;
  // The program's own help file. UseHelpFile puts another in effect for as long as its
  // registration is held: the newest one held wins, and they may end in any order.
  String HelpFile;
  THookRegistration UseHelpFile(const String& file);
  String CurrentHelpFile() const;
  // Shows the help file in effect at the section of context (its top for 0) through the help
  // viewer; where there is no file or no viewer starts, a message says so and names the file.
  // True when the viewer took it.
  bool HelpContext(int context);
  // The same at the section of a keyword (the anchor of that name).
  bool HelpKeyword(const String& keyword);
  String Hint;
  bool ShowHint = true;
  void Minimize() {}
  void Restore() {}
  void BringToFront() {}

  // Shows an exception: OnException when set, else a stop box captioned with the title;
  // EAbort is silent, and so is an exception a box has shown already. Call it inside a catch
  // block with no argument.
  void HandleException(std::exception_ptr e = std::current_exception());
  void ShowException(const Exception& e);
  // A message box with MB_* flags; returns ID* values (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7).
  int MessageBox(const String& text, const String& caption, int flags);

  TExceptionEvent OnException;
  // Sees every queued message (and mouse and key message) before it is dispatched.
  TMessageEvent OnMessage;
  TNotifyEvent OnIdle;
  // Passes m through OnMessage; true when a handler took it.
  bool FilterMessage(TMsg& m);

  void Notification(TComponent* c, TOperation op) override;

private:
  TCustomForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool running_ = false;
  THookRegistration teardownExceptions_;
  THookChain<String()> helpFiles_;
  bool showHelp(const std::function<String(const String& file)>& url);
};

// "file:///path#context-N": the help file's section for a help context (no fragment for 0).
String HelpFileUrl(const String& file, int context);
// "file:///path#keyword": the section a help keyword names (no fragment for an empty one).
String HelpFileUrl(const String& file, const String& keyword);
// Opens a help URL; true when a viewer started. By default the desktop's browser (none on an
// offscreen screen); the newest viewer added answers instead, until its registration goes.
using THelpViewer = std::function<bool(const String& url)>;
THookRegistration AddHelpViewer(THelpViewer viewer);

enum : int {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30,
  MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40, MB_DEFBUTTON2 = 0x100
};
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

extern TApplication* Application;
extern TScreen* Screen;

// The text the exception box shows: a full stop is added when the last character is above ".".
String ExceptionMessageText(const String& message);

// Whether windows are drawn without a screen (tests): no person can answer a wait there.
bool ScreenIsOffscreen();
