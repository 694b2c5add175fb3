#include "platform/forms/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

#include "platform/forms/forms_p.h"
#include "platform/forms/userfolders.h"
#include "platform/graphics/canvas_p.h"

namespace {
THookChain<void(TDialogRequest&)>& dialogHooks() {
  static auto* chain = new THookChain<void(TDialogRequest&)>;
  return *chain;
}
// The innermost registration answers.
TDialogHook hook() { return dialogHooks().Newest(); }
TMessageDialogProc& dialogProc() {
  static TMessageDialogProc p;
  return p;
}

bool formAlive(TCustomForm* f) {
  for (TComponent* r : GlobalRoots())
    if (r == f) return true;
  return false;
}

// The button Enter picks in a box: OK, then Yes, then the first one.
int defaultResult(TMsgDlgButtons b) {
  if (b.Contains(mbOK)) return mrOk;
  if (b.Contains(mbYes)) return mrYes;
  for (int i = 0; i <= mbHelp; ++i)
    if (b.Contains(TMsgDlgBtn(i))) return ModalResultOf(TMsgDlgBtn(i));
  return mrOk;
}

// Where a file dialog starts: at a file name that names its folder (the one chosen last time),
// else in InitialDir with the bare name, else in the current folder; never in the folder some
// other dialog of the program used last, where the toolkit would start for a missing folder.
String fileDialogStart(const String& initialDir, const String& fileName) {
  const String folder = ExtractFileDir(fileName);
  const bool absolute = !fileName.empty() && (fileName[0] == '/' || fileName[0] == '\\');
  if (absolute && DirectoryExists(folder)) return fileName;
  String dir = !initialDir.empty() && DirectoryExists(initialDir) ? initialDir : GetCurrentDir();
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += "/";
  return dir + (absolute ? ExtractFileName(fileName) : fileName);
}

int showRealMessage(TDialogRequest& r) {
  QMessageBox box;
  box.setWindowTitle(ToQ(r.Caption));
  box.setText(ToQ(r.Text));
  switch (r.Type) {
    case mtWarning: box.setIcon(QMessageBox::Warning); break;
    case mtError: box.setIcon(QMessageBox::Critical); break;
    case mtInformation: box.setIcon(QMessageBox::Information); break;
    case mtConfirmation: box.setIcon(QMessageBox::Question); break;
    default: box.setIcon(QMessageBox::NoIcon);
  }
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  QAbstractButton* escape = nullptr;
  for (int i = 0; i <= mbHelp; ++i) {
    auto b = TMsgDlgBtn(i);
    if (!r.Buttons.Contains(b) || b == mbHelp) continue;
    QPushButton* pb = box.addButton(ToQ(ButtonCaption(b)), QMessageBox::ActionRole);
    buttons.push_back({pb, ModalResultOf(b)});
    if (b == mbCancel || (b == mbNo && !r.Buttons.Contains(mbCancel)) || (b == mbOK && !r.Buttons.Contains(mbCancel) && !r.Buttons.Contains(mbNo)))
      escape = pb;
    if (ModalResultOf(b) == defaultResult(r.Buttons)) box.setDefaultButton(pb);
  }
  if (escape) box.setEscapeButton(escape);
  // The window manager cuts a title wider than its window: keep room for it beside the title
  // bar's buttons.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    QFont bold = box.font();
    bold.setBold(true);
    int need = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 120;
    grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
  }
  box.exec();
  for (auto& [b, res] : buttons)
    if (box.clickedButton() == b) return res;
  return mrCancel;
}

}  // namespace

int ModalResultOf(TMsgDlgBtn b) {
  static const int r[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
  return r[b];
}

String ButtonCaption(TMsgDlgBtn b) {
  static const char* c[] = {"&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help"};
  return c[b];
}

THookRegistration AddDialogHook(TDialogHook h) { return AddHook(dialogHooks(), std::move(h)); }
bool DialogHookInstalled() { return !dialogHooks().Empty(); }
void SetMessageDialogProc(TMessageDialogProc proc) { dialogProc() = std::move(proc); }
const TMessageDialogProc& MessageDialogProc() { return dialogProc(); }

int RunDialogRequest(TDialogRequest& r) {
  EnsureQtApplication();
  if (r.Kind == dkModalForm) {
    if (auto h = hook()) h(r);
    return r.Form ? r.Form->ModalResult() : r.Result;
  }
  // A box takes the activation from the active form and gives it back when it closes, so the
  // form's OnActivate runs again before the code after the box goes on.
  TCustomForm* previous = Screen ? Screen->ActiveForm() : nullptr;
  if (Screen) {
    Screen->PushModal(nullptr);
    Screen->SetActiveForm(nullptr);
    KeepStayOnTopBelowModals();
  }
  auto restore = [&] {
    if (!Screen) return;
    Screen->PopModal();
    KeepStayOnTopBelowModals();
    TCustomForm* next = previous && formAlive(previous) && previous->Visible() ? previous : Screen->NextActiveCandidate(nullptr);
    Screen->SetActiveForm(next);
  };
  try {
    if (auto h = hook()) {
      h(r);
      if (!r.Answered) {
        r.Result = r.Kind == dkMessage ? defaultResult(r.Buttons) : mrCancel;
      }
    } else if (QGuiApplication::platformName() == "offscreen") {
      // Nobody can answer: say what was asked and take the default.
      std::fprintf(stderr, "[%s] %s\n", r.Caption.c_str(), r.Text.c_str());
      r.Result = r.Kind == dkMessage ? defaultResult(r.Buttons) : mrCancel;
    } else {
      switch (r.Kind) {
        case dkMessage:
          r.Result = showRealMessage(r);
          break;
        case dkInput: {
          bool ok = false;
          QString v = QInputDialog::getText(nullptr, ToQ(r.Caption), ToQ(r.Text), QLineEdit::Normal, ToQ(r.Value), &ok);
          r.Result = ok ? mrOk : mrCancel;
          if (ok) r.Value = FromQ(v);
          break;
        }
        case dkOpenFile:
        case dkSaveFile: {
          QStringList filters;
          for (auto& [text, mask] : ParseFilter(r.Filter)) {
            QString m = ToQ(mask);
            m.replace(';', ' ');
            // A text that names its mask already ("Report (*.qr2)") shows it once.
            const QString named = " (" + ToQ(mask) + ")";
            filters << (ToQ(text).endsWith(named, Qt::CaseInsensitive) && !m.contains(' ') ? ToQ(text)
                                                                                          : ToQ(text) + " (" + m + ")");
          }
          const QString filter = filters.join(";;");
          // The type offered first is the caller's, and the one the user picks goes back to it.
          QString selected = r.FilterIndex >= 1 && r.FilterIndex <= filters.size() ? filters[r.FilterIndex - 1] : QString();
          const QString dir = ToQ(fileDialogStart(r.InitialDir, r.Value));
          // A save asks before replacing only when its options say so, once the default
          // extension is added (TOpenDialog::Execute), not here as well.
          QFileDialog dialog(nullptr, ToQ(r.Caption), dir, filter);
          dialog.setAcceptMode(r.Kind == dkOpenFile ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
          dialog.setFileMode(r.Kind == dkOpenFile ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
          dialog.setOption(QFileDialog::DontConfirmOverwrite);
          // A name typed without its extension ("Invoice") is the file with the default one.
          dialog.setDefaultSuffix(ToQ(r.DefaultExt));
          if (!selected.isEmpty()) dialog.selectNameFilter(selected);
          // Wide enough that the size, type and date of a file show whole.
          dialog.resize(std::max(dialog.width(), 760), std::max(dialog.height(), 440));
          if (auto* files = dialog.findChild<QTreeView*>())
            for (int column = 1; column < files->header()->count(); ++column)
              files->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
          QString f = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                          ? dialog.selectedFiles().first()
                          : QString();
          selected = dialog.selectedNameFilter();
          r.Result = f.isEmpty() ? mrCancel : mrOk;
          if (!f.isEmpty()) r.Value = FromQ(f);
          if (int i = int(filters.indexOf(selected)); !f.isEmpty() && i >= 0) r.FilterIndex = i + 1;
          break;
        }
        case dkColor: {
          QColor c = QColorDialog::getColor(ToQColor(TColor(StrToIntDef(r.Value, 0))));
          r.Result = c.isValid() ? mrOk : mrCancel;
          if (c.isValid()) r.Value = IntToStr(RGB(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue())));
          break;
        }
        default:
          r.Result = mrCancel;
      }
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return r.Result;
}

int MessageDlg(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) {
  if (dialogProc()) return dialogProc()(msg, type, buttons, helpCtx);
  TDialogRequest r;
  r.Kind = dkMessage;
  r.Text = msg;
  r.Type = type;
  r.Buttons = buttons;
  static const char* captions[] = {"Warning", "Error", "Information", "Confirm", ""};
  r.Caption = type == mtCustom ? (Application ? Application->Title() : String()) : String(captions[type]);
  return RunDialogRequest(r);
}

int MessageDlgPos(const String& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx, int, int) {
  return MessageDlg(msg, type, buttons, helpCtx);
}

void ShowMessage(const String& msg) { MessageDlg(msg, mtCustom, TMsgDlgButtons{mbOK}, 0); }

bool InputQuery(const String& caption, const String& prompt, String& value) {
  TDialogRequest r;
  r.Kind = dkInput;
  r.Caption = caption;
  r.Text = prompt;
  r.Value = value;
  r.Buttons = mbOKCancel;
  if (RunDialogRequest(r) != mrOk) return false;
  value = r.Value;
  return true;
}

String InputBox(const String& caption, const String& prompt, const String& defaultValue) {
  String v = defaultValue;
  return InputQuery(caption, prompt, v) ? v : defaultValue;
}

std::vector<std::pair<String, String>> ParseFilter(std::string_view filter) {
  std::vector<std::pair<String, String>> r;
  std::vector<String> parts;
  String cur;
  for (char c : filter) {
    if (c == '|') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty() || (!filter.empty() && filter.back() == '|')) parts.push_back(cur);
  for (size_t i = 0; i + 1 < parts.size(); i += 2) r.push_back({parts[i], parts[i + 1]});
  if (parts.size() % 2 == 1 && !parts.back().empty()) r.push_back({parts.back(), parts.back()});
  return r;
}

// ---------------------------------------------------------------- common dialogs

QM_DEFINE_CLASS(TCommonDialog) {
  d.Bool("Ctl3D", &TCommonDialog::Ctl3D, true);
  d.Int("HelpContext", &TCommonDialog::HelpContext, 0);
  d.Event("OnShow", &TCommonDialog::OnShow);
  d.Event("OnClose", &TCommonDialog::OnClose);
}

const TEnumInfo& OpenOptionEnum() {
  static const TEnumInfo e{"TOpenOption",
                           {"ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp",
                            "ofNoValidate", "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",
                            "ofFileMustExist", "ofCreatePrompt", "ofShareAware", "ofNoReadOnlyReturn",
                            "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames", "ofOldStyleDialog",
                            "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing"},
                           0};
  return e;
}

QM_DEFINE_CLASS(TOpenDialog) {
  d.Str("DefaultExt", &TOpenDialog::DefaultExt);
  d.Str("FileName", &TOpenDialog::FileName);
  d.Str("Filter", &TOpenDialog::Filter);
  d.Int("FilterIndex", &TOpenDialog::FilterIndex, 1);
  d.Str("InitialDir", &TOpenDialog::InitialDir);
  d.Set("Options", &TOpenDialog::Options, OpenOptionEnum(), TOpenOptions{ofHideReadOnly, ofEnableSizing}.ToInt());
  d.Str("Title", &TOpenDialog::Title);
}

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner), files_(new TStringList()) {}
TOpenDialog::~TOpenDialog() { delete files_; }

bool TOpenDialog::MatchesFilter(std::string_view name, int index) const {
  auto f = ParseFilter(Filter);
  if (f.empty()) return true;
  if (index < 1 || index > int(f.size())) index = 1;
  String masks = f[size_t(index - 1)].second;
  size_t start = 0;
  for (;;) {
    size_t semi = masks.find(';', start);
    String m = Trim(masks.substr(start, semi == String::npos ? String::npos : semi - start));
    if (!m.empty() && MatchesMask(ExtractFileName(name), m)) return true;
    if (semi == String::npos) return false;
    start = semi + 1;
  }
}

bool TOpenDialog::Execute() {
  OnShow(this);
  TDialogRequest r;
  r.Kind = IsSave() ? dkSaveFile : dkOpenFile;
  r.Caption = Title.empty() ? String(IsSave() ? "Save As" : "Open") : Title;
  r.Filter = Filter;
  r.FilterIndex = FilterIndex;
  r.InitialDir = InitialDir;
  r.DefaultExt = DefaultExt;
  r.Value = FileName;
  int res = RunDialogRequest(r);
  OnClose(this);
  if (res != mrOk || r.Value.empty()) return false;
  files_->Clear();
  files_->SetText(r.Value);
  String name = files_->Count() > 0 ? files_->Get(0) : r.Value;
  if (!DefaultExt.empty() && ExtractFileExt(name).empty()) name += "." + DefaultExt;
  FileName = name;
  FilterIndex = r.FilterIndex;
  if (Options.Contains(ofFileMustExist) && !IsSave() && !FileExists(name)) return false;
  if (IsSave() && Options.Contains(ofOverwritePrompt) && FileExists(name)) {
    if (MessageDlg(name + " already exists.\nDo you want to replace it?", mtWarning, mbYesNo, 0) != mrYes) return false;
  }
  return true;
}

String DocumentsFolder() {
  String dir = FromQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  if (!dir.empty() && DirectoryExists(dir)) return dir;
  return FromQ(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));
}

QM_DEFINE_CLASS(TSaveDialog) {}

QM_DEFINE_CLASS(TOpenPictureDialog) {}
TOpenPictureDialog::TOpenPictureDialog(TComponent* owner) : TOpenDialog(owner) { Filter = TPicture::GraphicFilter(nullptr); }

QM_DEFINE_CLASS(TSavePictureDialog) {}
TSavePictureDialog::TSavePictureDialog(TComponent* owner) : TSaveDialog(owner) { Filter = TPicture::GraphicFilter(nullptr); }

QM_DEFINE_CLASS(TFontDialog) { d.Obj<TFont>("Font", &TFontDialog::Font, &TFontDialog::SetFont); }
TFontDialog::TFontDialog(TComponent* owner) : TCommonDialog(owner), font_(new TFont()) {}
TFontDialog::~TFontDialog() { delete font_; }

bool TFontDialog::Execute() {
  TDialogRequest r;
  r.Kind = dkFont;
  r.Caption = "Font";
  r.Value = font_->Name() + "," + IntToStr(font_->Size());
  if (DialogHookInstalled() || QGuiApplication::platformName() == "offscreen") {
    if (RunDialogRequest(r) != mrOk) return false;
    // The answer: "Name,Size".
    size_t comma = r.Value.find(',');
    font_->SetName(r.Value.substr(0, comma));
    if (comma != String::npos) font_->SetSize(StrToIntDef(r.Value.substr(comma + 1), font_->Size()));
    return true;
  }
  bool ok = false;
  QFont f = QFontDialog::getFont(&ok, ToQFont(*font_, true));
  if (!ok) return false;
  font_->SetName(FromQ(f.family()));
  if (f.pointSize() > 0) font_->SetSize(f.pointSize());
  TFontStyles st;
  if (f.bold()) st.Include(fsBold);
  if (f.italic()) st.Include(fsItalic);
  if (f.underline()) st.Include(fsUnderline);
  if (f.strikeOut()) st.Include(fsStrikeOut);
  font_->SetStyle(st);
  return true;
}

QM_DEFINE_CLASS(TColorDialog) { MakeColorProp(d.Int("Color", &TColorDialog::Color)); }

bool TColorDialog::Execute() {
  TDialogRequest r;
  r.Kind = dkColor;
  r.Caption = "Color";
  r.Value = IntToStr(Color);
  if (RunDialogRequest(r) != mrOk) return false;
  Color = TColor(StrToIntDef(r.Value, Color));
  return true;
}

static TClassRegistration dialogClasses{TOpenDialog::StaticClass(), TSaveDialog::StaticClass(),
                                        TOpenPictureDialog::StaticClass(), TSavePictureDialog::StaticClass(),
                                        TFontDialog::StaticClass(), TColorDialog::StaticClass()};
