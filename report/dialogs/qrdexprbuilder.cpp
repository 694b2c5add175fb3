// The designer's expression builder rules.

#include "report/dialogs/qrdexprbuilder.h"

#include <algorithm>

#include "platform/core/sysutils.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
#include "report/dialogs/formbuild.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/engine/qrfunctions.h"
#include "report/engine/qrmessages.h"

String QRDRemoveLineBreaks(const String& text) { return RemoveLineBreaks(text, " "); }

int QRDFunctionGroup(const String& argumentTypes) {
  if (argumentTypes.empty() || argumentTypes[0] < '0' || argumentTypes[0] > '9') return -1;
  return argumentTypes[0] - '0';
}

std::vector<TQRLibraryEntry*> QRDFunctionsOfCategory(int category) {
  std::vector<TQRLibraryEntry*> list;
  for (TQRLibraryEntry* e : QRFunctionsOfCategory(category))
    if (QRDFunctionGroup(e->ArgumentTypes) < QRDFirstHiddenGroup) list.push_back(e);
  // The list box sorts as the user reads: ignoring case, equal names in library order.
  std::stable_sort(list.begin(), list.end(), [](TQRLibraryEntry* a, TQRLibraryEntry* b) {
    return AnsiCompareText(a->Name, b->Name) < 0;
  });
  return list;
}

bool QRDShowsField(TQRepDesigner* designer, TField* field) {
  if (!field) return false;
  bool show = field->Visible() && field->Name().compare(0, 2, "__") != 0;
  if (designer && designer->OnShowDatafield.Assigned()) designer->OnShowDatafield(field, show);
  return show;
}

String QRDFieldItemText(const String& fieldName, const String& displayLabel) {
  if (displayLabel.empty() || displayLabel == fieldName) return fieldName;
  return fieldName + "  (" + displayLabel + ")";
}

void QRDListFields(TQRepDesigner* designer, TDataSet* dataSet, TStrings* items) {
  items->Clear();
  if (!dataSet) return;
  for (int i = 0; i < dataSet->FieldCount(); ++i) {
    TField* f = dataSet->Fields()[i];
    if (QRDShowsField(designer, f)) items->AddObject(QRDFieldItemText(f->FieldName(), f->DisplayLabel()), f);
  }
}

void QRDListDataSets(TQRepDesigner* designer, TStrings* items) {
  items->Clear();
  if (!designer) return;
  TList sources;
  GetReportDataSources(designer->Owner(), &sources);
  for (int i = 0; i < sources.Count(); ++i) {
    auto* source = static_cast<TDataSource*>(sources[i]);
    if (TDataSet* ds = source ? source->DataSet() : nullptr) items->AddObject(ds->Name(), ds);
  }
}

String QRDFunctionCallText(const String& name, const String& argumentTypes, const std::vector<String>& args) {
  return QRFunctionCallText(name, argumentTypes, args, ", ");
}

String QRDValidateExpression(const String& expression, TList* dataSets) {
  return QRValidateExpression(QRDRemoveLineBreaks(expression), dataSets, nullptr);
}

String QRDParameterHeading(int index, const String& syntax) {
  return Format(QRMessage(SqrEnterParameter), {index + 1, syntax});
}

// ---------------------------------------------------------------- TQRDExpressionBuilder

QM_DEFINE_CLASS(TQRDExpressionBuilder) {}

namespace {
TGroupBox* addGroup(TForm* form, TPanel* page, const String& name, const String& caption, int h) {
  auto* g = Make<TGroupBox>(form, page, name, 10, 8, 386, h);
  g->SetCaption(caption);
  return g;
}
void place(TControl* c, TWinControl* parent, int l, int t, int w, int h) {
  c->SetParent(parent);
  c->SetBounds(l, t, w, h);
}
}  // namespace

TQRDExpressionBuilder::TQRDExpressionBuilder(TComponent* owner) : TQRExpressionBuilder(owner) {
  SetClientWidth(406);
  SetClientHeight(308);
  for (TPanel* p : {MainPage, DataFieldPage, FunctionPage, FuncParamsPage, VariablePage}) p->SetBounds(0, 0, 406, 308);
  // Every page ends in a row of buttons at the right.
  auto bottomRow = [](TButton* left, TButton* right) {
    left->SetBounds(236, 273, 75, 25);
    right->SetBounds(321, 273, 75, 25);
  };

  Edit->SetBounds(20, 36, 365, 125);
  Edit->SetAnchors({akLeft, akTop, akRight, akBottom});
  InsertGroupBox = Make<TGroupBox>(this, MainPage, "InsertGroupBox", 20, 166, 365, 98);
  InsertGroupBox->SetCaption("Insert at cursor position");
  place(InsertDataFieldBtn, InsertGroupBox, 10, 20, 110, 25);
  place(InsertFunctionBtn, InsertGroupBox, 127, 20, 110, 25);
  place(InsertVariableBtn, InsertGroupBox, 244, 20, 110, 25);
  int x = 8;
  for (TButton* b : {AddPlus, AddMinus, AddMul, AddDiv, AddEqual, AddSmaller, AddLarger, AddNotEqual, AddLessEqual,
                     AddGreaterEqual, AddNot, AddAnd, AddOr}) {
    int w = b->Caption().size() > 1 ? 29 : 22;
    place(b, InsertGroupBox, x, 60, w, 25);
    x += w + 2;
  }
  ValidateBtn->SetBounds(20, 273, 75, 25);
  Clear->SetBounds(101, 273, 75, 25);
  bottomRow(OK, Cancel);

  DatafieldGB = addGroup(this, DataFieldPage, "DatafieldGB", "Insert database field in expression", 255);
  AddLabel(this, DatafieldGB, "Select dataset", 10, 18, 170);
  place(AvailableDatasets, DatafieldGB, 10, 36, 170, 208);
  AddLabel(this, DatafieldGB, "Available fields", 192, 18, 180);
  place(AvailableFields, DatafieldGB, 192, 36, 184, 208);
  bottomRow(DataFieldOKBtn, DataFieldCancelBtn);

  FunctionGroupBox = addGroup(this, FunctionPage, "FunctionGroupBox", "Select function", 255);
  AddLabel(this, FunctionGroupBox, "Category", 10, 18, 120);
  place(Categories, FunctionGroupBox, 10, 36, 120, 140);
  AddLabel(this, FunctionGroupBox, "Available functions", 140, 18, 236);
  place(AvailableFunc, FunctionGroupBox, 140, 36, 236, 140);
  place(FuncName, FunctionGroupBox, 10, 182, 366, 16);
  FuncName->SetAutoSize(false);
  FuncName->Font()->SetStyle({fsBold});
  place(FuncDescription, FunctionGroupBox, 10, 200, 366, 48);
  bottomRow(FunctionOKBtn, FunctionCancelBtn);

  ParameterGroupBox = addGroup(this, FuncParamsPage, "ParameterGroupBox", "Enter parameters for function", 255);
  place(CopyFuncName, ParameterGroupBox, 10, 18, 366, 16);
  CopyFuncName->SetAutoSize(false);
  CopyFuncName->Font()->SetStyle({fsBold});
  place(CopyFuncDescription, ParameterGroupBox, 10, 36, 366, 32);
  CopyFuncDescription->SetAutoSize(false);
  CopyFuncDescription->SetWordWrap(true);
  place(FuncParamSB, ParameterGroupBox, 10, 72, 366, 174);
  bottomRow(FuncParamOkBtn, FuncArgCancelBtn);

  SelectVariableGroupBox = addGroup(this, VariablePage, "SelectVariableGroupBox", "Select variable", 255);
  place(AvailableVariables, SelectVariableGroupBox, 10, 20, 366, 180);
  ValueLabel = AddLabel(this, SelectVariableGroupBox, "Value :", 10, 208, 50);
  ValueLabel->SetName("ValueLabel");
  place(VariableValue, SelectVariableGroupBox, 62, 208, 314, 40);
  VariableValue->SetAutoSize(false);
  VariableValue->SetWordWrap(true);
  ModifyVariables->SetBounds(10, 273, 120, 25);
  bottomRow(VariableOKBtn, VariableCancelBtn);

  TranslateForm(this, "QRDExpressionBuilder");
  // The base constructor filled the list by its own rules.
  FillFunctions(0);
}

String TQRDExpressionBuilder::OperatorText(TButton* button) const {
  if (button == AddNot) return " not ";
  if (button == AddAnd) return " and ";
  if (button == AddOr) return " or ";
  return TQRExpressionBuilder::OperatorText(button);
}

void TQRDExpressionBuilder::FillDatasets() {
  QRDListDataSets(Designer, AvailableDatasets->Items());
  if (AvailableDatasets->Items()->Count() > 0) AvailableDatasets->SetItemIndex(0);
  FillFields();
}

void TQRDExpressionBuilder::FillFields() {
  int i = AvailableDatasets->ItemIndex();
  auto* ds = i < 0 ? nullptr : dynamic_cast<TDataSet*>(AvailableDatasets->Items()->Objects(i));
  QRDListFields(Designer, ds, AvailableFields->Items());
}

void TQRDExpressionBuilder::FillFunctions(int category) {
  AvailableFunc->Items()->Clear();
  for (TQRLibraryEntry* e : QRDFunctionsOfCategory(category)) AvailableFunc->Items()->AddObject(e->Name, e);
  if (AvailableFunc->Items()->Count() > 0) AvailableFunc->SetItemIndex(0);
  ShowFunctionDescription();
}

String TQRDExpressionBuilder::SelectedFieldText() {
  int d = AvailableDatasets->ItemIndex(), f = AvailableFields->ItemIndex();
  if (d < 0 || f < 0) return {};
  auto* field = dynamic_cast<TField*>(AvailableFields->Items()->Objects(f));
  return field ? QRFieldText(AvailableDatasets->Items()->Strings(d), field->FieldName()) : String();
}

bool TQRDExpressionBuilder::EditArgument(int i, TQRLibraryEntry*, String& text) {
  return ExecuteExpressionBuilder(QRDParameterHeading(i - 1, FuncName->Caption()), text, Designer, Environment, this);
}

bool ExecuteExpressionBuilder(const String& caption, String& expression, TQRepDesigner* designer,
                              TQREvEnvironment* environment, TCustomForm* parentControl) {
  auto* f = static_cast<TQRDExpressionBuilder*>(CreateInstance(TQRDExpressionBuilder::StaticClass(), Application));
  f->Designer = designer;
  f->Environment = environment;
  return RunExpressionBuilder(f, caption, expression, parentControl);
}
