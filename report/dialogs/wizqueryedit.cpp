#include "report/dialogs/wizqueryedit.h"

#include "platform/core/scopeguard.h"
#include "platform/forms/dbgrids.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/extctrls.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/dialogs/formbuild.h"

QM_DEFINE_CLASS(TWizQueryEditForm) {}

namespace {

const char* const kPageCaptions[5] = {"Table", "Sort order", "Filtering", "View SQL", "Preview data"};
const char* const kAscending[3] = {"&Ascending", "A&scending", "As&cending"};
const char* const kDescending[3] = {"&Descending", "D&escending", "Desce&nding"};

}  // namespace

TWizQueryEditForm::TWizQueryEditForm(TComponent* owner, TqrdQueryWizard* wizard) : TForm(owner), Wizard(wizard) {
  SetName("WizQueryEditForm");
  SetCaption("SQL Wizard");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(560);
  // Tall enough for the filtering page's ten rows below its heads.
  SetClientHeight(416);

  TabbedNotebook1 = Make<TPageControl>(this, this, "TabbedNotebook1", 8, 8, 544, 360);
  for (int i = 0; i < 5; ++i) {
    Sheets[i] = new TTabSheet(this);
    Sheets[i]->SetName(String("Page") + char('1' + i));
    Sheets[i]->SetPageControl(TabbedNotebook1);
    Sheets[i]->SetCaption(kPageCaptions[i]);
  }

  AddLabel(this, Sheets[qwpTable], "Table name", 16, 16);
  TableComboBox = Make<TComboBox>(this, Sheets[qwpTable], "TableComboBox", 16, 36, 300, 24);
  TableComboBox->SetStyle(csDropDownList);
  NoTablesLabel = Make<TLabel>(this, Sheets[qwpTable], "NoTablesLabel", 16, 72, 500, 48);
  NoTablesLabel->SetAutoSize(false);
  NoTablesLabel->SetWordWrap(true);
  NoTablesLabel->SetVisible(false);

  AddLabel(this, Sheets[qwpSort], "Please select the data fields to be used for sorting the data:", 16, 12, 500);
  for (int i = 0; i < 3; ++i) {
    const int y = 44 + 44 * i;
    AddLabel(this, Sheets[qwpSort], String("&") + char('1' + i) + ". Index Field:", 16, y + 4, 100);
    SortFieldComboBox[i] = Make<TComboBox>(this, Sheets[qwpSort], "SortFieldComboBox" + IntToStr(i + 1), 120, y, 180, 24);
    SortFieldComboBox[i]->SetStyle(csDropDownList);
    auto* group = Make<TPanel>(this, Sheets[qwpSort], "SortDirectionPanel" + IntToStr(i + 1), 310, y, 220, 24);
    group->SetBevelOuter(bvNone);
    group->SetCaption("");
    AscendingRadioButton[i] = Make<TRadioButton>(this, group, "AscendingRadioButton" + IntToStr(i + 1), 0, 2, 100, 20);
    AscendingRadioButton[i]->SetCaption(kAscending[i]);
    AscendingRadioButton[i]->SetChecked(true);
    DescendingRadioButton[i] = Make<TRadioButton>(this, group, "DescendingRadioButton" + IntToStr(i + 1), 110, 2, 100, 20);
    DescendingRadioButton[i]->SetCaption(kDescending[i]);
  }

  TTabSheet* fp = Sheets[qwpFilter];
  AddLabel(this, fp, "Set a filter if you don't want to use all data records for the report:", 8, 6, 520);
  AddLabel(this, fp, "Field Name:", 8, 26, 120);
  AddLabel(this, fp, "Comparison:", 148, 26, 120);
  AddLabel(this, fp, "Value:", 318, 26, 120);
  for (int i = 0; i < QueryWizardFilterRows; ++i) {
    const int y = 44 + 26 * i;
    const String n = IntToStr(i + 1);
    Make<TComboBox>(this, fp, "FieldComboBox" + n, 8, y, 134, 24)->SetStyle(csDropDownList);
    Make<TComboBox>(this, fp, "CompComboBox" + n, 148, y, 164, 24)->SetStyle(csDropDownList);
    Make<TEdit>(this, fp, "ValueEdit" + n, 318, y, 140, 24);
    if (i < QueryWizardFilterRows - 1) {
      auto* c = Make<TComboBox>(this, fp, "BoolOpComboBox" + n, 466, y + 13, 64, 24);
      c->SetStyle(csDropDownList);
      c->Items()->Add("AND");
      c->Items()->Add("OR");
    }
  }

  SQLMemo = Make<TMemo>(this, Sheets[qwpSQL], "SQLMemo", 8, 8, 520, 310);
  SQLMemo->SetReadOnly(true);
  SQLMemo->Font()->SetName("Courier New");
  PreviewGrid = Make<TDBGrid>(this, Sheets[qwpPreview], "PreviewGrid", 8, 8, 520, 310);
  PreviewGrid->ReadOnly = true;

  OKButton = Make<TButton>(this, this, "OKButton", 396, 380, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->SetDefault(true);
  OKButton->OnClick = [this](TObject* s) { OKButtonClick(s); };
  CancelButton = Make<TButton>(this, this, "CancelButton", 477, 380, 75, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->Cancel = true;
  CancelButton->ModalResult = mrCancel;

  ApplyLanguageFile(this, "WizQueryEditForm");
  FindRowControls();
  for (const char* c : QueryWizardComparisons) CompComboBox[0]->Items()->Add(c);
  for (int i = 1; i < QueryWizardFilterRows; ++i) CompComboBox[i]->Items()->Assign(CompComboBox[0]->Items());
  for (TComboBox* c : FieldComboBox) c->OnChange = [this](TObject*) { ArrangeFilterRows(); };
  TabbedNotebook1->OnChanging = [this](TObject* s, bool& allow) { TabbedNotebook1Changing(s, allow); };
  TabbedNotebook1->OnChange = [this](TObject* s) { TabbedNotebook1Change(s); };
  TabbedNotebook1->SetActivePageIndex(0);
  ArrangeFilterRows();
}

TWizQueryEditForm::~TWizQueryEditForm() = default;

void TWizQueryEditForm::FindRowControls() {
  for (int i = 0; i < QueryWizardFilterRows; ++i) {
    const String n = IntToStr(i + 1);
    FieldComboBox[i] = Find<TComboBox>("FieldComboBox" + n);
    CompComboBox[i] = Find<TComboBox>("CompComboBox" + n);
    ValueEdit[i] = Find<TEdit>("ValueEdit" + n);
    if (i < QueryWizardFilterRows - 1) BoolOpComboBox[i] = Find<TComboBox>("BoolOpComboBox" + n);
  }
}

void TWizQueryEditForm::SetPages() {
  for (int p = 0; p < 5; ++p) {
    if (Wizard->Pages.Contains(TQueryWizardPage(p))) continue;
    Sheets[p]->SetTabVisible(false);
    for (int q = p + 1; q < 5; ++q)
      if (FPageIndex[q] >= 0) --FPageIndex[q];
    FPageIndex[p] = -1;
  }
  for (int p = 0; p < 5; ++p)
    if (FPageIndex[p] >= 0) {
      TabbedNotebook1->SetActivePage(Sheets[p]);
      break;
    }
}

void TWizQueryEditForm::SelectTableFromSQL(const TStrings* SQL) {
  const String table = QueryWizardTableFromSQL(SQL, *Wizard->SQLSettings());
  if (table.empty()) return;
  TStrings* items = TableComboBox->Items();
  for (int i = 0; i < items->Count(); ++i)
    if (AnsiUpperCase((*items)[i]) == table) TableComboBox->SetItemIndex(i);
}

void TWizQueryEditForm::RefreshFields() {
  FieldList.Clear();
  const int t = TableComboBox->ItemIndex();
  Wizard->OnGetTableFields(t >= 0 ? (*TableComboBox->Items())[t] : String(), &FieldList);
  auto refill = [this](TComboBox* c) {
    const int was = c->ItemIndex();
    const bool had = was >= 0;
    const String text = had ? (*c->Items())[was] : String();
    c->Items()->Clear();
    c->Items()->Add("");
    for (int i = 0; i < FieldList.Count(); ++i) c->Items()->Add(FieldList[i]->DisplayText);
    c->SetItemIndex(had ? c->Items()->IndexOf(text) : 0);
  };
  for (TComboBox* c : SortFieldComboBox) refill(c);
  {
    TValueRollback<bool> busy(FArranging, true);
    for (TComboBox* c : FieldComboBox) refill(c);
  }
  ArrangeFilterRows();
}

void TWizQueryEditForm::ArrangeFilterRows() {
  if (FArranging) return;
  TValueRollback<bool> busy(FArranging, true);
  TQueryWizardRow rows[QueryWizardFilterRows];
  for (int i = 0; i < QueryWizardFilterRows; ++i) {
    rows[i].Field = FieldComboBox[i]->ItemIndex();
    rows[i].Comparison = CompComboBox[i]->ItemIndex();
    rows[i].Value = ValueEdit[i]->GetText();
    if (i > 0) rows[i].Connector = BoolOpComboBox[i - 1]->ItemIndex();
  }
  ArrangeQueryWizardRows(rows);
  for (int i = 0; i < QueryWizardFilterRows; ++i) {
    FieldComboBox[i]->SetItemIndex(rows[i].Field);
    FieldComboBox[i]->SetEnabled(rows[i].FieldEnabled);
    CompComboBox[i]->SetItemIndex(rows[i].Comparison);
    CompComboBox[i]->SetEnabled(rows[i].CompEnabled);
    ValueEdit[i]->SetText(rows[i].Value);
    ValueEdit[i]->SetEnabled(rows[i].CompEnabled);
    if (i > 0) {
      BoolOpComboBox[i - 1]->SetItemIndex(rows[i].Connector);
      BoolOpComboBox[i - 1]->SetEnabled(rows[i].ConnectorEnabled);
    }
  }
}

const TqrdQueryWizardField* TWizQueryEditForm::FieldAt(const TComboBox* c) const {
  const int i = c->ItemIndex() - 1;  // the empty item comes first
  return i >= 0 && i < FieldList.Count() ? FieldList[i] : nullptr;
}

TQueryWizardState TWizQueryEditForm::State() const {
  TQueryWizardState s;
  s.Table = TableComboBox->GetText();
  s.FilterPage = FPageIndex[qwpFilter] >= 0;
  s.SortPage = FPageIndex[qwpSort] >= 0;
  for (int i = 0; i < QueryWizardFilterRows; ++i) {
    const TqrdQueryWizardField* f = FieldAt(FieldComboBox[i]);
    if (!f) continue;
    s.Filters.push_back({f, std::max(0, CompComboBox[i]->ItemIndex()), ValueEdit[i]->GetText(),
                         i > 0 && BoolOpComboBox[i - 1]->ItemIndex() == 1});
  }
  for (int i = 0; i < 3; ++i)
    if (const TqrdQueryWizardField* f = FieldAt(SortFieldComboBox[i]))
      s.Sorts.push_back({f, DescendingRadioButton[i]->Checked()});
  return s;
}

void TWizQueryEditForm::BuildSQL(TStrings* Dest) { BuildQueryWizardSQL(State(), *Wizard->SQLSettings(), Dest); }

void TWizQueryEditForm::TabbedNotebook1Changing(TObject*, bool&) {
  if (TabbedNotebook1->ActivePage() == Sheets[qwpTable]) RefreshFields();
}

void TWizQueryEditForm::TabbedNotebook1Change(TObject*) {
  if (TabbedNotebook1->ActivePage() != Sheets[qwpSQL]) return;
  SQLMemo->Lines()->Clear();
  try {
    BuildSQL(SQLMemo->Lines());
  } catch (const EQueryWizardValue& e) {
    ShowMessage(e.what());
  }
}

void TWizQueryEditForm::OKButtonClick(TObject*) {
  // A refused value keeps the dialog open with the notice, so nothing half-built is taken.
  TStringList check;
  try {
    BuildSQL(&check);
  } catch (const EQueryWizardValue& e) {
    ShowMessage(e.what());
    return;
  }
  SetModalResult(mrOk);
}

// ---------------------------------------------------------------- the component's run

bool TqrdQueryWizard::Execute() {
  auto* form = new TWizQueryEditForm(Owner(), this);
  auto done = ScopeExit([&] { form->Free(); });
  form->SetPages();
  form->TableComboBox->Items()->Assign(FAvailableTables);
  if (FAvailableTables->Count() > 0) form->TableComboBox->SetItemIndex(0);
  form->NoTablesLabel->SetCaption(NoTablesHint);
  form->NoTablesLabel->SetVisible(FAvailableTables->Count() == 0);
  form->SelectTableFromSQL(FSQL);
  if (form->ShowModal() != mrOk) return false;
  form->BuildSQL(FSQL);
  return true;
}
