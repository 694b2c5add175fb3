#include "report/runtime/qrdutils.h"

#include <cmath>

#include "platform/core/sysutils.h"
#include "platform/data/datasource.h"
#include "platform/forms/controls.h"
#include "platform/forms/printers.h"
#include "report/runtime/properties.h"
#include "report/runtime/runtimeloader.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrprintable.h"
#include "report/engine/qrprinter.h"
#include "report/engine/quillrep.h"

int RoundEven(double v) { return int(std::nearbyint(v)); }

TComponent* FindReportPartner(TComponent* ReportOrOwner, TClass PartnerClass) {
  if (!ReportOrOwner) return nullptr;
  TComponent* owner = DynamicAs<TCustomQuillRep>(ReportOrOwner) ? ReportOrOwner->Owner() : ReportOrOwner;
  if (!owner) return nullptr;
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (owner->Components(i)->InheritsFrom(PartnerClass)) return owner->Components(i);
  return nullptr;
}

TRuntimeComponentLoader* FindReportLoader(TComponent* ReportOrOwner) {
  return static_cast<TRuntimeComponentLoader*>(FindReportPartner(ReportOrOwner, TRuntimeComponentLoader::StaticClass()));
}

void EvaluateExpression(const String& Expression, TCustomQuillRep* Report, TQREvResult& Result) {
  Result = TQREvResult::Error("");
  if (Trim(Expression).empty()) return;
  QRGlobalEnvironment()->Prepare();
  try {
    TList sets;
    if (TRuntimeComponentLoader* l = FindReportLoader(Report)) {
      TList sources;
      l->GetDataSources(&sources);
      for (int i = 0; i < sources.Count(); ++i)
        if (auto* s = static_cast<TDataSource*>(sources[i]); s && s->DataSet() && sets.IndexOf(s->DataSet()) < 0)
          sets.Add(s->DataSet());
    }
    if (Report && Report->AllDataSets)
      for (int i = 0; i < Report->AllDataSets->Count(); ++i)
        if (sets.IndexOf((*Report->AllDataSets)[i]) < 0) sets.Add((*Report->AllDataSets)[i]);
    TQREvaluator ev;
    ev.SetDataSets(&sets);
    Result = ev.Calculate(Expression);
    ev.SetDataSets(nullptr);
  } catch (...) {
    Result = TQREvResult::Error("");
  }
  QRGlobalEnvironment()->Unprepare();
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

String ExpandLinePlaceholders(TCustomQuillRep* Report, const String& Line) {
  return ExpandLinePlaceholders(Line, [Report](const String& expr) {
    String value;
    EvaluateToString(expr, Report, value);
    return value;
  });
}

String ExpandLinePlaceholders(const String& Line, const std::function<String(const String&)>& Evaluate) {
  String s = Line;
  size_t from = 0;
  for (;;) {
    size_t open = s.find("%%", from);
    if (open == String::npos) break;
    s.erase(open, 2);
    size_t close = s.find("%%", open);
    String expr;
    if (close == String::npos) {
      expr = s.substr(open);
      s.erase(open);
    } else {
      expr = s.substr(open, close - open);
      s.erase(open, close - open + 2);
    }
    String value = Evaluate ? Evaluate(expr) : String();
    s.insert(open, value);
    from = open + value.size();
  }
  return s;
}

namespace {

// Entry i, read in place where the list keeps its entries (a memo's line may be megabytes).
const String& entryOf(const TStrings* Lines, int i, String& copy) {
  if (auto* list = dynamic_cast<const TStringList*>(Lines)) return list->Ref(i);
  copy = Lines->Get(i);
  return copy;
}

bool isDeleteMarker(std::string_view s) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s == "%DEL";
}

}  // namespace

bool HasTextPlaceholders(const TStrings* Lines) {
  if (!Lines) return false;
  String copy;
  for (int i = 0; i < Lines->Count(); ++i) {
    const String& line = entryOf(Lines, i, copy);
    for (size_t at = line.find('%'); at != String::npos; at = line.find('%', at + 1))
      if (line.compare(at, 2, "%%") == 0 || line.compare(at, 4, "%DEL") == 0) return true;
  }
  return false;
}

void ExpandTextPlaceholders(TCustomQuillRep* Report, TStrings* Lines) {
  if (!Lines) return;
  String copy;
  for (int i = 0; i < Lines->Count(); ++i) {
    const String& line = entryOf(Lines, i, copy);
    if (line.find("%%") != String::npos) Lines->Put(i, ExpandLinePlaceholders(Report, line));
  }
  for (int i = Lines->Count() - 1; i >= 0; --i)
    if (isDeleteMarker(entryOf(Lines, i, copy))) Lines->Delete(i);
  for (int i = 0; i < Lines->Count(); ++i) {
    const String& line = entryOf(Lines, i, copy);
    if (line.find("%DEL") != String::npos) Lines->Put(i, StringReplace(line, "%DEL", "", rfReplaceAll));
  }
}

void CalcRotatedTextRect(TControl* Element, TFont* Font, TAlignment Alignment, TRect& Rect, int Zoom, bool Printing,
                         int OffsetX, int OffsetY, const String& Text) {
  if (!Element) return;
  int W = 0, H = 0;
  if (!Text.empty()) {
    TBitmap measure;
    measure.SetWidth(1);
    measure.SetHeight(1);
    measure.Canvas()->SetFont(Font);
    W = measure.Canvas()->TextWidth(Text);
    H = measure.Canvas()->TextHeight(Text);
  }
  CalcRotatedTextRectWH(Element, W, H, Alignment, Rect, Zoom, Printing, OffsetX, OffsetY);
}

void CalcRotatedTextRectWH(TControl* Element, int W, int H, TAlignment Alignment, TRect& Rect, int Zoom,
                           bool Printing, int OffsetX, int OffsetY) {
  if (!Element) return;
  if (Zoom <= 0) Zoom = 100;
  const int D = GetOrdProperty(Element, "Degree");
  const double a = D * M_PI / 1800;
  double dx = 0, dy = 0;
  if (D <= 900) {
    dy = std::sin(a) * W;
  } else if (D <= 1800) {
    dx = -std::cos(a) * W;
    dy = std::sin(a) * W + std::cos((1800 - D) * M_PI / 1800) * H;
  } else if (D <= 2700) {
    dx = -std::cos(a) * W + std::sin((D - 1800) * M_PI / 1800) * H;
    dy = std::sin((2700 - D) * M_PI / 1800) * H;
  } else {
    dx = std::sin((3600 - D) * M_PI / 1800) * H;
  }
  dx = std::trunc(dx);
  dy = std::trunc(dy);
  const double bw = std::fabs(std::trunc(std::cos(a) * W)) + std::fabs(std::trunc(std::sin(a) * H));
  const double bh = std::fabs(std::trunc(std::sin(a) * W)) + std::fabs(std::trunc(std::cos(a) * H));
  int BW, BH, CW, CH;
  if (Printing) {
    Rect.Left += int(dx);
    Rect.Top += int(dy);
    BW = RoundEven(bw);
    BH = RoundEven(bh);
    CW = RoundEven(Element->Width() * 100.0 / Zoom);
    CH = RoundEven(Element->Height() * 100.0 / Zoom);
  } else {
    Rect.Left += RoundEven(dx * Zoom / 100);
    Rect.Top += RoundEven(dy * Zoom / 100);
    BW = RoundEven(bw * Zoom / 100);
    BH = RoundEven(bh * Zoom / 100);
    CW = Element->Width();
    CH = Element->Height();
  }
  if (GetBoolProperty(Element, "AutoSize")) {
    Element->SetWidth(BW);
    Element->SetHeight(BH);
  } else if (Alignment == taLeftJustify) {
    if (D <= 1800) Rect.Top += CH - BH;
    if (D > 900 && D <= 2700) Rect.Left += CW - BW;
  } else if (Alignment == taRightJustify) {
    if (D < 900 || D >= 2700) Rect.Left += CW - BW;
    if (D >= 1800) Rect.Top += CH - BH;
  } else {
    if (D == 2700) Rect.Left += CW - BW;
    else if (D != 900) Rect.Left += (CW - BW) / 2;
    if (D != 1800) Rect.Top += (CH - BH) / 2;
    else Rect.Top += CH - BH;
  }
  // On a printer the start point found in the unzoomed element is carried over to the element's
  // place on the page, in the same proportions.
  auto* printable = Printing ? DynamicAs<TQRPrintable>(Element) : nullptr;
  TQRPrinter* p = printable ? printable->QRPrinter : nullptr;
  if (!p || p->Destination() != qrdPrinter) return;
  const double fx = Rect.Right != 0 ? double(Rect.Left) / Rect.Right : 0;
  const double fy = Rect.Bottom != 0 ? double(Rect.Top) / Rect.Bottom : 0;
  const TQRPrintableSize* s = printable->Size();
  Rect.Left = p->XPos(s->NativeLeft() + OffsetX);
  Rect.Right = p->XPos(s->NativeLeft() + OffsetX + s->NativeWidth());
  Rect.Left += RoundEven((Rect.Right - Rect.Left) * fx);
  Rect.Top = p->YPos(s->NativeTop() + OffsetY);
  Rect.Bottom = p->YPos(s->NativeTop() + OffsetY + s->NativeHeight());
  Rect.Top += RoundEven((Rect.Bottom - Rect.Top) * fy);
}

void AssignPrinterSettings(TQuillRepPrinterSettings* Source, TQuillRepPrinterSettings* Dest) {
  if (Source && Dest && Source != Dest) Dest->TQRPrinterSettings::Assign(Source);
}

void SelectPrinterByName(TQuillRepPrinterSettings* Settings, const String& Name) {
  if (!Settings || Name.empty()) return;
  try {
    TStrings* list = Printer()->Printers();
    const String wanted = UpperCase(Name);
    for (int i = 0; i < list->Count(); ++i)
      if (UpperCase((*list)[i]) == wanted) {
        Settings->PrinterIndex = i;
        return;
      }
  } catch (...) {
    // No printer system: the report keeps its printer.
  }
}
