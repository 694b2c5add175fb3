#include "report/dialogs/propertyforms.h"

#include <cmath>

#include "platform/core/scopeguard.h"
#include "platform/data/datasource.h"
#include "report/runtime/properties.h"
#include "report/runtime/propertyaddon.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/qrdutils.h"
#include "report/designer/qrepdesigner.h"

QM_DEFINE_CLASS(TElementPropertyForm) {
  d.Field("Button3", &TElementPropertyForm::OKButton);
  d.Field("Button4", &TElementPropertyForm::CancelButton);
}

TElementPropertyForm::TElementPropertyForm(TComponent* owner, const String& name, const String& caption,
                                           int helpContext, int width, int height)
    : TForm(owner), FWorkingFont(std::make_unique<TFont>()) {
  SetName(name);
  SetCaption(caption);
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  Position = poScreenCenter;
  HelpContext = helpContext;
  SetClientWidth(width);
  SetClientHeight(height);
  OKButton = Add<TButton>(this, "Button3", width - 170, height - 33, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->SetDefault(true);
  CancelButton = Add<TButton>(this, "Button4", width - 87, height - 33, 75, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->ModalResult = mrCancel;
  CancelButton->Cancel = true;
  // OK closes the dialog only once its checks pass (a result set first would end the modal loop).
  OKButton->OnClick = [this](TObject*) {
    FValidated = !OnValidate || OnValidate();
    if (FValidated) SetModalResult(mrOk);
  };
}

bool TElementPropertyForm::Validated() {
  if (!FValidated) FValidated = !OnValidate || OnValidate();
  return FValidated;
}

bool TElementPropertyForm::Refuse(TWinControl* Field, const String& Message) {
  // A field on a hidden page shows its page first.
  for (TWinControl* p = Field ? Field->Parent() : nullptr; p; p = p->Parent())
    if (auto* sheet = DynamicAs<TTabSheet>(p); sheet && sheet->PageControl())
      sheet->PageControl()->SetActivePage(sheet);
  if (Field && Field->CanFocus()) Field->SetFocus();
  MessageDlg(Message, mtError, {mbOK}, 0);
  return false;
}

TElementPropertyForm::~TElementPropertyForm() = default;

void TElementPropertyForm::AddPenWidthEdit(TWinControl* parent, int l, int t, TEdit*& edit, TUpDown*& upDown) {
  edit = Add<TEdit>(parent, "PenWidthSpinEdit", l, t, 41, 21);
  edit->SetMaxLength(2);
  edit->SetText("1");
  edit->OnKeyPress = [](TObject*, char32_t& key) { FilterPenWidthKey(key); };
  upDown = Add<TUpDown>(parent, "PenWidthSpinEditUpDown", l + 41, t, 16, 21);
  upDown->SetMin(1);
  upDown->SetMax(32000);
  upDown->SetPosition(1);
  upDown->SetAssociate(edit);
}

TLabel* TElementPropertyForm::AddLabel(TWinControl* parent, const char* name, const String& caption, int l, int t) {
  auto* label = Add<TLabel>(parent, name, l, t, 8 * int(Length(caption)) + 8, 13);
  label->SetCaption(caption);
  return label;
}

void TElementPropertyForm::ApplyWorkingFont(TControl* Element) {
  if (!Element->Font()->SameAs(*WorkingFont())) Element->SetFont(WorkingFont());
}

void TElementPropertyForm::FontButtonClick(TObject*) {
  auto* dialog = new TFontDialog(this);
  auto freeDialog = ScopeExit([&] { dialog->Free(); });
  dialog->SetFont(WorkingFont());
  if (dialog->Execute()) WorkingFont()->Assign(dialog->Font());
}

void TElementPropertyForm::ColorButtonClick(TObject*) {
  auto* dialog = new TColorDialog(this);
  auto freeDialog = ScopeExit([&] { dialog->Free(); });
  dialog->Color = WorkingColor;
  if (dialog->Execute()) WorkingColor = dialog->Color;
}

bool RunPropertyForm(TQRepDesigner* Designer, TElementPropertyForm* Form, const std::function<void()>& Fill,
                     const std::function<void()>& Apply) {
  auto run = [&] {
    auto freeForm = ScopeExit([&] { Form->Free(); });
    TranslateForm(Form, Form->Name());
    if (Fill) Fill();
    if (Form->ShowModal() != mrOk) return false;
    // Closed with OK some other way than its button: the checks still come first.
    if (!Form->Validated()) return false;
    if (Apply) Apply();
    return true;
  };
  if (!Designer) return run();
  bool ok = false;
  Designer->EditDialog([&] { return ok = run(); });
  return ok;
}

void KeptElementWrite(TQRepDesigner* Designer, TControl* Element, const std::function<void(TControl*)>& Write) {
  if (!Designer) {
    Write(Element);
    return;
  }
  Designer->KeepWrite([Write, element = TFoundAgain<TControl>(Element)] {
    if (TControl* c = element.Get()) Write(c);
  });
}

String RuntimeText(TQRepDesigner* Designer, const String& Key) {
  String text;
  if (!Designer || !FindRuntimeMessage(Designer->RuntimeMessages(), Key, text)) text.clear();
  return text;
}

// ---------------------------------------------------------------- rotation

String FormatDegree(int Tenths) { return FloatToStr(Tenths / 10.0); }

bool ParseDegree(const String& Text, int& Tenths) {
  double degrees = 0;
  if (!TryStrToFloat(Trim(Text), degrees) || !std::isfinite(degrees)) return false;
  // Reduced before rounding so that no typed value overflows; 3600 itself stays a full turn.
  double tenths = std::fmod(degrees * 10, 36000.0);
  long long t = RoundEven(tenths);
  if (t < 0) t = (t % 3600 + 3600) % 3600;
  if (t > 3600) t = (t - 1) % 3600 + 1;
  Tenths = int(t);
  return true;
}

void StepDegreeEdit(TCustomEdit* Edit, TUDBtnType Button) {
  double degrees = 0;
  if (!TryStrToFloat(Trim(Edit->Text()), degrees) || !std::isfinite(degrees)) return;
  if (Button == btNext) {
    if (degrees + 1 <= 360) Edit->SetText(FloatToStr(degrees + 1));
  } else {
    Edit->SetText(degrees - 1 < 0 ? String("0") : FloatToStr(degrees - 1));
  }
}

char32_t LocaleDecimalSeparator() {
  const String& sep = FormatSettings().DecimalSeparator;
  if (sep.empty()) return U'.';
  const auto* b = reinterpret_cast<const unsigned char*>(sep.data());
  // The first code point of the UTF-8 text.
  if (b[0] < 0x80) return b[0];
  const int extra = b[0] >= 0xF0 ? 3 : b[0] >= 0xE0 ? 2 : 1;
  if (int(sep.size()) <= extra) return U'.';
  char32_t c = b[0] & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) c = (c << 6) | (b[i] & 0x3F);
  return c;
}

void FilterDegreeKey(char32_t& Key) {
  if (Key < 32) return;
  const char32_t decimal = LocaleDecimalSeparator();
  if (Key == U'.' || Key == U',') Key = decimal;
  if ((Key >= U'0' && Key <= U'9') || Key == decimal) return;
  Key = 0;
}

void FilterPenWidthKey(char32_t& Key) {
  if (Key < U'0' || Key > U'9') Key = 0;
}

void ApplyDegree(TCustomEdit* Edit, TControl* Element) {
  int tenths = 0;
  if (ParseDegree(Edit->Text(), tenths)) SetOrdProperty(Element, "Degree", tenths);
}

// ---------------------------------------------------------------- lists

void FillAlignmentCombo(TCustomComboBox* Combo, TAlignment Alignment) {
  if (Combo->Items()->Count() == 0)
    for (const char* item : {"Left", "Right", "Centered"}) Combo->Items()->Add(item);
  Combo->SetItemIndex(int(Alignment));
}

bool ReadAlignment(TCustomComboBox* Combo, TAlignment& Alignment) {
  int i = Combo->ItemIndex();
  if (i < 0 || i > 2) return false;
  Alignment = TAlignment(i);
  return true;
}

void FillPenStyleCombo(TCustomComboBox* Combo, const TStrings* Messages, TPenStyle Style) {
  static const char* const keys[] = {"PenStyleSolid",   "PenStyleDashed",     "PenStyleDot",        "PenStyleDashDot",
                                     "PenStyleDashDotDot", "PenStyleHiddenMark", "PenStyleInsideFrame"};
  Combo->Items()->Clear();
  for (const char* key : keys) {
    String text;
    if (!Messages || !FindRuntimeMessage(Messages, key, text)) text.clear();
    Combo->Items()->Add(text);
  }
  Combo->SetItemIndex(int(Style) >= 0 && int(Style) <= 6 ? int(Style) : -1);
}

bool ReadPenStyle(TCustomComboBox* Combo, TPenStyle& Style) {
  int i = Combo->ItemIndex();
  if (i < 0 || i > 6) return false;
  Style = TPenStyle(i);
  return true;
}

void FillDataSetCombo(TQRepDesigner* Designer, TCustomComboBox* Combo, TList* Sources, TDataSet* Selected) {
  Combo->Items()->Clear();
  for (int i = 0; i < Sources->Count(); ++i) {
    TDataSet* ds = static_cast<TDataSource*>(Sources->Get(i))->DataSet();
    const String name = ds ? ds->Name() : String();
    const String shown = Designer ? Designer->DatasetDisplayLabels()->Values(name) : String();
    Combo->Items()->Add(shown.empty() ? name : shown);
    if (ds && ds == Selected) Combo->SetItemIndex(i);
  }
}

TDataSet* SelectedDataSet(TCustomComboBox* Combo, TList* Sources) {
  const int i = Combo->ItemIndex();
  if (i < 0 || i >= Sources->Count()) return nullptr;
  auto* source = static_cast<TDataSource*>(Sources->Get(i));
  return source ? source->DataSet() : nullptr;
}

// ---------------------------------------------------------------- element flags

bool ElementFlag(TQRepDesigner* Designer, TComponent* Element, const String& Flag) {
  return Designer && Element && Designer->PropertyAddons()->GetBool(Element, Flag);
}

void SetElementFlag(TQRepDesigner* Designer, TComponent* Element, const String& Flag, bool Value) {
  if (Designer && Element) Designer->PropertyAddons()->SetBool(Element, Flag, Value);
}
