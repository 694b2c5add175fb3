// The designer's expression builder rules.

#include "report/dialogs/qrdexprbuilder.h"

#include <algorithm>

#include "platform/core/sysutils.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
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

TQRDExpressionBuilder::TQRDExpressionBuilder(TComponent* owner) : TQRExpressionBuilder(owner) {
  SetClientWidth(406);
  SetClientHeight(308);
  for (TPanel* p : {MainPage, DataFieldPage, FunctionPage, FuncParamsPage, VariablePage}) {
    p->SetBounds(0, 0, 406, 308);
    // The bottom row of buttons moves up into the lower window.
    for (TControl* c : p->ControlList())
      if (c->Top() == 290) c->SetTop(273);
  }
  Edit->SetBounds(20, 36, 365, 125);
  Edit->SetAnchors({akLeft, akTop, akRight, akBottom});
  TranslateForm(this, "QRDExpressionBuilder");
  // The base constructor filled the list by its own rules.
  FillFunctions(0);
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
