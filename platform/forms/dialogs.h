#pragma once
// Message boxes, input boxes and the standard file, font and colour dialogs. Every one of them
// goes through one request path that a test can answer (see AddDialogHook).

#include <functional>

#include "platform/forms/forms.h"

struct TPrintDialogData;  // printers.h

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
constexpr TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
constexpr TMsgDlgButtons mbYesNo{mbYes, mbNo};
constexpr TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
constexpr TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// The modal result of each button.
int ModalResultOf(TMsgDlgBtn b);
// "&Yes", "OK" ... as the boxes show them.
String ButtonCaption(TMsgDlgBtn b);

int MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx = 0);
int MessageDlgPos(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int x, int y);
void ShowMessage(const String& msg);
// Returns the default when cancelled.
String InputBox(const String& caption, const String& prompt, const String& defaultValue);
// True with value changed on OK; value untouched on Cancel.
bool InputQuery(const String& caption, const String& prompt, String& value);

// A replacement for MessageDlg as a whole (a translated or themed box); empty = the standard one.
using TMessageDialogProc = std::function<int(const String& msg, TMsgDlgType, TMsgDlgButtons, int helpCtx)>;
void SetMessageDialogProc(TMessageDialogProc proc);
const TMessageDialogProc& MessageDialogProc();

// ---------------------------------------------------------------- the request path

enum TDialogKind { dkMessage, dkInput, dkModalForm, dkOpenFile, dkSaveFile, dkFont, dkColor, dkPopupMenu, dkPrint };

struct TDialogRequest {
  TDialogKind Kind = dkMessage;
  String Caption;
  String Text;        // message or prompt
  TMsgDlgType Type = mtCustom;
  TMsgDlgButtons Buttons;
  String Value;       // input text, file name (several: one per line), colour as text
  TCustomForm* Form = nullptr;  // modal forms
  String Filter;      // file dialogs
  int FilterIndex = 1;
  String InitialDir;
  String DefaultExt;
  TPrintDialogData* Print = nullptr;  // the print dialog (printers.h)
  // The answer.
  int Result = mrNone;
  bool Answered = false;
};

// The hook sees every request before anything is shown. It answers by setting Result (and
// Value) and Answered; for a modal form it may act on the form and set its ModalResult.
// Hooks nest: the newest registration answers, and removing it restores the one before.
using TDialogHook = std::function<void(TDialogRequest&)>;
THookRegistration AddDialogHook(TDialogHook hook);
bool DialogHookInstalled();
// Runs a request through the hook, or shows the real box when no hook is installed.
int RunDialogRequest(TDialogRequest& r);

// ---------------------------------------------------------------- common dialogs

class TCommonDialog : public TComponent {
  QM_CLASS(TCommonDialog, TComponent)
public:
  explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
  virtual bool Execute() = 0;
  int HelpContext = 0;
  bool Ctl3D = true;
  TNotifyEvent OnShow;
  TNotifyEvent OnClose;
};

enum TOpenOption {
  ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate,
  ofAllowMultiSelect, ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt,
  ofShareAware, ofNoReadOnlyReturn, ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames,
  ofOldStyleDialog, ofNoDereferenceLinks, ofEnableIncludeNotify, ofEnableSizing
};
using TOpenOptions = TSet<TOpenOption>;
const TEnumInfo& OpenOptionEnum();

class TOpenDialog : public TCommonDialog {
  QM_CLASS(TOpenDialog, TCommonDialog)
public:
  explicit TOpenDialog(TComponent* owner);
  ~TOpenDialog() override;
  bool Execute() override;
  String Title;
  String DefaultExt;
  String FileName;
  String Filter;  // "Text|*.txt|All files|*.*"
  int FilterIndex = 1;
  String InitialDir;
  TOpenOptions Options{ofHideReadOnly, ofEnableSizing};
  TStrings* Files() const { return files_; }
  // Whether name matches the masks of the filter entry index (1-based), ignoring case.
  bool MatchesFilter(std::string_view name, int index) const;

protected:
  virtual bool IsSave() const { return false; }
  TStringList* files_;
};

class TSaveDialog : public TOpenDialog {
  QM_CLASS(TSaveDialog, TOpenDialog)
public:
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}

protected:
  bool IsSave() const override { return true; }
};

class TOpenPictureDialog : public TOpenDialog {
  QM_CLASS(TOpenPictureDialog, TOpenDialog)
public:
  explicit TOpenPictureDialog(TComponent* owner);
};

class TSavePictureDialog : public TSaveDialog {
  QM_CLASS(TSavePictureDialog, TSaveDialog)
public:
  explicit TSavePictureDialog(TComponent* owner);
};

class TFontDialog : public TCommonDialog {
  QM_CLASS(TFontDialog, TCommonDialog)
public:
  explicit TFontDialog(TComponent* owner);
  ~TFontDialog() override;
  bool Execute() override;
  TFont* Font() const { return font_; }
  void SetFont(TFont* f) { font_->Assign(f); }

private:
  TFont* font_;
};

class TColorDialog : public TCommonDialog {
  QM_CLASS(TColorDialog, TCommonDialog)
public:
  explicit TColorDialog(TComponent* owner) : TCommonDialog(owner) {}
  bool Execute() override;
  TColor Color = clBlack;
};

// Splits "text|mask|text|mask" into (text, mask) pairs.
std::vector<std::pair<String, String>> ParseFilter(std::string_view filter);
