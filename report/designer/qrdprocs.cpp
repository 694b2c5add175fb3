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

TRuntimeComponentLoader* FindReportLoader(TComponent* ReportOrOwner) {
  TComponent* owner = ReportOrOwner;
  if (DynamicAs<TCustomQuillRep>(owner)) owner = owner->Owner();
  if (!owner) return nullptr;
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* l = DynamicAs<TRuntimeComponentLoader>(owner->Components(i))) return l;
  return nullptr;
}

void GetReportDataSources(TComponent* ReportOrOwner, TList* List) {
  if (TRuntimeComponentLoader* l = FindReportLoader(ReportOrOwner)) l->GetDataSources(List);
}

// ---------------------------------------------------------------- evaluation

void EvaluateExpression(const String& Expression, TCustomQuillRep* Report, TQREvResult& Result) {
  Result = TQREvResult();
  Result.Kind = resError;
  if (Expression.empty()) return;
  TQREvEnvironment* env = QRGlobalEnvironment();
  env->Prepare();
  struct Unprepare {
    TQREvEnvironment* e;
    ~Unprepare() { e->Unprepare(); }
  } unprepare{env};
  TList sources, datasets;
  GetReportDataSources(Report, &sources);
  for (int i = 0; i < sources.Count(); ++i)
    if (auto* ds = static_cast<TDataSource*>(sources[i])->DataSet()) datasets.Add(ds);
  TQREvaluator evaluator;
  evaluator.SetDataSets(&datasets);
  try {
    Result = evaluator.Calculate(Expression);
  } catch (const Exception&) {
    Result = TQREvResult();
    Result.Kind = resError;
  }
  evaluator.SetDataSets(nullptr);
}

bool EvaluateToBoolean(const String& Expression, TCustomQuillRep* Report) {
  TQREvResult r;
  EvaluateExpression(Expression, Report, r);
  return r.Kind == resBool ? r.BooResult : true;
}

void EvaluateToString(const String& Expression, TCustomQuillRep* Report, String& S) {
  TQREvResult r;
  EvaluateExpression(Expression, Report, r);
  if (r.Kind == resString) S = r.StrResult;
  else if (r.Kind == resInt) S = IntToStr(r.IntResult);
  else S.clear();
}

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

void AssignPrinterSettings(TQRPrinterSettings* Source, TQRPrinterSettings* Dest) {
  if (!Source || !Dest) return;
  Dest->Copies = Source->Copies;
  Dest->Duplex = Source->Duplex;
  Dest->OutputBin = Source->OutputBin;
  Dest->FirstPage = Source->FirstPage;
  Dest->LastPage = Source->LastPage;
  Dest->PrinterIndex = Source->PrinterIndex;
  Dest->Orientation = Source->Orientation;
  Dest->PaperSize = Source->PaperSize;
  Dest->Text = Source->Text;
}

// ---------------------------------------------------------------- placeholders

void ExpandTextPlaceholders(TStrings* Lines, const TExpressionToString& Evaluate) {
  if (!Lines) return;
  for (int i = 0; i < Lines->Count(); ++i) {
    String line = Lines->Get(i);
    size_t from = 0;
    bool changed = false;
    for (size_t open; (open = line.find("%%", from)) != String::npos;) {
      line.erase(open, 2);
      size_t close = line.find("%%", open);
      String expression = line.substr(open, close == String::npos ? String::npos : close - open);
      line.erase(open, close == String::npos ? String::npos : close - open + 2);
      String value = Evaluate ? Evaluate(expression) : String();
      line.insert(open, value);
      // What a value holds is never read as markers: "%%" inside it cannot loop.
      from = open + value.size();
      changed = true;
    }
    if (changed) Lines->Put(i, line);
  }
  for (int i = Lines->Count() - 1; i >= 0; --i)
    if (Trim(Lines->Get(i)) == "%DEL") Lines->Delete(i);
  for (int i = 0; i < Lines->Count(); ++i)
    if (Lines->Get(i).find("%DEL") != String::npos) Lines->Put(i, StringReplace(Lines->Get(i), "%DEL", "", rfReplaceAll));
}

void ExpandTextPlaceholders(TCustomQuillRep* Report, TStrings* Lines) {
  ExpandTextPlaceholders(Lines, [Report](const String& e) {
    String s;
    EvaluateToString(e, Report, s);
    return s;
  });
}

// ---------------------------------------------------------------- rotated text

namespace {

int roundEven(double v) { return int(std::nearbyint(v)); }
int truncate(double v) { return int(v); }

}  // namespace

void CalcRotatedTextRectWH(TComponent* Element, int W, int H, TAlignment Alignment, TRect& Rect, int Zoom,
                           bool Printing, int OffsetX, int OffsetY) {
  const double pi = M_PI;
  int D = GetOrdProperty(Element, "Degree");
  double a = D * pi / 1800;
  int dx = 0, dy = 0;
  if (D <= 900) {
    dy = truncate(std::sin(a) * W);
  } else if (D <= 1800) {
    dx = truncate(-std::cos(a) * W);
    dy = truncate(std::sin(a) * W + std::cos((1800 - D) * pi / 1800) * H);
  } else if (D <= 2700) {
    dx = truncate(-std::cos(a) * W + std::sin((D - 1800) * pi / 1800) * H);
    dy = truncate(std::sin((2700 - D) * pi / 1800) * H);
  } else {
    dx = truncate(std::sin((3600 - D) * pi / 1800) * H);
  }
  auto* control = DynamicAs<TControl>(Element);
  int width = control ? control->Width() : 0, height = control ? control->Height() : 0;
  double zoom = Zoom != 0 ? Zoom : 100;
  int bw, bh, cw, ch;
  int cw1 = std::abs(truncate(std::cos(a) * W)) + std::abs(truncate(std::sin(a) * H));
  int bh1 = std::abs(truncate(std::sin(a) * W)) + std::abs(truncate(std::cos(a) * H));
  if (Printing) {
    Rect.Left += dx;
    Rect.Top += dy;
    bw = cw1;
    bh = bh1;
    cw = roundEven(width * 100 / zoom);
    ch = roundEven(height * 100 / zoom);
  } else {
    Rect.Left += roundEven(dx * zoom / 100);
    Rect.Top += roundEven(dy * zoom / 100);
    bw = roundEven(cw1 * zoom / 100);
    bh = roundEven(bh1 * zoom / 100);
    cw = width;
    ch = height;
  }
  if (HasProperty(Element, "AutoSize") && GetBoolProperty(Element, "AutoSize")) {
    if (control) control->SetBounds(control->Left(), control->Top(), bw, bh);
  } else if (Alignment == taLeftJustify) {
    if (D <= 1800) Rect.Top += ch - bh;
    if (D > 900 && D <= 2700) Rect.Left += cw - bw;
  } else if (Alignment == taRightJustify) {
    if (D < 900 || D >= 2700) Rect.Left += cw - bw;
    if (D >= 1800) Rect.Top += ch - bh;
  } else {
    if (D == 2700) Rect.Left += cw - bw;
    else if (D != 900) Rect.Left += (cw - bw) / 2;
    if (D == 1800) Rect.Top += ch - bh;
    else Rect.Top += (ch - bh) / 2;
  }
  auto* printable = DynamicAs<TQRPrintable>(Element);
  TCustomQuillRep* report = printable ? printable->ParentReport : nullptr;
  TQRPrinter* printer = report ? report->QRPrinter : nullptr;
  if (!Printing || !printer || printer->Destination() != qrdPrinter) return;
  // A rectangle without extent gives no ratio: its start stays at the element's edge.
  double fx = Rect.Right != 0 ? double(Rect.Left) / Rect.Right : 0;
  double fy = Rect.Bottom != 0 ? double(Rect.Top) / Rect.Bottom : 0;
  TQRPrintableSize* size = printable->Size();
  int left = printer->XPos(size->NativeLeft() + OffsetX);
  int right = printer->XPos(size->NativeLeft() + OffsetX + size->NativeWidth());
  int top = printer->YPos(size->NativeTop() + OffsetY);
  int bottom = printer->YPos(size->NativeTop() + OffsetY + size->NativeHeight());
  Rect.Left = left + roundEven((right - left) * fx);
  Rect.Right = right;
  Rect.Top = top + roundEven((bottom - top) * fy);
  Rect.Bottom = bottom;
}

void CalcRotatedTextRect(TComponent* Element, TFont* Font, TAlignment Alignment, TRect& Rect, int Zoom, bool Printing,
                         int OffsetX, int OffsetY, const String& Text) {
  int w = 0, h = 0;
  if (!Text.empty()) {
    TBitmap bmp;
    bmp.SetWidth(1);
    bmp.SetHeight(1);
    if (Font) bmp.Canvas()->Font()->Assign(Font);
    w = bmp.Canvas()->TextWidth(Text);
    h = bmp.Canvas()->TextHeight(Text);
  }
  CalcRotatedTextRectWH(Element, w, h, Alignment, Rect, Zoom, Printing, OffsetX, OffsetY);
}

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
