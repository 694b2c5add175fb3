// The expression builder and the rules it inserts and checks by.

#include "report/engine/qrexprbuilder.h"

#include "platform/core/sysutils.h"
#include "platform/data/dataset.h"
#include "platform/forms/dialogs.h"
#include "report/engine/qrdatasetlister.h"
#include "report/engine/qrenveditor.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrfunctions.h"
#include "report/engine/qrmessages.h"

// ---------------------------------------------------------------- rules

String RemoveLineBreaks(const String& text, const String& separator) {
  String out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += separator;
  }
  return out;
}

std::vector<TQRLibraryEntry*> QRFunctionsOfCategory(int category) {
  std::vector<TQRLibraryEntry*> list;
  TQRFunctionLibrary* lib = QRFunctionLibrary();
  for (int i = 0; TQRLibraryEntry* e = lib->GetEntry(i); ++i) {
    if (category == 0 || (!e->ArgumentTypes.empty() && e->ArgumentTypes[0] == char('0' + category)))
      list.push_back(e);
  }
  return list;
}

void QRSplitDescription(const String& description, String& syntax, String& help) {
  size_t bar = description.find('|');
  syntax = description.substr(0, bar);
  help = bar == String::npos ? String() : description.substr(bar + 1);
}

String QROperatorText(const String& caption) { return " " + caption + " "; }

String QRFieldText(const String& dataSet, const String& field) {
  if (dataSet.empty() || field.empty()) return {};
  return dataSet + "." + field;
}

int QRArgumentCount(const String& argumentTypes) { return argumentTypes.size() > 1 ? int(argumentTypes.size() - 1) : 0; }

String QRArgumentLabel(char type, int i) {
  TQRMsg m = SqrArgValue;
  if (type == 'B') m = SqrArgLogical;
  else if (type == 'N') m = SqrArgNumeric;
  else if (type == 'S') m = SqrArgText;
  return Format(QRMessage(m), {i});
}

String QRFunctionCallText(const String& name, const String& argumentTypes, const std::vector<String>& args,
                          const String& separator) {
  if (QRArgumentCount(argumentTypes) == 0) return name;
  String s = name + "(";
  for (size_t i = 0; i < args.size(); ++i) s += (i ? separator : String()) + args[i];
  return s + ")";
}

String QRInsertText(const String& text, int selStart, int selLength, const String& insert, int& caret) {
  int len = Utf8Length(text);
  selStart = std::clamp(selStart, 0, len);
  selLength = std::clamp(selLength, 0, len - selStart);
  size_t from = Utf8Offset(text, selStart), to = Utf8Offset(text, selStart + selLength);
  caret = selStart + Utf8Length(insert);
  return text.substr(0, from) + insert + text.substr(to);
}

String QRValidationMessage(const TQREvResult& r) {
  String value;
  switch (r.Kind) {
    case resError:
      return QRMessage(SqrErrorPrefix) + r.StrResult;
    case resInt:
      value = IntToStr(r.IntResult);
      break;
    case resDouble:
      value = FloatToStr(r.DblResult);
      break;
    case resString:
      value = r.StrResult;
      break;
    case resBool:
      value = r.BooResult ? "True" : "False";
      break;
  }
  return QRMessage(SqrNoErrors) + value;
}

String QRValidateExpression(const String& expression, TList* dataSets, TQREvEnvironment* environment) {
  TQREvEnvironment* global = QRGlobalEnvironment();
  global->Prepare();
  if (environment) environment->Prepare();
  TQREvResult r;
  try {
    TQREvaluator ev;
    TList list;
    if (dataSets)
      for (int i = 0; i < dataSets->Count(); ++i) list.Add(dataSets->Get(i));
    ev.SetDataSets(&list);
    ev.Environment = environment;
    r = ev.Calculate(RemoveLineBreaks(expression));
    ev.SetDataSets(nullptr);
  } catch (...) {
    if (environment) environment->Unprepare();
    global->Unprepare();
    throw;
  }
  if (environment) environment->Unprepare();
  global->Unprepare();
  return QRValidationMessage(r);
}

// ---------------------------------------------------------------- waiting

namespace {
TQRDialogWaitHook& waitHook() {
  static TQRDialogWaitHook h;
  return h;
}
}  // namespace

void SetQRDialogWaitHook(TQRDialogWaitHook hook) { waitHook() = std::move(hook); }

void QRWaitForResult(TCustomForm* form, const String& panel, int& result) {
  if (waitHook()) {
    waitHook()(form, panel);
    if (result == 0) result = 2;
    return;
  }
  // Nobody could press a button on a screen that is not there.
  if (ScreenIsOffscreen() || DialogHookInstalled()) {
    if (result == 0) result = 2;
    return;
  }
  // A modal window asked to close (its close box, Close, the program quitting) keeps its
  // modal loop waiting behind this one, so its modal result ends the wait too.
  auto modalEnding = [] {
    if (Screen)
      for (TCustomForm* f : Screen->ModalStack())
        if (f && f->ModalResult() != mrNone) return true;
    return false;
  };
  while (result == 0) {
    if (!Application || Application->Terminated() || !form->Visible() || modalEnding()) {
      result = 2;
      break;
    }
    Application->HandleMessage();
  }
}

// ---------------------------------------------------------------- TWordWrapEdit

QM_DEFINE_CLASS(TWordWrapEdit) {}

TWordWrapEdit::TWordWrapEdit(TComponent* owner) : TCustomMemo(owner) {
  SetWordWrap(true);
  SetScrollBars(ssNone);
  WantReturns = false;
}

String TWordWrapEdit::GetText() const {
  String s = TCustomMemo::GetText();
  if (s.size() >= 2 && s.compare(s.size() - 2, 2, "\r\n") == 0) s.resize(s.size() - 2);
  return s;
}

// ---------------------------------------------------------------- TQRExpressionBuilder

QM_DEFINE_CLASS(TQRExpressionBuilder) {
  d.Field("MainPage", &TQRExpressionBuilder::MainPage);
  d.Field("Edit", &TQRExpressionBuilder::Edit);
  d.Field("OK", &TQRExpressionBuilder::OK);
  d.Field("Cancel", &TQRExpressionBuilder::Cancel);
}

namespace {
TButton* makeButton(TWinControl* parent, TComponent* owner, const char* name, const String& caption, int l, int t,
                    int w = 75, int h = 25) {
  auto* b = new TButton(owner);
  b->SetName(name);
  b->SetCaption(caption);
  b->SetBounds(l, t, w, h);
  b->SetParent(parent);
  return b;
}
TListBox* makeList(TWinControl* parent, TComponent* owner, const char* name, int l, int t, int w, int h) {
  auto* b = new TListBox(owner);
  b->SetName(name);
  b->SetBounds(l, t, w, h);
  b->SetParent(parent);
  return b;
}
TLabel* makeLabel(TWinControl* parent, TComponent* owner, const char* name, const String& caption, int l, int t) {
  auto* b = new TLabel(owner);
  b->SetName(name);
  b->SetCaption(caption);
  b->SetLeft(l);
  b->SetTop(t);
  b->SetParent(parent);
  return b;
}
TPanel* makePage(TForm* form, const char* name) {
  auto* p = new TPanel(form);
  p->SetName(name);
  p->SetCaption("");
  p->SetBevelOuter(bvNone);
  p->SetBounds(0, 0, 385, 330);
  p->SetParent(form);
  return p;
}
}  // namespace

TQRExpressionBuilder::TQRExpressionBuilder(TComponent* owner) : TForm(owner) {
  SetCaption("Expression Wizard");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(385);
  SetClientHeight(330);

  // The sub-panels first, so that the main panel starts in front.
  DataFieldPage = makePage(this, "DataFieldPage");
  AvailableDatasets = makeList(DataFieldPage, this, "AvailableDatasets", 10, 10, 170, 260);
  AvailableFields = makeList(DataFieldPage, this, "AvailableFields", 195, 10, 180, 260);
  DataFieldOKBtn = makeButton(DataFieldPage, this, "DataFieldOKBtn", "OK", 215, 290);
  DataFieldCancelBtn = makeButton(DataFieldPage, this, "DataFieldCancelBtn", "Cancel", 300, 290);
  AvailableDatasets->OnClick = [this](TObject*) { FillFields(); };
  DataFieldOKBtn->OnClick = [this](TObject*) { DataFieldResult = 1; };
  AvailableFields->OnDblClick = [this](TObject*) { DataFieldResult = 1; };
  DataFieldCancelBtn->OnClick = [this](TObject*) { DataFieldResult = 2; };

  FunctionPage = makePage(this, "FunctionPage");
  Categories = makeList(FunctionPage, this, "Categories", 10, 10, 120, 180);
  for (const char* c : {"All", "Date & time", "Math & trig", "Statistical", "Database", "Logical", "Information", "Other"})
    Categories->Items()->Add(c);
  AvailableFunc = makeList(FunctionPage, this, "AvailableFunc", 140, 10, 235, 180);
  FuncName = makeLabel(FunctionPage, this, "FuncName", "", 10, 200);
  FuncDescription = makeLabel(FunctionPage, this, "FuncDescription", "", 10, 220);
  FuncDescription->SetAutoSize(false);
  FuncDescription->SetWordWrap(true);
  FuncDescription->SetBounds(10, 220, 365, 60);
  FunctionOKBtn = makeButton(FunctionPage, this, "FunctionOKBtn", "Continue", 215, 290);
  FunctionCancelBtn = makeButton(FunctionPage, this, "FunctionCancelBtn", "Cancel", 300, 290);
  Categories->OnClick = [this](TObject*) { FillFunctions(Categories->ItemIndex() < 0 ? 0 : Categories->ItemIndex()); };
  AvailableFunc->OnClick = [this](TObject*) { ShowFunctionDescription(); };
  AvailableFunc->OnDblClick = [this](TObject*) { FunctionResult = 1; };
  FunctionOKBtn->OnClick = [this](TObject*) { FunctionResult = 1; };
  FunctionCancelBtn->OnClick = [this](TObject*) { FunctionResult = 2; };

  FuncParamsPage = makePage(this, "FuncParamsPage");
  CopyFuncName = makeLabel(FuncParamsPage, this, "CopyFuncName", "", 10, 10);
  CopyFuncDescription = makeLabel(FuncParamsPage, this, "CopyFuncDescription", "", 10, 30);
  FuncParamSB = new TScrollBox(this);
  FuncParamSB->SetName("FuncParamSB");
  FuncParamSB->SetBounds(10, 60, 365, 220);
  FuncParamSB->SetParent(FuncParamsPage);
  FuncParamOkBtn = makeButton(FuncParamsPage, this, "FuncParamOkBtn", "OK", 215, 290);
  FuncArgCancelBtn = makeButton(FuncParamsPage, this, "FuncArgCancelBtn", "Cancel", 300, 290);
  FuncParamOkBtn->OnClick = [this](TObject*) { ParamResult = 1; };
  FuncArgCancelBtn->OnClick = [this](TObject*) { ParamResult = 2; };

  VariablePage = makePage(this, "VariablePage");
  AvailableVariables = makeList(VariablePage, this, "AvailableVariables", 10, 10, 365, 200);
  VariableValue = makeLabel(VariablePage, this, "VariableValue", "", 10, 220);
  VariableOKBtn = makeButton(VariablePage, this, "VariableOKBtn", "OK", 215, 290);
  VariableCancelBtn = makeButton(VariablePage, this, "VariableCancelBtn", "Cancel", 300, 290);
  ModifyVariables = makeButton(VariablePage, this, "ModifyVariables", "&Modify variables", 10, 290, 120);
  AvailableVariables->OnClick = [this](TObject*) { ShowVariableValue(); };
  AvailableVariables->OnDblClick = [this](TObject*) { VariableResult = 1; };
  VariableOKBtn->OnClick = [this](TObject*) { VariableResult = 1; };
  VariableCancelBtn->OnClick = [this](TObject*) { VariableResult = 2; };
  ModifyVariables->OnClick = [this](TObject* s) { ModifyVariablesClick(s); };

  MainPage = makePage(this, "MainPage");
  Heading = makeLabel(MainPage, this, "Heading", "Enter expression:", 20, 14);
  InsertDataFieldBtn = makeButton(MainPage, this, "InsertDataFieldBtn", "&Database field", 20, 140, 105);
  InsertFunctionBtn = makeButton(MainPage, this, "InsertFunctionBtn", "&Function", 138, 140, 105);
  InsertVariableBtn = makeButton(MainPage, this, "InsertVariableBtn", "&Variable", 256, 140, 105);
  InsertDataFieldBtn->OnClick = [this](TObject* s) { InsertDataFieldBtnClick(s); };
  InsertFunctionBtn->OnClick = [this](TObject* s) { InsertFunctionBtnClick(s); };
  InsertVariableBtn->OnClick = [this](TObject* s) { InsertVariableBtnClick(s); };
  struct Op {
    TButton** field;
    const char* name;
    const char* caption;
  } ops[] = {{&AddPlus, "AddPlus", "+"},          {&AddMinus, "AddMinus", "-"},
             {&AddMul, "AddMul", "*"},            {&AddDiv, "AddDiv", "/"},
             {&AddEqual, "AddEqual", "="},        {&AddSmaller, "AddSmaller", "<"},
             {&AddLarger, "AddLarger", ">"},      {&AddNotEqual, "AddNotEqual", "<>"},
             {&AddLessEqual, "AddLessEqual", "<="}, {&AddGreaterEqual, "AddGreaterEqual", ">="},
             {&AddNot, "AddNot", "Not"},          {&AddAnd, "AddAnd", "And"},
             {&AddOr, "AddOr", "Or"}};
  int x = 20;
  for (const Op& o : ops) {
    int w = String(o.caption).size() > 1 ? 30 : 22;
    *o.field = makeButton(MainPage, this, o.name, o.caption, x, 180, w, 25);
    (*o.field)->OnClick = [this](TObject* s) { OperatorClick(s); };
    x += w + 2;
  }
  ValidateBtn = makeButton(MainPage, this, "ValidateBtn", "Valida&te", 20, 225);
  Clear = makeButton(MainPage, this, "Clear", "&Clear", 105, 225);
  OK = makeButton(MainPage, this, "OK", "OK", 200, 290);
  Cancel = makeButton(MainPage, this, "Cancel", "Cancel", 285, 290);
  OK->SetDefault(true);
  // Escape answers the page in front with Cancel; only its buttons are showing.
  for (TButton* b : {Cancel, DataFieldCancelBtn, FunctionCancelBtn, FuncArgCancelBtn, VariableCancelBtn}) b->Cancel = true;
  ValidateBtn->OnClick = [this](TObject* s) { ValidateBtnClick(s); };
  Clear->OnClick = [this](TObject* s) { ClearClick(s); };
  OK->OnClick = [this](TObject*) {
    MainResult = 1;
    SetModalResult(mrOk);
  };
  Cancel->OnClick = [this](TObject*) {
    MainResult = 2;
    SetModalResult(mrCancel);
  };

  Edit = new TWordWrapEdit(this);
  Edit->SetName("Edit");
  Edit->SetBounds(20, 36, 341, 91);
  Edit->SetParent(MainPage);

  FillFunctions(0);
  Categories->SetItemIndex(0);
  showPage(MainPage);
}

void TQRExpressionBuilder::showPage(TPanel* page) {
  for (TPanel* p : {MainPage, DataFieldPage, FunctionPage, FuncParamsPage, VariablePage}) p->SetVisible(p == page);
  page->BringToFront();
}

void TQRExpressionBuilder::InsertText(const String& text) {
  // A cancelled or empty choice leaves the expression and its selection as they were.
  if (text.empty()) {
    if (Edit->CanFocus()) Edit->SetFocus();
    return;
  }
  int caret = 0;
  String all = QRInsertText(Edit->Text(), Edit->SelStart(), Edit->SelLength(), text, caret);
  Edit->SetText(all);
  Edit->SetSelStart(caret);
  Edit->SetSelLength(0);
  if (Edit->CanFocus()) Edit->SetFocus();
}

void TQRExpressionBuilder::FillDatasets() {
  AvailableDatasets->Items()->Clear();
  if (DataSetsOwner) {
    std::unique_ptr<TStringList> list(ListDataSets(DataSetsOwner, true));
    for (int i = 0; i < list->Count(); ++i) AvailableDatasets->Items()->AddObject(list->Strings(i), list->Objects(i));
  }
  if (AvailableDatasets->Items()->Count() > 0) AvailableDatasets->SetItemIndex(0);
  FillFields();
}

void TQRExpressionBuilder::FillFields() {
  AvailableFields->Items()->Clear();
  int i = AvailableDatasets->ItemIndex();
  if (i < 0) return;
  auto* ds = dynamic_cast<TDataSet*>(AvailableDatasets->Items()->Objects(i));
  if (!ds) return;
  TStringList names;
  ds->GetFieldNames(&names);
  AvailableFields->Items()->Assign(&names);
}

void TQRExpressionBuilder::FillFunctions(int category) {
  AvailableFunc->Items()->Clear();
  for (TQRLibraryEntry* e : QRFunctionsOfCategory(category)) AvailableFunc->Items()->AddObject(e->Name, e);
  ShowFunctionDescription();
}

void TQRExpressionBuilder::ShowFunctionDescription() {
  String syntax, help;
  int i = AvailableFunc->ItemIndex();
  if (i >= 0) {
    auto* e = static_cast<TQRLibraryEntry*>(AvailableFunc->Items()->Objects(i));
    QRSplitDescription(e->Description, syntax, help);
  }
  FuncName->SetCaption(syntax);
  FuncDescription->SetCaption(help);
}

void TQRExpressionBuilder::FillVariables() {
  AvailableVariables->Items()->Clear();
  if (Environment)
    for (int i = 0; i < Environment->Count(); ++i) AvailableVariables->Items()->Add(Environment->Strings(i));
  TQREvEnvironment* global = QRGlobalEnvironment();
  for (int i = 0; i < global->Count(); ++i) AvailableVariables->Items()->Add(global->Strings(i));
  ShowVariableValue();
}

void TQRExpressionBuilder::ShowVariableValue() {
  String value;
  int i = AvailableVariables->ItemIndex();
  if (i >= 0) {
    String name = AvailableVariables->Items()->Strings(i);
    TQREvEmbeddedFunction* f = Environment ? Environment->FindVariable(name) : nullptr;
    if (!f) f = QRGlobalEnvironment()->FindVariable(name);
    if (f) value = f->Expression;
  }
  VariableValue->SetCaption(value);
}

void TQRExpressionBuilder::Activate() {
  TForm::Activate();
  FillDatasets();
  FillVariables();
  if (Edit->CanFocus()) Edit->SetFocus();
}

void TQRExpressionBuilder::InsertDataFieldBtnClick(TObject*) {
  MainPage->SetEnabled(false);
  showPage(DataFieldPage);
  DataFieldResult = 0;
  QRWaitForResult(this, "DataFieldPage", DataFieldResult);
  String text;
  if (DataFieldResult == 1) {
    text = SelectedFieldText();
  }
  MainPage->SetEnabled(true);
  showPage(MainPage);
  InsertText(text);
}

String TQRExpressionBuilder::SelectedFieldText() {
  int d = AvailableDatasets->ItemIndex(), f = AvailableFields->ItemIndex();
  if (d < 0 || f < 0) return {};
  return QRFieldText(AvailableDatasets->Items()->Strings(d), AvailableFields->Items()->Strings(f));
}

bool TQRExpressionBuilder::EditArgument(int i, TQRLibraryEntry* entry, String& text) {
  return ShowExpressionBuilder(Format(QRMessage(SqrEnterParameter), {i, entry->Name}), text, DataSetsOwner,
                               Environment, this);
}

bool TQRExpressionBuilder::askArguments(TQRLibraryEntry* entry, std::vector<String>& args) {
  CopyFuncName->SetCaption(FuncName->Caption());
  CopyFuncDescription->SetCaption(FuncDescription->Caption());
  int n = QRArgumentCount(entry->ArgumentTypes);
  std::vector<TControl*> made;
  ArgumentEdits.clear();
  int width = FuncParamSB->ClientWidth();
  for (int i = 1; i <= n; ++i) {
    int top = (i - 1) * 40;
    auto* l = new TLabel(this);
    l->SetCaption(QRArgumentLabel(entry->ArgumentTypes[size_t(i)], i));
    l->SetBounds(10, top, width - 60, 13);
    l->SetParent(FuncParamSB);
    auto* e = new TEdit(this);
    e->SetBounds(10, top + 15, width - 60, 21);
    e->SetParent(FuncParamSB);
    auto* b = new TButton(this);
    b->SetCaption("...");
    b->SetBounds(width - 40, top + 15, 20, 20);
    b->SetParent(FuncParamSB);
    b->OnClick = [this, e, i, entry](TObject*) {
      String text = e->Text();
      if (EditArgument(i, entry, text)) e->SetText(text);
      showPage(FuncParamsPage);
      if (e->CanFocus()) e->SetFocus();
      e->SelectAll();
    };
    made.insert(made.end(), {l, e, b});
    ArgumentEdits.push_back(e);
  }
  FuncParamSB->VertScrollBar()->SetRange(n * 40);
  FuncParamSB->VertScrollBar()->SetIncrement(40);
  showPage(FuncParamsPage);
  ParamResult = 0;
  QRWaitForResult(this, "FuncParamsPage", ParamResult);
  if (ParamResult == 1)
    for (TEdit* e : ArgumentEdits) args.push_back(e->Text());
  ArgumentEdits.clear();
  for (TControl* c : made) c->Free();
  FuncParamSB->VertScrollBar()->SetRange(0);
  return ParamResult == 1;
}

void TQRExpressionBuilder::InsertFunctionBtnClick(TObject*) {
  showPage(FunctionPage);
  FunctionResult = 0;
  QRWaitForResult(this, "FunctionPage", FunctionResult);
  String text;
  int i = AvailableFunc->ItemIndex();
  if (FunctionResult == 1 && i >= 0) {
    auto* e = static_cast<TQRLibraryEntry*>(AvailableFunc->Items()->Objects(i));
    std::vector<String> args;
    if (QRArgumentCount(e->ArgumentTypes) == 0 || askArguments(e, args))
      text = QRFunctionCallText(e->Name, e->ArgumentTypes, args, ArgumentSeparator());
  }
  showPage(MainPage);
  InsertText(text);
}

void TQRExpressionBuilder::InsertVariableBtnClick(TObject*) {
  showPage(VariablePage);
  VariableResult = 0;
  QRWaitForResult(this, "VariablePage", VariableResult);
  String text;
  int i = AvailableVariables->ItemIndex();
  if (VariableResult == 1 && i >= 0) text = AvailableVariables->Items()->Strings(i);
  showPage(MainPage);
  InsertText(text);
}

void TQRExpressionBuilder::OperatorClick(TObject* sender) {
  if (auto* b = dynamic_cast<TButton*>(sender)) InsertText(OperatorText(b));
}

void TQRExpressionBuilder::ValidateBtnClick(TObject*) {
  TList dataSets;
  for (int i = 0; i < AvailableDatasets->Items()->Count(); ++i)
    if (auto* ds = dynamic_cast<TDataSet*>(AvailableDatasets->Items()->Objects(i))) dataSets.Add(ds);
  ShowMessage(QRValidateExpression(RemoveLineBreaks(Edit->Text(), LineBreakSeparator()), &dataSets, Environment));
}

void TQRExpressionBuilder::ClearClick(TObject*) { Edit->SetText(""); }

void TQRExpressionBuilder::ModifyVariablesClick(TObject*) {
  EditQREnvironment(Environment, true);
  FillVariables();
}

void TQRExpressionBuilder::DoClose(TCloseAction& action) {
  // Closing the window cancels whatever is waiting.
  for (int* r : {&ParamResult, &FunctionResult, &DataFieldResult, &VariableResult})
    if (*r == 0) *r = 2;
  if (MainResult != 1) MainResult = 2;
  TForm::DoClose(action);
}

bool ShowExpressionBuilder(const String& title, String& expression, TComponent* dataSetsOwner,
                           TQREvEnvironment* environment, TCustomForm* parentForm) {
  auto* f = static_cast<TQRExpressionBuilder*>(CreateInstance(TQRExpressionBuilder::StaticClass(), Application));
  f->DataSetsOwner = dataSetsOwner;
  f->Environment = environment;
  return RunExpressionBuilder(f, title, expression, parentForm);
}

bool RunExpressionBuilder(TQRExpressionBuilder* f, const String& title, String& expression, TCustomForm* parentForm) {
  bool ok = false;
  try {
    if (parentForm) {
      // Over the window that asked, in its place.
      f->SetBorderStyle(bsNone);
      TPoint o = parentForm->ClientOrigin();
      f->SetBounds(o.X, o.Y, f->Width(), f->Height());
      f->FillDatasets();
      f->FillVariables();
    }
    if (!title.empty()) f->Heading->SetCaption(title);
    f->Edit->SetText(expression);
    f->Edit->SelectAll();
    f->MainResult = 0;
    if (!parentForm) {
      f->ShowModal();
      if (f->MainResult == 0 && f->ModalResult() == mrOk) f->MainResult = 1;
    } else {
      f->Show();
      QRWaitForResult(f, "MainPage", f->MainResult);
      f->Hide();
    }
    ok = f->MainResult == 1;
    expression = ok ? RemoveLineBreaks(f->Edit->Text(), f->LineBreakSeparator()) : String();
  } catch (...) {
    f->Free();
    throw;
  }
  f->Free();
  return ok;
}
