#include "report/designer/qrdprocs.h"

#include <cmath>

#include "platform/data/datasource.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "platform/forms/printers.h"
#include "platform/forms/stdctrls.h"
#include "report/designer/properties.h"
#include "report/designer/qrdhlpprocs.h"
#include "report/designer/runtimeloader.h"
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

// ---------------------------------------------------------------- evaluation

bool IsNonStringExpression(const String& Expression, TCustomQuillRep* Report) {
  TQREvResult r;
  EvaluateExpression(Expression, Report, r);
  return r.Kind != resString;
}

bool AskRuntimeMessage(const TStrings* Messages, const String& Key) {
  return QRDMessageDlg(GetRuntimeMessage(Messages, Key), mtConfirmation, mbOKCancel, 0) == mrOk;
}

int MinInteger(int A, int B) { return A < B ? A : B; }
int MaxInteger(int A, int B) { return A > B ? A : B; }

// ---------------------------------------------------------------- help file

namespace {
String& savedHelpFile() {
  static String s;
  return s;
}
}  // namespace

void SetDesignerHelpFile(const String& HelpFile) {
  if (!Application) return;
  savedHelpFile() = Application->HelpFile;
  if (!HelpFile.empty()) {
    Application->HelpFile = HelpFile;
    return;
  }
  String file = ResolvePathIgnoringCase(IncludeTrailingBackslash(ExtractFilePath(ProgramPath())) + "QRDUSER.HLP");
  if (FileExists(file)) Application->HelpFile = file;
}

void RestoreHelpFile() {
  if (Application) Application->HelpFile = savedHelpFile();
}
