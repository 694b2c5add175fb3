#include "report/designer/qrdprocs.h"

#include <cmath>

#include "platform/data/datasource.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/printers.h"
#include "platform/forms/stdctrls.h"
#include "report/designer/datafieldlist.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/runtime/runtimeloader.h"
#include "report/runtime/runtimemessages.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrprintable.h"
#include "report/engine/qrprinter.h"
#include "report/engine/quillrep.h"

// ---------------------------------------------------------------- units

double ConvertReportUnits(TCustomQuillRep* Report, TQRUnit FromUnit, TQRUnit ToUnit, bool Horizontal, double Value) {
  const double ppi = 96;
  double zoom = Report && Report->Zoom() != 0 ? Report->Zoom() : 100;
  double size = Report ? std::fabs(double(Report->Font()->Size())) : 10;
  double factor = size != 0 ? (Horizontal ? 80 : 145.3) / size / 2.54 : 0;
  double native = Value;
  switch (FromUnit) {
    case TQRUnit::MM: native = Value * 10; break;
    case TQRUnit::Inches: native = Value * 254; break;
    case TQRUnit::Pixels: native = Value * 254 / ppi * zoom / 100; break;
    case TQRUnit::Characters: native = Value * factor / 10; break;
    case TQRUnit::Native: break;
  }
  switch (ToUnit) {
    case TQRUnit::MM: return native / 10;
    case TQRUnit::Inches: return native / 254;
    case TQRUnit::Pixels: return native / (254 / ppi) / zoom * 100;
    case TQRUnit::Characters: return factor != 0 ? native / factor * 10 : 0;
    case TQRUnit::Native: return native;
  }
  return native;
}

// ---------------------------------------------------------------- combos

namespace {

const TBrushStyle kBrushes[] = {bsClear, bsSolid, bsCross, bsDiagCross, bsBDiagonal, bsFDiagonal, bsHorizontal,
                                bsVertical};
const char* const kBrushKeys[] = {"BrushEmpty",       "BrushSolid",       "BrushCross",    "BrushDiagCross",
                                  "BrushDiagLinesBT", "BrushDiagLinesTB", "BrushHorLines", "BrushVertLines"};
const TPenMode kModes[] = {pmCopy,        pmBlack,      pmWhite, pmNop,    pmNot,  pmNotCopy, pmMergePenNot, pmMaskPenNot,
                           pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor,     pmNotXor};
const TPenStyle kStyles[] = {psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame};
const char* const kStyleKeys[] = {"PenStyleSolid",      "PenStyleDashed",     "PenStyleDot",        "PenStyleDashDot",
                                  "PenStyleDashDotDot", "PenStyleHiddenMark", "PenStyleInsideFrame"};

const TStrings* messagesOf(TRuntimeComponentLoader* l) { return l ? l->RuntimeMessages() : nullptr; }

template <class T, size_t N> int indexIn(const T (&table)[N], T v) {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == v) return int(i);
  return -1;
}

}  // namespace

void FillFontCombo(TCustomComboBox* Combo) {
  if (!Combo) return;
  TStrings* items = Combo->Items();
  items->Clear();
  // Printers take the screen's fonts here, so the screen's list is the whole list.
  if (Screen) items->AddStrings(*Screen->Fonts());
}

void FillBrushStyleCombo(TBrush* Brush, TCustomComboBox* Combo, TRuntimeComponentLoader* Loader) {
  if (!Combo) return;
  Combo->Items()->Clear();
  for (const char* k : kBrushKeys) Combo->Items()->Add(GetRuntimeMessage(messagesOf(Loader), k));
  Combo->SetItemIndex(Brush ? indexIn(kBrushes, Brush->Style()) : -1);
}

void FillPenModeCombo(TPen* Pen, TCustomComboBox* Combo, TRuntimeComponentLoader* Loader) {
  if (!Combo) return;
  Combo->Items()->Clear();
  for (int i = 1; i <= 16; ++i) Combo->Items()->Add(GetRuntimeMessage(messagesOf(Loader), "PenMode" + IntToStr(i)));
  Combo->SetItemIndex(Pen ? indexIn(kModes, Pen->Mode()) : -1);
}

void FillPenStyleCombo(TPen* Pen, TCustomComboBox* Combo, TRuntimeComponentLoader* Loader) {
  if (!Combo) return;
  Combo->Items()->Clear();
  for (const char* k : kStyleKeys) Combo->Items()->Add(GetRuntimeMessage(messagesOf(Loader), k));
  Combo->SetItemIndex(Pen ? indexIn(kStyles, Pen->Style()) : -1);
}

TBrushStyle BrushStyleFromCombo(TCustomComboBox* Combo) {
  int i = Combo ? Combo->ItemIndex() : -1;
  return i >= 0 && i < 8 ? kBrushes[i] : bsClear;
}

TPenMode PenModeFromCombo(TCustomComboBox* Combo) {
  int i = Combo ? Combo->ItemIndex() : -1;
  return i >= 0 && i < 16 ? kModes[i] : pmCopy;
}

TPenStyle PenStyleFromCombo(TCustomComboBox* Combo) {
  int i = Combo ? Combo->ItemIndex() : -1;
  return i >= 0 && i < 7 ? kStyles[i] : psSolid;
}

void FillMasterCombo(TQRepDesigner* Designer, TCustomComboBox* Combo, TComponent* Band) {
  if (!Combo) return;
  TStrings* items = Combo->Items();
  items->Clear();
  TDesignQuillReport* report = Designer ? Designer->QReport() : nullptr;
  if (!report) return;
  TDataSet* ds = report->DataSet();
  items->AddObject(ds ? ds->Name() : String("Report"), report);
  TObject* master = Band ? GetObjectProperty(Band, "Master") : nullptr;
  TObject* selected = report;
  for (int i = 0; i < report->ControlCount(); ++i) {
    auto* b = DynamicAs<TQRControllerBand>(report->Controls(i));
    if (!b || b == Band) continue;
    items->AddObject(b->Name(), b);
    if (b == master) selected = b;
  }
  Combo->SetItemIndex(items->IndexOfObject(selected));
}

namespace {

bool startsHidden(const String& name) { return name.compare(0, 2, "__") == 0; }

// The fields of DataSet the designer offers, in field order.
template <class F> void forOfferedFields(TQRepDesigner* Designer, TDataSet* DataSet, F&& each) {
  if (!DataSet) return;
  for (int i = 0; i < DataSet->FieldCount(); ++i) {
    TField* f = DataSet->Fields()[i];
    if (!f->Visible() || startsHidden(f->FieldName()) || startsHidden(f->Name())) continue;
    bool show = true;
    if (Designer && Designer->OnShowDatafield.Assigned()) Designer->OnShowDatafield(f, show);
    if (show) each(f);
  }
}

}  // namespace

void FillFieldCombo(TQRepDesigner* Designer, TCustomComboBox* Combo, TDataSet* DataSet, const String& FieldName) {
  if (!Combo) return;
  TStrings* items = Combo->Items();
  items->Clear();
  Combo->SetSorted(Designer && Designer->DatafieldsSorted);
  const String wanted = AnsiUpperCase(FieldName);
  TField* selected = nullptr;
  forOfferedFields(Designer, DataSet, [&](TField* f) {
    items->AddObject(f->DisplayLabel(), f);
    if (AnsiUpperCase(f->FieldName()) == wanted || AnsiUpperCase(f->DisplayLabel()) == wanted) selected = f;
  });
  if (selected) Combo->SetItemIndex(items->IndexOfObject(selected));
  else Combo->SetItemIndex(items->Count() > 0 ? 0 : -1);
}

void RefillFieldCombo(TQRepDesigner* Designer, TComponent*, TCustomComboBox* Combo, TDataSet* DataSet) {
  if (!Combo) return;
  int i = Combo->ItemIndex();
  String current = i >= 0 && i < Combo->Items()->Count() ? (*Combo->Items())[i] : String();
  FillFieldCombo(Designer, Combo, DataSet, current);
}

void AddFieldsToStrings(TQRepDesigner* Designer, TStrings* Strings, TDataSet* DataSet, const String& Prefix,
                        bool WithObjects) {
  if (!Strings) return;
  forOfferedFields(Designer, DataSet, [&](TField* f) {
    Strings->AddObject(Prefix + f->DisplayLabel(), WithObjects ? f : nullptr);
  });
}

void CreateDatafieldListWindow(TQRepDesigner* Designer) {
  auto* owner = Designer ? DynamicAs<TWinControl>(Designer->Owner()) : nullptr;
  if (!owner) return;
  auto* window = new TDatafieldListform(owner);
  window->SetParent(owner);
  // The designer's own texts may be set only after it was created; the built-in one until then.
  String caption;
  if (!FindRuntimeMessage(Designer->RuntimeMessages(), "Datafield", caption)) {
    TStringList builtIn;
    FillDesignerRuntimeMessages(&builtIn);
    caption = GetRuntimeMessage(&builtIn, "Datafield");
  }
  window->SetCaption(caption);
  Designer->SetDatafieldListWindow(window);
  Designer->SetDatafieldListbox(window->DatafieldListbox);
  // Inside the owner, so its left and top count in the owner's client area; a maximized owner
  // will be as wide as the screen, whatever its width now.
  auto* form = DynamicAs<TCustomForm>(owner);
  const int right = form && form->WindowState() == wsMaximized && Screen ? Screen->Width() : owner->ClientWidth();
  window->SetBounds(right - window->Width() - 20, 60, window->Width(), window->Height());
  Designer->UpdateDatafieldList();
}

void FillElementsCombo(TCustomComboBox* Combo, const String& Name) {
  if (!Combo) return;
  TStrings* items = Combo->Items();
  items->Clear();
  if (!Name.empty()) {
    items->Add(Name);
    Combo->SetItemIndex(0);
    return;
  }
  TComponent* owner = Combo->Owner();
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* c = owner->Components(i);
    if (c->Name().empty()) continue;
    if (DynamicAs<TQRPrintable>(c) || DynamicAs<TQRBasePanel>(c)) items->Add(c->Name());
  }
}

// ---------------------------------------------------------------- names and lookups

void MakeUniqueComponentName(TComponent* Owner, const String& BaseName, bool TryBaseNameFirst, String& Name) {
  GetUniqueComponentName(Owner, BaseName, TryBaseNameFirst, Name);
}

void GetReportDataSources(TComponent* ReportOrOwner, TList* List) {
  if (TRuntimeComponentLoader* l = FindReportLoader(ReportOrOwner)) l->GetDataSources(List);
}

TQRepDesigner* FindReportDesigner(TComponent* ReportOrOwner) {
  return static_cast<TQRepDesigner*>(FindReportPartner(ReportOrOwner, TQRepDesigner::StaticClass()));
}

TDataSource* GetFirstDataSource(TComponent* ReportOrOwner) {
  TQRepDesigner* designer = FindReportDesigner(ReportOrOwner);
  if (!designer) return nullptr;
  TList sources;
  designer->GetDataSources(&sources);
  if (sources.Count() > 0) return static_cast<TDataSource*>(sources[0]);
  ShowRuntimeMessage(designer->RuntimeMessages(), "No Databases Available", "");
  return nullptr;
}

// ---------------------------------------------------------------- evaluation

bool IsNonStringExpression(const String& Expression, TCustomQuillRep* Report) {
  TQREvResult r;
  EvaluateExpression(Expression, Report, r);
  return r.Kind != resString;
}

bool AskRuntimeMessage(const TStrings* Messages, const String& Key) {
  return MessageDlg(GetRuntimeMessage(Messages, Key), mtConfirmation, mbOKCancel, 0) == mrOk;
}

int MinInteger(int A, int B) { return A < B ? A : B; }
int MaxInteger(int A, int B) { return A > B ? A : B; }

// ---------------------------------------------------------------- help file

String DesignerManualFile() {
  const char* name = "help/designer.html";
  String file = ResolvePathIgnoringCase(ResourceDir() + name);
  if (FileExists(file)) return file;
  // Installed without its resource folder: the compiled-in copy, written where a browser finds it.
  String copy = IncludeTrailingBackslash(UserDataDir()) + name;
  try {
    String bytes = LoadResourceBytes(name);
    TMemoryStream old;
    if (FileExists(copy)) old.LoadFromFile(copy);
    if (!FileExists(copy) || old.Bytes() != bytes) {
      ForceDirectories(ExtractFilePath(copy));
      SafeWriteFile(copy, bytes);
    }
  } catch (const Exception&) {
    return "";
  }
  return copy;
}

THookRegistration SetDesignerHelpFile(const String& HelpFile) {
  String file = HelpFile.empty() ? DesignerManualFile() : HelpFile;
  if (!Application || file.empty()) return {};
  return Application->UseHelpFile(file);
}
