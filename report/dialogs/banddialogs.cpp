#include "report/dialogs/banddialogs.h"

#include <memory>
#include <optional>

#include "platform/core/scopeguard.h"
#include "platform/data/datasource.h"
#include "report/designer/bandreplace.h"
#include "report/designer/ctrlfactory.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designbands.h"
#include "report/designer/elementdialogs.h"
#include "report/runtime/properties.h"
#include "report/designer/qrdcontrols.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/qrdexprbuilder.h"
#include "report/engine/quillrep.h"

QM_DEFINE_CLASS(TBandFormBase) {
  d.Field("ColorCombo", &TBandFormBase::ColorCombo);
  d.Field("FrameGroupBox", &TBandFormBase::FrameGroupBox);
  d.Field("TopCheckBox", &TBandFormBase::TopCheckBox);
  d.Field("BottomCheckBox", &TBandFormBase::BottomCheckBox);
  d.Field("LeftCheckBox", &TBandFormBase::LeftCheckBox);
  d.Field("RightCheckBox", &TBandFormBase::RightCheckBox);
  d.Field("PenWidthSpinEdit", &TBandFormBase::PenWidthSpinEdit);
  d.Field("PenWidthSpinEditUpDown", &TBandFormBase::PenWidthSpinEditUpDown);
  d.Field("PenStyleComboBox", &TBandFormBase::PenStyleComboBox);
  d.Field("BitBtn7", &TBandFormBase::BitBtn7);
  d.Field("PageAtBottomCheckBox", &TBandFormBase::PageAtBottomCheckBox);
  d.Field("NewPageCheckBox", &TBandFormBase::NewPageCheckBox);
  d.Field("ColumnCheckbox", &TBandFormBase::ColumnCheckbox);
}
QM_DEFINE_CLASS(TBandPropertyForm) {}
QM_DEFINE_CLASS(TStringbandItemsForm) {}
QM_DEFINE_CLASS(TChildPropertyForm) {}
QM_DEFINE_CLASS(TSubdetailPropertyForm) {}
QM_DEFINE_CLASS(TGroupPropertyForm) {}

namespace {

String messageOr(const TStrings* Messages, const char* Key, const char* Fallback) {
  String text;
  if (Messages && FindRuntimeMessage(Messages, Key, text)) return text;
  return Fallback;
}

TWinControl* reportOf(TQRepDesigner* Designer, TQRCustomBand* Band) {
  if (Band && Band->Parent()) return Band->Parent();
  return Designer ? Designer->QReport() : nullptr;
}

// Writes through a setter that may refuse by raising; the old value stays and the apply goes on.
template <class F> void guarded(F&& write) {
  try {
    write();
  } catch (const std::exception&) {
  }
}

// Odd pages are 1, 3, 5...; even pages 2, 4, 6...; neither prints on every page.
void loadPageSteps(TQRCustomBand* Band, TCheckBox* Odd, TCheckBox* Even) {
  const int step = GetOrdProperty(Band, "PageStep");
  const int start = GetOrdProperty(Band, "StartPageNum");
  Odd->SetChecked(step == 2 && (start == 0 || start == 1));
  Even->SetChecked(step == 2 && start == 2);
}

void applyPageSteps(TQRCustomBand* Band, TCheckBox* Odd, TCheckBox* Even) {
  SetOrdProperty(Band, "StartPageNum", 0);
  SetOrdProperty(Band, "PageStep", 0);
  if (Odd->Checked()) {
    SetOrdProperty(Band, "StartPageNum", 1);
    SetOrdProperty(Band, "PageStep", 2);
  } else if (Even->Checked()) {
    SetOrdProperty(Band, "StartPageNum", 2);
    SetOrdProperty(Band, "PageStep", 2);
  }
}

TCheckBox* addCheck(TElementPropertyForm* form, TWinControl* parent, const char* name, const char* caption, int l,
                    int t, int w = 170) {
  auto* c = new TCheckBox(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(l, t, w, 17);
  c->SetCaption(caption);
  return c;
}

TComboBox* addList(TElementPropertyForm* form, TWinControl* parent, const char* name, int l, int t, int w) {
  auto* c = new TComboBox(form);
  c->SetName(name);
  c->SetParent(parent);
  c->SetBounds(l, t, w, 21);
  c->SetStyle(csDropDownList);
  return c;
}

// A new group header or footer band on Band's report, named Base and the first free number,
// added to Combo and chosen. It is on the report at once and stays there whatever closes the
// dialog.
void addGroupBand(TQRepDesigner* Designer, TQRCustomBand* Band, TQRBandType Type, const char* Base,
                  TCustomComboBox* Combo) {
  if (!Designer || !reportOf(Designer, Band)) return;
  auto made = std::make_shared<TWeakRef<TQRBand>>();
  Designer->KeepWrite([Designer, Type, base = String(Base), report = TFoundAgain<TWinControl>(reportOf(Designer, Band)),
                       made] {
    TWinControl* on = report.Get() ? report.Get() : Designer->QReport();
    if (!on) return;
    TQRBand* band = Designer->CtrlFactory()->AddBand(on, Type, -1);
    String name;
    MakeUniqueComponentName(Designer->Owner() ? Designer->Owner() : band->Owner(), base, false, name);
    band->SetName(name);
    *made = band;
  });
  if (TQRBand* band = made->Get()) {
    Combo->Items()->AddObject(band->Name(), band);
    Combo->SetItemIndex(Combo->Items()->Count() - 1);
  }
}

}  // namespace

// ---------------------------------------------------------------- lists

void FillBandCombo(TCustomComboBox* Combo, TQRepDesigner* Designer, TQRCustomBand* Band, TQRCustomBand* Selected,
                   bool PlainOnly) {
  TStrings* items = Combo->Items();
  items->Clear();
  items->AddObject(messageOr(Designer ? Designer->RuntimeMessages() : nullptr, "None", "(NONE)"), nullptr);
  int chosen = 0;
  if (TWinControl* report = reportOf(Designer, Band)) {
    for (TControl* c : report->ControlList()) {
      auto* b = DynamicAs<TQRCustomBand>(c);
      if (!b || b == Band || (PlainOnly && !b->Is<TQRDesignBand>())) continue;
      int at = items->AddObject(b->Name().empty() ? String("-?-") : b->Name(), b);
      if (b == Selected && Selected) chosen = at;
    }
  }
  Combo->SetItemIndex(chosen);
}

TQRCustomBand* ComboBand(TCustomComboBox* Combo) {
  const int i = Combo->ItemIndex();
  if (i < 0 || i >= Combo->Items()->Count()) return nullptr;
  return DynamicAs<TQRCustomBand>(Combo->Items()->Objects(i));
}

// ---------------------------------------------------------------- shared form

TBandFormBase::TBandFormBase(TComponent* owner, const String& name, const String& caption, int helpContext,
                             int width, int height)
    : TElementPropertyForm(owner, name, caption, helpContext, width, height) {}

void TBandFormBase::AddColorCombo(TWinControl* parent, int l, int t) {
  AddLabel(parent, "ColorLabel", "&Color", l, t + 4);
  ColorCombo = Add<TqrdColorCombo>(parent, "ColorCombo", l + 50, t, 140, 21);
}

void TBandFormBase::AddFrameGroup(int l, int t) {
  FrameGroupBox = Add<TGroupBox>(this, "FrameGroupBox", l, t, 273, 105);
  FrameGroupBox->SetCaption("Frame");
  AddLabel(FrameGroupBox, "FrameLinesLabel", "Lines", 10, 20);
  TopCheckBox = addCheck(this, FrameGroupBox, "TopCheckBox", "&Top", 60, 18, 62);
  BottomCheckBox = addCheck(this, FrameGroupBox, "BottomCheckBox", "&Bottom", 60, 38, 62);
  // Clear of the colour button beside them.
  LeftCheckBox = addCheck(this, FrameGroupBox, "LeftCheckBox", "&Left", 126, 18, 58);
  RightCheckBox = addCheck(this, FrameGroupBox, "RightCheckBox", "&Right", 126, 38, 58);
  AddLabel(FrameGroupBox, "FrameWidthLabel", "&Width", 10, 66);
  AddPenWidthEdit(FrameGroupBox, 60, 62, PenWidthSpinEdit, PenWidthSpinEditUpDown);
  PenStyleComboBox = addList(this, FrameGroupBox, "PenStyleComboBox", 130, 62, 133);
  BitBtn7 = Add<TButton>(FrameGroupBox, "BitBtn7", 188, 14, 75, 25);
  BitBtn7->SetCaption("Color...");
  BitBtn7->OnClick = [this](TObject* s) { ColorButtonClick(s); };
}

TButton* TBandFormBase::AddExpressionButton(TWinControl* parent, const char* name, TEdit* edit, int l, int t) {
  auto* b = Add<TButton>(parent, name, l, t, 25, 21);
  b->SetCaption("...");
  b->OnClick = [this, edit](TObject*) {
    String text = edit->Text();
    auto* report = DynamicAs<TCustomQuillRep>(reportOf(FDesigner, FBand));
    if (ExecuteExpressionBuilder("", text, FDesigner, report ? report->Functions() : nullptr, nullptr))
      edit->SetText(text);
  };
  return b;
}

String TBandFormBase::Message(const char* key, const char* fallback) const {
  return messageOr(FDesigner ? FDesigner->RuntimeMessages() : nullptr, key, fallback);
}

void TBandFormBase::LoadShared(TQRCustomBand* Band) {
  TQRFrame* f = Band->Frame();
  TopCheckBox->SetChecked(f->DrawTop());
  BottomCheckBox->SetChecked(f->DrawBottom());
  LeftCheckBox->SetChecked(f->DrawLeft());
  RightCheckBox->SetChecked(f->DrawRight());
  WorkingColor = f->Color();
  ColorCombo->SetSelectedColor(Band->Color());
  FillPenStyleCombo(PenStyleComboBox, FDesigner ? FDesigner->RuntimeMessages() : nullptr, f->Style());
  PenWidthSpinEditUpDown->SetPosition(f->Width());
  PageAtBottomCheckBox->SetChecked(Band->AlignToBottom);
  NewPageCheckBox->SetChecked(Band->ForceNewPage);
  ColumnCheckbox->SetChecked(Band->ForceNewColumn);
}

void TBandFormBase::ApplyFrame(TQRCustomBand* Band) {
  TQRFrame* f = Band->Frame();
  f->SetDrawTop(TopCheckBox->Checked());
  f->SetDrawBottom(BottomCheckBox->Checked());
  f->SetDrawLeft(LeftCheckBox->Checked());
  f->SetDrawRight(RightCheckBox->Checked());
  Band->SetColor(ColorCombo->GetSelectedColor());
  f->SetColor(WorkingColor);
  f->SetWidth(std::max(1, PenWidthSpinEditUpDown->Position()));
  TPenStyle style;
  if (ReadPenStyle(PenStyleComboBox, style)) f->SetStyle(style);
}

// ---------------------------------------------------------------- band dialog

namespace {

struct TypeEntry {
  const char* key;
  const char* text;
};
// List order; entries 0-7 are band types, 8 the loop band and 9 the strings band.
const TypeEntry kTypes[10] = {{"BandTitle", "Title"},
                              {"BandPageheader", "Page Header"},
                              {"BandColumnheader", "Column Header"},
                              {"BandDetail", "Detail"},
                              {"BandGroupheader", "Group Header"},
                              {"BandGroupfooter", "Group Footer"},
                              {"BandSummary", "Summary"},
                              {"BandPagefooter", "Page Footer"},
                              {"BandLoopband", "Loop Band"},
                              {"BandStringsband", "Strings Band"}};
const TQRBandType kTypeOfEntry[8] = {rbTitle,         rbPageHeader,  rbColumnHeader, rbDetail,
                                     rbGroupHeader, rbGroupFooter, rbSummary,      rbPageFooter};
constexpr int kLoopEntry = 8;
constexpr int kStringsEntry = 9;

int entryOfBand(TQRCustomBand* Band) {
  if (Band->Is<TQRDesignLoopband>()) return kLoopEntry;
  if (Band->Is<TQRDesignStringsband>()) return kStringsEntry;
  for (int i = 0; i < 8; ++i)
    if (kTypeOfEntry[i] == Band->BandType()) return i;
  return -1;
}

void setEnabledUnchecked(TCheckBox* c, bool enabled) {
  if (!enabled) c->SetChecked(false);
  c->SetEnabled(enabled);
}

TComponent* comboObject(TCustomComboBox* Combo) {
  const int i = Combo->ItemIndex();
  return i >= 0 && i < Combo->Items()->Count() ? DynamicAs<TComponent>(Combo->Items()->Objects(i)) : nullptr;
}

}  // namespace

TBandPropertyForm::TBandPropertyForm(TComponent* owner)
    : TBandFormBase(owner, "BandPropertyForm", "Band", 90031, 489, 360),
      FStringItems(std::make_unique<TStringList>()) {
  AddLabel(this, "TypLabel", "&Type", 8, 12);
  TypComboBox = addList(this, this, "TypComboBox", 58, 8, 160);
  TypComboBox->OnChange = [this](TObject*) { UpdateTypeControls(); };
  AddColorCombo(this, 240, 8);

  Notebook1 = Add<TPanel>(this, "Notebook1", 8, 38, 200, 200);
  Notebook1->SetCaption("");
  BandPage = Add<TPanel>(Notebook1, "BandPage", 0, 0, 200, 200);
  BandPage->SetCaption("");
  LoopbandPage = Add<TPanel>(Notebook1, "LoopbandPage", 0, 0, 200, 200);
  LoopbandPage->SetCaption("");
  StringbandPage = Add<TPanel>(Notebook1, "StringbandPage", 0, 0, 200, 200);
  StringbandPage->SetCaption("");

  NoFirstPageCheckBox = addCheck(this, BandPage, "NoFirstPageCheckBox", "Not on first page", 8, 8);
  NoLastPageCheckBox = addCheck(this, BandPage, "NoLastPageCheckBox", "Not on last page", 8, 30);
  EvenPagesCheckBox = addCheck(this, BandPage, "EvenPagesCheckBox", "Even page numbers only", 8, 52);
  OddPagesCheckBox = addCheck(this, BandPage, "OddPagesCheckBox", "Odd page numbers only", 8, 74);
  PageAtBottomCheckBox = addCheck(this, BandPage, "PageAtBottomCheckBox", "At bottom of page", 8, 96);
  NewPageCheckBox = addCheck(this, BandPage, "NewPageCheckBox", "Force new page", 8, 118);
  ColumnCheckbox = addCheck(this, BandPage, "ColumnCheckbox", "Force new column", 8, 140);

  AddLabel(LoopbandPage, "LoopMasterLabel", "Master", 8, 8);
  LoopbandMasterComboBox = addList(this, LoopbandPage, "LoopbandMasterComboBox", 8, 24, 184);
  AddLabel(LoopbandPage, "LoopcountLabel", "Number of prints", 8, 52);
  LoopcountEdit = Add<TEdit>(LoopbandPage, "LoopcountEdit", 120, 48, 50, 21);
  LoopcountEdit->SetMaxLength(4);
  LoopcountEdit->OnKeyPress = [](TObject*, char32_t& key) { FilterPenWidthKey(key); };
  LoopcountEditUpDown = Add<TUpDown>(LoopbandPage, "LoopcountEditUpDown", 170, 48, 16, 21);
  LoopcountEditUpDown->SetMin(0);
  LoopcountEditUpDown->SetMax(32000);
  LoopcountEditUpDown->SetAssociate(LoopcountEdit);
  LoopBeforeCheckBox = addCheck(this, LoopbandPage, "LoopBeforeCheckBox", "Before master", 8, 80);
  LoopBottomCheckBox = addCheck(this, LoopbandPage, "LoopBottomCheckBox", "At bottom of page", 8, 102);
  LoopNewPageCheckBox = addCheck(this, LoopbandPage, "LoopNewPageCheckBox", "Force new page", 8, 124);
  LoopColumnCheckBox = addCheck(this, LoopbandPage, "LoopColumnCheckBox", "Force new column", 8, 146);

  AddLabel(StringbandPage, "StringsMasterLabel", "Master", 8, 8);
  StringbandMasterComboBox = addList(this, StringbandPage, "StringbandMasterComboBox", 8, 24, 184);
  StringbandEditstringsButton = Add<TButton>(StringbandPage, "StringbandEditstringsButton", 8, 50, 184, 25);
  StringbandEditstringsButton->SetCaption("Edit band string items ...");
  StringbandEditstringsButton->OnClick = [this](TObject* s) { StringbandEditstringsButtonClick(s); };
  StringsBeforeCheckBox = addCheck(this, StringbandPage, "StringsBeforeCheckBox", "Before master-detailband", 8, 80);
  StringsBottomCheckBox = addCheck(this, StringbandPage, "StringsBottomCheckBox", "At bottom of page", 8, 102);
  StringsNewPageCheckBox = addCheck(this, StringbandPage, "StringsNewPageCheckBox", "Force new page", 8, 124);
  StringsColumnCheckBox = addCheck(this, StringbandPage, "StringsColumnCheckBox", "Force new column", 8, 146);

  LinkGroupBox = Add<TGroupBox>(this, "LinkGroupBox", 8, 244, 193, 49);
  LinkGroupBox->SetCaption("Link with band");
  LinkbandComboBox = addList(this, LinkGroupBox, "LinkbandComboBox", 8, 18, 177);
  ExpressionGroupBox = Add<TGroupBox>(this, "ExpressionGroupBox", 208, 244, 273, 49);
  ExpressionGroupBox->SetCaption("Only print if expression is true:");
  ExpressionEdit = Add<TEdit>(ExpressionGroupBox, "ExpressionEdit", 8, 18, 217, 21);
  Button1 = AddExpressionButton(ExpressionGroupBox, "Button1", ExpressionEdit, 232, 18);

  AddFrameGroup(208, 38);
}

TBandPropertyForm::~TBandPropertyForm() = default;

String TBandPropertyForm::ActivePage() const {
  if (LoopbandPage->Visible()) return "Loopband";
  if (StringbandPage->Visible()) return "Stringsband";
  return "Band";
}

void TBandPropertyForm::LoadBand(TQRepDesigner* Designer, TQRCustomBand* Band) {
  FDesigner = Designer;
  FBand = Band;
  SetCaption(Band->Name());
  FillBandCombo(LinkbandComboBox, Designer, Band, Band->LinkBand(), false);
  LoadShared(Band);
  TypComboBox->Items()->Clear();
  for (const TypeEntry& e : kTypes) TypComboBox->Items()->Add(Message(e.key, e.text));
  FillMasterCombo(Designer, LoopbandMasterComboBox, Band);
  FillMasterCombo(Designer, StringbandMasterComboBox, Band);
  TypComboBox->SetItemIndex(entryOfBand(Band));
  TypComboBox->SetEnabled(!ElementFlag(Designer, Band, "BlockChange"));
  if (auto* loop = DynamicAs<TQRDesignLoopband>(Band)) {
    LoopBeforeCheckBox->SetChecked(loop->PrintBefore());
    LoopBottomCheckBox->SetChecked(loop->AlignToBottom);
    LoopNewPageCheckBox->SetChecked(loop->ForceNewPage);
    LoopColumnCheckBox->SetChecked(loop->ForceNewColumn);
    LoopcountEditUpDown->SetPosition(loop->PrintCount());
  } else if (auto* strings = DynamicAs<TQRDesignStringsband>(Band)) {
    StringsBeforeCheckBox->SetChecked(strings->PrintBefore());
    StringsBottomCheckBox->SetChecked(strings->AlignToBottom);
    StringsNewPageCheckBox->SetChecked(strings->ForceNewPage);
    StringsColumnCheckBox->SetChecked(strings->ForceNewColumn);
    FStringItems->Assign(strings->Items());
  }
  NoLastPageCheckBox->SetChecked(GetBoolProperty(Band, "NotOnLastPage"));
  NoFirstPageCheckBox->SetChecked(GetBoolProperty(Band, "NotOnFirstPage"));
  loadPageSteps(Band, OddPagesCheckBox, EvenPagesCheckBox);
  NewPageCheckBox->SetChecked(GetBoolProperty(Band, "ForceNewPage"));
  ColumnCheckbox->SetChecked(GetBoolProperty(Band, "ForceNewColumn"));
  PageAtBottomCheckBox->SetChecked(GetBoolProperty(Band, "AlignToBottom"));
  UpdateTypeControls();
  String expression;
  GetStringProperty(Band, "Expression", expression);
  ExpressionEdit->SetText(expression);
}

void TBandPropertyForm::UpdateTypeControls() {
  const int i = TypComboBox->ItemIndex();
  BandPage->SetVisible(i != kLoopEntry && i != kStringsEntry);
  LoopbandPage->SetVisible(i == kLoopEntry);
  StringbandPage->SetVisible(i == kStringsEntry);
  if (i == kLoopEntry) FillMasterCombo(FDesigner, LoopbandMasterComboBox, FBand);
  if (i == kStringsEntry) FillMasterCombo(FDesigner, StringbandMasterComboBox, FBand);
  const bool pageBand = i == 0 || i == 1 || i == 2 || i == 7;
  setEnabledUnchecked(NewPageCheckBox, !pageBand);
  setEnabledUnchecked(ColumnCheckbox, !pageBand);
  const bool firstPageOnly = i == 0 || i == 3;
  setEnabledUnchecked(NoFirstPageCheckBox, !firstPageOnly);
  setEnabledUnchecked(EvenPagesCheckBox, !firstPageOnly);
  setEnabledUnchecked(OddPagesCheckBox, !firstPageOnly);
  setEnabledUnchecked(NoLastPageCheckBox, i == 7);
  setEnabledUnchecked(PageAtBottomCheckBox, i != 7);
}

void TBandPropertyForm::ApplyToBand(TQRCustomBand*& Band) {
  const int i = TypComboBox->ItemIndex();
  TQRCustomBand* made = nullptr;
  if (Band->Is<TQRDesignLoopband>() && i != kLoopEntry)
    made = i == kStringsEntry ? static_cast<TQRCustomBand*>(new TQRDesignStringsband(Band->Owner()))
                              : new TQRDesignBand(Band->Owner());
  else if (Band->Is<TQRDesignStringsband>() && i != kStringsEntry)
    made = i == kLoopEntry ? static_cast<TQRCustomBand*>(new TQRDesignLoopband(Band->Owner()))
                           : new TQRDesignBand(Band->Owner());
  else if (!Band->Is<TQRDesignLoopband>() && i == kLoopEntry)
    made = new TQRDesignLoopband(Band->Owner());
  else if (!Band->Is<TQRDesignStringsband>() && i == kStringsEntry)
    made = new TQRDesignStringsband(Band->Owner());
  if (made) {
    ReplaceBand(FDesigner, Band, made);
    FBand = Band;
  }

  if (auto* loop = DynamicAs<TQRDesignLoopband>(Band)) {
    loop->SetPrintBefore(LoopBeforeCheckBox->Checked());
    loop->AlignToBottom = LoopBottomCheckBox->Checked();
    loop->ForceNewPage = LoopNewPageCheckBox->Checked();
    loop->ForceNewColumn = LoopColumnCheckBox->Checked();
    loop->SetPrintCount(LoopcountEditUpDown->Position());
    if (TComponent* master = comboObject(LoopbandMasterComboBox)) loop->SetMaster(master);
  } else if (auto* strings = DynamicAs<TQRDesignStringsband>(Band)) {
    strings->SetPrintBefore(StringsBeforeCheckBox->Checked());
    strings->AlignToBottom = StringsBottomCheckBox->Checked();
    strings->ForceNewPage = StringsNewPageCheckBox->Checked();
    strings->ForceNewColumn = StringsColumnCheckBox->Checked();
    if (TComponent* master = comboObject(StringbandMasterComboBox)) strings->SetMaster(master);
    strings->SetItems(FStringItems.get());
  }
  if (i >= 0 && i < 8) SetOrdProperty(Band, "BandType", kTypeOfEntry[i]);
  SetStringProperty(Band, "Expression", ExpressionEdit->Text());
  TQRCustomBand* link = ComboBand(LinkbandComboBox);
  guarded([&] { Band->SetLinkBand(link); });
  SetBoolProperty(Band, "NotOnFirstPage", NoFirstPageCheckBox->Checked());
  SetBoolProperty(Band, "NotOnLastPage", NoLastPageCheckBox->Checked());
  applyPageSteps(Band, OddPagesCheckBox, EvenPagesCheckBox);
  ApplyFrame(Band);
  if (!Band->Is<TQRControllerBand>()) {
    Band->ForceNewPage = NewPageCheckBox->Checked();
    Band->ForceNewColumn = ColumnCheckbox->Checked();
    Band->AlignToBottom = PageAtBottomCheckBox->Checked();
  }
  Band->Invalidate();
}

void TBandPropertyForm::StringbandEditstringsButtonClick(TObject*) {
  auto* editor = new TStringbandItemsForm(this);
  auto freeEditor = ScopeExit([&] { editor->Free(); });
  TranslateForm(editor, editor->Name());
  editor->Memo1->Lines()->Assign(FStringItems.get());
  if (editor->ShowModal() == mrOk) FStringItems->Assign(editor->Memo1->Lines());
}

TStringbandItemsForm::TStringbandItemsForm(TComponent* owner)
    : TElementPropertyForm(owner, "StringbandItemsForm", "Stringband Items", 0, 320, 260) {
  SetBorderStyle(bsSizeable);
  Memo1 = Add<TMemo>(this, "Memo1", 8, 8, 304, 206);
}

bool EditBandProperties(TQRepDesigner* Designer, TComponent* Owner, TControl*& Element) {
  auto* band = DynamicAs<TQRCustomBand>(Element);
  if (!band) return false;
  auto handBack = ScopeExit([&] { Element = band; });
  auto* form = new TBandPropertyForm(Owner);
  return RunPropertyForm(
      Designer, form, [&] { form->LoadBand(Designer, band); },
      [&] { form->ApplyToBand(band); });
}

// ---------------------------------------------------------------- child band

TChildPropertyForm::TChildPropertyForm(TComponent* owner)
    : TBandFormBase(owner, "ChildPropertyForm", "Childband", 90031, 489, 300) {
  AddLabel(this, "ParentLabel", "Parent Band", 8, 12);
  ParentComboBox = addList(this, this, "ParentComboBox", 90, 8, 140);
  AddColorCombo(this, 240, 8);
  auto* options = Add<TGroupBox>(this, "OptionsGroupBox", 8, 38, 193, 150);
  options->SetCaption("Print");
  NoFirstPageCheckBox = addCheck(this, options, "NoFirstPageCheckBox", "Not on first page", 8, 18);
  EvenPagesCheckBox = addCheck(this, options, "EvenPagesCheckBox", "Even page numbers only", 8, 40);
  OddPagesCheckBox = addCheck(this, options, "OddPagesCheckBox", "Odd page numbers only", 8, 62);
  PageAtBottomCheckBox = addCheck(this, options, "PageAtBottomCheckBox", "At bottom of page", 8, 84);
  NewPageCheckBox = addCheck(this, options, "NewPageCheckBox", "Force new page", 8, 106);
  ColumnCheckbox = addCheck(this, options, "ColumnCheckbox", "Force new column", 8, 128);
  auto* link = Add<TGroupBox>(this, "LinkGroupBox", 8, 194, 193, 49);
  link->SetCaption("Link with band");
  LinkbandComboBox = addList(this, link, "LinkbandComboBox", 8, 18, 177);
  auto* expr = Add<TGroupBox>(this, "ExpressionGroupBox", 208, 194, 273, 49);
  expr->SetCaption("Only print if expression is true");
  ExpressionEdit = Add<TEdit>(expr, "ExpressionEdit", 8, 18, 217, 21);
  Button1 = AddExpressionButton(expr, "Button1", ExpressionEdit, 232, 18);
  AddFrameGroup(208, 38);
}

void TChildPropertyForm::LoadBand(TQRepDesigner* Designer, TQRDesignChildBand* Band) {
  FDesigner = Designer;
  FBand = Band;
  SetCaption(Band->Name());
  FillBandCombo(LinkbandComboBox, Designer, Band, Band->LinkBand(), false);
  FillBandCombo(ParentComboBox, Designer, Band, Band->ParentBand(), false);
  LoadShared(Band);
  ParentComboBox->SetEnabled(!ElementFlag(Designer, Band, "BlockChange"));
  NoFirstPageCheckBox->SetChecked(Band->NotOnFirstPage);
  loadPageSteps(Band, OddPagesCheckBox, EvenPagesCheckBox);
  ExpressionEdit->SetText(Band->PrintCondition);
}

void TChildPropertyForm::ApplyToBand(TQRDesignChildBand* Band) {
  Band->PrintCondition = ExpressionEdit->Text();
  TQRCustomBand* link = ComboBand(LinkbandComboBox);
  guarded([&] { Band->SetLinkBand(link); });
  TQRCustomBand* parent = ComboBand(ParentComboBox);
  guarded([&] { Band->SetParentBand(parent); });
  Band->AlignToBottom = PageAtBottomCheckBox->Checked();
  Band->NotOnFirstPage = NoFirstPageCheckBox->Checked();
  applyPageSteps(Band, OddPagesCheckBox, EvenPagesCheckBox);
  ApplyFrame(Band);
  Band->ForceNewPage = NewPageCheckBox->Checked();
  Band->ForceNewColumn = ColumnCheckbox->Checked();
  Band->Invalidate();
}

bool EditChildBandProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* band = DynamicAs<TQRDesignChildBand>(Element);
  if (!band) return false;
  auto* form = new TChildPropertyForm(Owner);
  return RunPropertyForm(
      Designer, form, [&] { form->LoadBand(Designer, band); },
      [&] { form->ApplyToBand(band); });
}

// ---------------------------------------------------------------- sub-detail

TSubdetailPropertyForm::TSubdetailPropertyForm(TComponent* owner)
    : TBandFormBase(owner, "SubdetailPropertyForm", "Subdetailband", 90031, 489, 340),
      FDataSources(std::make_unique<TList>()) {
  AddLabel(this, "DatasetLabel", "Dataset:", 8, 12);
  DatasetComboBox = addList(this, this, "DatasetComboBox", 70, 8, 160);
  AddColorCombo(this, 240, 8);
  AddLabel(this, "MasterLabel", "Master", 8, 40);
  MasterComboBox = addList(this, this, "MasterComboBox", 70, 36, 130);
  AddLabel(this, "HeaderLabel", "Header Band", 8, 68);
  HeaderComboBox = addList(this, this, "HeaderComboBox", 8, 84, 160);
  NewHeaderButton = Add<TButton>(this, "NewHeaderButton", 172, 82, 25, 25);
  NewHeaderButton->SetCaption("+");
  NewHeaderButton->Hint = "Create new header band";
  NewHeaderButton->OnClick = [this](TObject* s) { NewHeaderButtonClick(s); };
  AddLabel(this, "FooterLabel", "Footer Band", 8, 112);
  FooterComboBox = addList(this, this, "FooterComboBox", 8, 128, 160);
  SpeedButton2 = Add<TButton>(this, "SpeedButton2", 172, 126, 25, 25);
  SpeedButton2->SetCaption("+");
  SpeedButton2->Hint = "Create new footer band";
  SpeedButton2->OnClick = [this](TObject* s) { SpeedButton2Click(s); };
  PageAtBottomCheckBox = addCheck(this, this, "PageAtBottomCheckBox", "At bottom of page", 8, 160);
  PrintBeforeCheckBox = addCheck(this, this, "PrintBeforeCheckBox", "Before master-detailband", 8, 180);
  PrintIfEmptyCheckBox =
      addCheck(this, this, "PrintIfEmptyCheckBox", "Print header/footer even if dataset is empty", 8, 200, 300);
  NewPageCheckBox = addCheck(this, this, "NewPageCheckBox", "Force new page", 8, 220);
  ColumnCheckbox = addCheck(this, this, "ColumnCheckbox", "Force new column", 8, 240);
  auto* expr = Add<TGroupBox>(this, "ExpressionGroupBox", 208, 250, 273, 49);
  expr->SetCaption("Only print if expression is true:");
  ExpressionEdit = Add<TEdit>(expr, "ExpressionEdit", 8, 18, 217, 21);
  Button1 = AddExpressionButton(expr, "Button1", ExpressionEdit, 232, 18);
  AddFrameGroup(208, 38);
  // One band cannot open and close the same group.
  OnValidate = [this] {
    TQRCustomBand* header = ComboBand(HeaderComboBox);
    if (header && header == ComboBand(FooterComboBox))
      return Refuse(FooterComboBox, "\"Header Band\" and \"Footer Band\" cannot be the same band.");
    return true;
  };
}

TSubdetailPropertyForm::~TSubdetailPropertyForm() = default;

void TSubdetailPropertyForm::LoadBand(TQRepDesigner* Designer, TQRDesignSubdetail* Band) {
  FDesigner = Designer;
  FBand = Band;
  PrintBeforeCheckBox->SetChecked(Band->PrintBefore());
  SetCaption(Band->Name());
  TQRCustomBand* footer = Band->FooterBand();
  TQRCustomBand* header = Band->HeaderBand();
  FDataSources->Clear();
  GetReportDataSources(Designer ? Designer->Owner() : Band->Owner(), FDataSources.get());
  DatasetComboBox->Items()->Clear();
  DatasetComboBox->Items()->Add(Message("None", "(NONE)"));
  DatasetComboBox->SetItemIndex(0);
  for (int i = 0; i < FDataSources->Count(); ++i) {
    auto* source = static_cast<TDataSource*>(FDataSources->Get(i));
    TDataSet* ds = source ? source->DataSet() : nullptr;
    DatasetComboBox->Items()->Add(ds ? ds->Name() : String());
    if (ds && ds == Band->DataSet()) DatasetComboBox->SetItemIndex(i + 1);
  }
  FillMasterCombo(Designer, MasterComboBox, Band);
  FillBandCombo(FooterComboBox, Designer, Band, footer, true);
  FillBandCombo(HeaderComboBox, Designer, Band, header, true);
  LoadShared(Band);
  DatasetComboBox->SetEnabled(!ElementFlag(Designer, Band, "BlockChange"));
  ExpressionEdit->SetText(Band->PrintCondition);
  PrintIfEmptyCheckBox->SetChecked(Band->PrintIfEmpty());
}

bool TSubdetailPropertyForm::ApplyToBand(TQRDesignSubdetail* Band) {
  // What the writes below may change, to put back when one of them fails.
  struct Saved {
    bool printIfEmpty, printBefore, alignToBottom, newPage, newColumn;
    String expression;
    TWeakRef<TComponent> master;
    TWeakRef<TDataSet> dataSet;
    TColor color;
    TWeakRef<TQRCustomBand> footer, header;
    std::vector<std::pair<TWeakRef<TQRCustomBand>, TQRBandType>> types;
    std::unique_ptr<TQRFrame> frame;
  } saved{Band->PrintIfEmpty(),  Band->PrintBefore(), Band->AlignToBottom, Band->ForceNewPage, Band->ForceNewColumn,
          Band->PrintCondition,  Band->Master(),      Band->DataSet(),     Band->Color(),       Band->FooterBand(),
          Band->HeaderBand(),    {},                  std::make_unique<TQRFrame>()};
  saved.frame->Assign(Band->Frame());
  TQRCustomBand* footer = ComboBand(FooterComboBox);
  TQRCustomBand* header = ComboBand(HeaderComboBox);
  for (TQRCustomBand* b : {footer, header, Band->FooterBand(), Band->HeaderBand()})
    if (b) saved.types.emplace_back(b, b->BandType());
  try {
    Band->SetPrintIfEmpty(PrintIfEmptyCheckBox->Checked());
    Band->PrintCondition = ExpressionEdit->Text();
    // The report entry carries the report: a sub-detail without a master would never print.
    if (TComponent* master = comboObject(MasterComboBox)) Band->SetMaster(master);
    Band->SetPrintBefore(PrintBeforeCheckBox->Checked());
    const int d = DatasetComboBox->ItemIndex();
    auto* source = d > 0 && d - 1 < FDataSources->Count() ? static_cast<TDataSource*>(FDataSources->Get(d - 1)) : nullptr;
    Band->SetDataSet(source ? source->DataSet() : nullptr);
    Band->SetColor(ColorCombo->GetSelectedColor());
    Band->SetFooterBand(footer);
    Band->SetHeaderBand(header);
    Band->AlignToBottom = PageAtBottomCheckBox->Checked();
    ApplyFrame(Band);
    Band->ForceNewPage = NewPageCheckBox->Checked();
    Band->ForceNewColumn = ColumnCheckbox->Checked();
  } catch (const std::exception& e) {
    guarded([&] { Band->SetPrintIfEmpty(saved.printIfEmpty); });
    Band->PrintCondition = saved.expression;
    guarded([&] { Band->SetMaster(saved.master); });
    guarded([&] { Band->SetPrintBefore(saved.printBefore); });
    guarded([&] { Band->SetDataSet(saved.dataSet); });
    guarded([&] { Band->SetColor(saved.color); });
    guarded([&] { Band->SetFooterBand(saved.footer); });
    guarded([&] { Band->SetHeaderBand(saved.header); });
    for (auto& entry : saved.types) {
      TQRCustomBand* b = entry.first;
      const TQRBandType type = entry.second;
      if (b && b->BandType() != type) guarded([&] { b->SetBandType(type); });
    }
    Band->AlignToBottom = saved.alignToBottom;
    guarded([&] { Band->SetFrame(saved.frame.get()); });
    Band->ForceNewPage = saved.newPage;
    Band->ForceNewColumn = saved.newColumn;
    MessageDlg(e.what(), mtError, {mbOK}, 0);
    return false;
  }
  Band->Invalidate();
  return true;
}

void TSubdetailPropertyForm::NewHeaderButtonClick(TObject*) {
  addGroupBand(FDesigner, FBand, rbGroupHeader, "Header", HeaderComboBox);
}

void TSubdetailPropertyForm::SpeedButton2Click(TObject*) {
  addGroupBand(FDesigner, FBand, rbGroupFooter, "Footer", FooterComboBox);
}

bool EditSubdetailProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* band = DynamicAs<TQRDesignSubdetail>(Element);
  if (!band) return false;
  auto* form = new TSubdetailPropertyForm(Owner);
  bool applied = false;
  const bool ok = RunPropertyForm(
      Designer, form, [&] { form->LoadBand(Designer, band); },
      [&] { applied = form->ApplyToBand(band); });
  return ok && applied;
}

// ---------------------------------------------------------------- group band

TGroupPropertyForm::TGroupPropertyForm(TComponent* owner)
    : TBandFormBase(owner, "GroupPropertyForm", "Groupband", 90031, 489, 330) {
  auto* group = Add<TGroupBox>(this, "GroupByGroupBox", 8, 4, 473, 49);
  group->SetCaption("Group-by field or expression:");
  ExpressionEdit = Add<TEdit>(group, "ExpressionEdit", 8, 18, 425, 21);
  Button1 = AddExpressionButton(group, "Button1", ExpressionEdit, 440, 18);
  AddLabel(this, "MasterLabel", "Master", 8, 64);
  MasterComboBox = addList(this, this, "MasterComboBox", 60, 60, 140);
  AddColorCombo(this, 240, 60);
  AddLabel(this, "FooterLabel", "Footer Band", 8, 92);
  FooterComboBox = addList(this, this, "FooterComboBox", 8, 108, 160);
  NewHeaderButton = Add<TButton>(this, "NewHeaderButton", 172, 106, 25, 25);
  NewHeaderButton->SetCaption("+");
  NewHeaderButton->Hint = "Create new footer band";
  NewHeaderButton->OnClick = [this](TObject* s) { NewHeaderButtonClick(s); };
  PageAtBottomCheckBox = addCheck(this, this, "PageAtBottomCheckBox", "Bottom of page", 8, 140);
  ReprintOnNewPageCheckBox = addCheck(this, this, "ReprintOnNewPageCheckBox", "Reprint on new page", 8, 160);
  NewPageCheckBox = addCheck(this, this, "NewPageCheckBox", "Force new page", 8, 180);
  ColumnCheckbox = addCheck(this, this, "ColumnCheckbox", "Force new column", 8, 200);
  auto* link = Add<TGroupBox>(this, "LinkGroupBox", 8, 230, 193, 49);
  link->SetCaption("Link with band");
  LinkbandComboBox = addList(this, link, "LinkbandComboBox", 8, 18, 177);
  auto* expr = Add<TGroupBox>(this, "PrintExpressionGroupBox", 223, 230, 258, 49);
  expr->SetCaption("Only print if expression is true:");
  PrintExpressionEdit = Add<TEdit>(expr, "PrintExpressionEdit", 8, 18, 210, 21);
  Button2 = AddExpressionButton(expr, "Button2", PrintExpressionEdit, 224, 18);
  AddFrameGroup(208, 90);
}

void TGroupPropertyForm::LoadBand(TQRepDesigner* Designer, TQRDesignGroup* Band) {
  FDesigner = Designer;
  FBand = Band;
  ExpressionEdit->SetText(Band->Expression());
  PrintExpressionEdit->SetText(Band->PrintCondition);
  SetCaption(Band->Name());
  TStrings* masters = MasterComboBox->Items();
  masters->Clear();
  masters->AddObject(Message("None", "(NONE)"), nullptr);
  MasterComboBox->SetItemIndex(0);
  if (auto* report = DynamicAs<TQuillRep>(reportOf(Designer, Band))) {
    TDataSet* ds = report->DataSet();
    masters->AddObject(ds ? ds->Name() : String("Report"), report);
    for (TControl* c : report->ControlList())
      if (c->Is<TQRSubDetail>()) masters->AddObject(c->Name(), c);
    const int at = masters->IndexOfObject(Band->Master());
    if (Band->Master() && at >= 0) MasterComboBox->SetItemIndex(at);
  }
  FillBandCombo(LinkbandComboBox, Designer, Band, Band->LinkBand(), false);
  FillBandCombo(FooterComboBox, Designer, Band, Band->FooterBand(), true);
  LoadShared(Band);
  MasterComboBox->SetEnabled(!ElementFlag(Designer, Band, "BlockChange"));
  ReprintOnNewPageCheckBox->SetChecked(Band->ReprintOnNewPage);
}

void TGroupPropertyForm::ApplyToBand(TQRDesignGroup* Band) {
  Band->SetExpression(ExpressionEdit->Text());
  Band->PrintCondition = PrintExpressionEdit->Text();
  Band->ReprintOnNewPage = ReprintOnNewPageCheckBox->Checked();
  TComponent* master = comboObject(MasterComboBox);
  guarded([&] { Band->SetMaster(master); });
  TQRCustomBand* footer = ComboBand(FooterComboBox);
  guarded([&] { Band->SetFooterBand(footer); });
  TQRCustomBand* link = ComboBand(LinkbandComboBox);
  guarded([&] { Band->SetLinkBand(link); });
  Band->AlignToBottom = PageAtBottomCheckBox->Checked();
  ApplyFrame(Band);
  Band->ForceNewPage = NewPageCheckBox->Checked();
  Band->ForceNewColumn = ColumnCheckbox->Checked();
  Band->Invalidate();
}

void TGroupPropertyForm::NewHeaderButtonClick(TObject*) {
  addGroupBand(FDesigner, FBand, rbGroupFooter, "Footer", FooterComboBox);
}

bool EditGroupProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* band = DynamicAs<TQRDesignGroup>(Element);
  if (!band) return false;
  auto* form = new TGroupPropertyForm(Owner);
  return RunPropertyForm(
      Designer, form, [&] { form->LoadBand(Designer, band); },
      [&] { form->ApplyToBand(band); });
}

void PlugBandDialogs() {
  TDesignerDialogs& d = DesignerDialogs();
  d.Band = EditBandProperties;
  d.ChildBand = EditChildBandProperties;
  d.Subdetail = EditSubdetailProperties;
  d.Group = EditGroupProperties;
}
