// The environment editor.

#include "report/engine/qrenveditor.h"

#include "platform/forms/dialogs.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrexprbuilder.h"
#include "report/engine/qrmessages.h"

// ---------------------------------------------------------------- rules

bool QRRenameVariable(TQREvEnvironment* env, int index, const String& name, String& error) {
  if (!env || index < 0 || index >= env->Count()) return false;
  String upper = UpperCase(name);
  int other = env->IndexOf(upper);
  if (other >= 0 && other != index) {
    // Two variables of one name: the second could never be reached again.
    error = "A variable named " + upper + " exists already";
    return false;
  }
  env->Put(index, upper);
  return true;
}

bool QRSetVariableExpression(TQREvEnvironment* env, int index, const String& expression) {
  if (!env || index < 0 || index >= env->Count() || env->Prepared()) return false;
  env->SetVariableExpression(index, expression);
  return true;
}

bool QRDeleteVariable(TQREvEnvironment* env, int index) {
  if (!env || index < 0 || index >= env->Count() || env->Prepared()) return false;
  env->DeleteFunction(env->Strings(index));
  return true;
}

// ---------------------------------------------------------------- TQREnvironmentEditor

QM_DEFINE_CLASS(TQREnvironmentEditor) {
  d.Field("UDFGrid", &TQREnvironmentEditor::UDFGrid);
  d.Field("AddBtn", &TQREnvironmentEditor::AddBtn);
  d.Field("EditBtn", &TQREnvironmentEditor::EditBtn);
  d.Field("DeleteBtn", &TQREnvironmentEditor::DeleteBtn);
  d.Field("VariableOKBtn", &TQREnvironmentEditor::VariableOKBtn);
}

namespace {
TButton* button(TWinControl* parent, TComponent* owner, const char* name, const String& caption, int l, int t, int w = 75) {
  auto* b = new TButton(owner);
  b->SetName(name);
  b->SetCaption(caption);
  b->SetBounds(l, t, w, 25);
  b->SetParent(parent);
  return b;
}
}  // namespace

TQREnvironmentEditor::TQREnvironmentEditor(TComponent* owner) : TForm(owner) {
  SetCaption("User Defined Functions Edtor");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(385);
  SetClientHeight(330);

  NewEntryGB = new TGroupBox(this);
  NewEntryGB->SetName("NewEntryGB");
  NewEntryGB->SetCaption("New entry");
  NewEntryGB->SetBounds(8, 8, 369, 270);
  NewEntryGB->SetParent(this);
  auto* nl = new TLabel(this);
  nl->SetCaption(QRMessage(SqrName));
  nl->SetBounds(12, 24, 100, 13);
  nl->SetParent(NewEntryGB);
  Name = new TEdit(this);
  Name->SetName("Name");
  Name->SetBounds(12, 40, 150, 21);
  Name->SetParent(NewEntryGB);
  auto* el = new TLabel(this);
  el->SetCaption(QRMessage(SqrExpression));
  el->SetBounds(12, 70, 100, 13);
  el->SetParent(NewEntryGB);
  Expression = new TEdit(this);
  Expression->SetName("Expression");
  Expression->SetBounds(12, 86, 315, 21);
  Expression->SetParent(NewEntryGB);
  SpeedButton1 = button(NewEntryGB, this, "SpeedButton1", "...", 332, 86, 22);
  NewOKBtn = button(NewEntryGB, this, "NewOKBtn", "&OK", 200, 230);
  NewCancelBtn = button(NewEntryGB, this, "NewCancelBtn", "&Cancel", 282, 230);
  SpeedButton1->OnClick = [this](TObject* s) { SpeedButton1Click(s); };
  NewOKBtn->OnClick = [this](TObject*) { NewEntryResult = 1; };
  NewCancelBtn->OnClick = [this](TObject*) { NewEntryResult = 2; };

  AvailableGB = new TGroupBox(this);
  AvailableGB->SetName("AvailableGB");
  AvailableGB->SetCaption("Available User Defined Functions");
  AvailableGB->SetBounds(8, 8, 369, 270);
  AvailableGB->SetParent(this);
  UDFGrid = new TStringGrid(this);
  UDFGrid->SetName("UDFGrid");
  UDFGrid->SetBounds(12, 20, 345, 200);
  UDFGrid->SetColCount(2);
  UDFGrid->SetRowCount(2);
  UDFGrid->SetFixedCols(0);
  UDFGrid->SetFixedRows(1);
  UDFGrid->SetColWidths(0, 123);
  UDFGrid->SetColWidths(1, 165);
  TGridOptions o = UDFGrid->Options();
  o.Include(goEditing);
  UDFGrid->SetOptions(o);
  UDFGrid->SetParent(AvailableGB);
  UDFGrid->SetCells(0, 0, QRMessage(SqrName));
  UDFGrid->SetCells(1, 0, QRMessage(SqrExpression));
  UDFGrid->OnSetEditText = [this](TObject* s, int c, int r, const String& v) { UDFGridSetEditText(s, c, r, v); };
  UDFGrid->OnDblClick = [this](TObject* s) { EditBtnClick(s); };
  LocalCB = new TRadioButton(this);
  LocalCB->SetName("LocalCB");
  LocalCB->SetCaption("&Local defines");
  LocalCB->SetBounds(12, 232, 120, 17);
  LocalCB->SetParent(AvailableGB);
  LocalCB->SetChecked(true);
  GlobalCB = new TRadioButton(this);
  GlobalCB->SetName("GlobalCB");
  GlobalCB->SetCaption("&Global defines");
  GlobalCB->SetBounds(150, 232, 120, 17);
  GlobalCB->SetParent(AvailableGB);
  LocalCB->OnClick = [this](TObject*) { FillGrid(); };
  GlobalCB->OnClick = [this](TObject*) { FillGrid(); };

  AddBtn = button(this, this, "AddBtn", "&Add", 8, 290);
  EditBtn = button(this, this, "EditBtn", "&Edit", 88, 290);
  DeleteBtn = button(this, this, "DeleteBtn", "&Delete", 168, 290);
  VariableOKBtn = button(this, this, "VariableOKBtn", "Close", 302, 290);
  AddBtn->OnClick = [this](TObject* s) { AddBtnClick(s); };
  EditBtn->OnClick = [this](TObject* s) { EditBtnClick(s); };
  DeleteBtn->OnClick = [this](TObject* s) { DeleteBtnClick(s); };
  VariableOKBtn->OnClick = [this](TObject*) {
    Closed = true;
    SetModalResult(mrOk);
  };
  AvailableGB->BringToFront();
}

TQREvEnvironment* TQREnvironmentEditor::ShownEnvironment() const {
  return LocalCB->Checked() ? Environment : QRGlobalEnvironment();
}

void TQREnvironmentEditor::FillGrid() {
  TQREvEnvironment* env = ShownEnvironment();
  settingCell_ = true;
  for (int r = 1; r < UDFGrid->RowCount(); ++r) {
    UDFGrid->SetCells(0, r, "");
    UDFGrid->SetCells(1, r, "");
  }
  int n = env ? env->Count() : 0;
  UDFGrid->SetRowCount(std::max(2, n + 1));
  for (int i = 0; i < n; ++i) {
    UDFGrid->SetCells(0, i + 1, env->Strings(i));
    auto* f = dynamic_cast<TQREvEmbeddedFunction*>(env->Objects(i));
    UDFGrid->SetCells(1, i + 1, f ? f->Expression : String());
  }
  settingCell_ = false;
}

void TQREnvironmentEditor::UDFGridSetEditText(TObject*, int col, int row, const String& value) {
  if (settingCell_) return;
  TQREvEnvironment* env = ShownEnvironment();
  int i = row - 1;
  if (!env || i < 0 || i >= env->Count()) return;
  auto restore = [&](const String& text) {
    settingCell_ = true;
    UDFGrid->SetCells(col, row, text);
    if (UDFGrid->EditorMode() && UDFGrid->Col() == col && UDFGrid->Row() == row) UDFGrid->InplaceEditor()->SetText(text);
    settingCell_ = false;
  };
  if (col == 0) {
    String error;
    if (!QRRenameVariable(env, i, value, error)) {
      restore(env->Strings(i));
      ShowMessage(error);
    }
  } else if (col == 1) {
    if (!QRSetVariableExpression(env, i, value)) {
      auto* f = dynamic_cast<TQREvEmbeddedFunction*>(env->Objects(i));
      restore(f ? f->Expression : String());
    }
  }
}

void TQREnvironmentEditor::EditBtnClick(TObject*) {
  TQREvEnvironment* env = ShownEnvironment();
  int row = UDFGrid->Row(), i = row - 1;
  if (!env || i < 0 || i >= env->Count()) return;
  String expr = UDFGrid->Cells(1, row);
  if (ShowExpressionBuilder(UDFGrid->Cells(0, row), expr, this, Environment, this)) {
    UDFGrid->SetCells(1, row, expr);
    UDFGridSetEditText(UDFGrid, 1, row, expr);
  }
}

void TQREnvironmentEditor::AddBtnClick(TObject*) {
  for (TButton* b : {AddBtn, EditBtn, DeleteBtn, VariableOKBtn}) b->SetVisible(false);
  NewEntryGB->BringToFront();
  NewEntryResult = 0;
  QRWaitForResult(this, "NewEntryGB", NewEntryResult);
  for (TButton* b : {AddBtn, EditBtn, DeleteBtn, VariableOKBtn}) b->SetVisible(true);
  AvailableGB->BringToFront();
  if (NewEntryResult == 1) {
    if (TQREvEnvironment* env = ShownEnvironment()) {
      env->AddFunction(Name->Text(), Expression->Text());
      FillGrid();
    }
  }
}

void TQREnvironmentEditor::SpeedButton1Click(TObject*) {
  String expr = Expression->Text();
  if (ShowExpressionBuilder(Name->Text(), expr, this, Environment, this)) Expression->SetText(expr);
}

void TQREnvironmentEditor::DeleteBtnClick(TObject*) {
  if (QRDeleteVariable(ShownEnvironment(), UDFGrid->Row() - 1)) FillGrid();
}

void TQREnvironmentEditor::DoClose(TCloseAction& action) {
  Closed = true;
  if (NewEntryResult == 0) NewEntryResult = 2;
  TForm::DoClose(action);
}

void EditQREnvironment(TQREvEnvironment* environment, bool allowGlobal) {
  auto* f = static_cast<TQREnvironmentEditor*>(CreateInstance(TQREnvironmentEditor::StaticClass(), Application));
  try {
    if (!allowGlobal) f->GlobalCB->SetEnabled(false);
    if (!environment) {
      f->LocalCB->SetEnabled(false);
      f->GlobalCB->SetChecked(true);
    } else {
      f->Environment = environment;
    }
    f->FillGrid();
    f->ShowModal();
  } catch (...) {
    f->Free();
    throw;
  }
  f->Free();
}
