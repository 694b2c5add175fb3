// The designer's expression builder rules.

#include "report/dialogs/qrdexprbuilder.h"

#include <algorithm>

#include "platform/core/sysutils.h"
#include "platform/data/dataset.h"
#include "platform/data/datasource.h"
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
