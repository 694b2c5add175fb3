#include "report/dialogs/reportcreator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/core/moneyformat.h"
#include "platform/data/dataset.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designreport.h"
#include "report/runtime/properties.h"
#include "report/designer/qrepdesigner.h"
#include "report/engine/qrctrls.h"
#include "report/engine/quillrep.h"

QM_DEFINE_CLASS(TQuillreportCreator) {}
QM_DEFINE_CLASS(TQRDReportCreator) {}

int RoundHalfEven(double x) {
  double r = std::nearbyint(x);  // the default rounding mode sends halves to the even neighbour
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return r < 0 ? INT32_MIN : INT32_MAX;
  return int(r);
}

namespace {

int absSize(TFont* f) { return f ? std::abs(f->Size()) : 0; }

// Every "_" of a field label becomes a blank.
String captionText(String s) {
  std::replace(s.begin(), s.end(), '_', ' ');
  return s;
}

int fieldCount(const TStrings* Fields) { return Fields ? Fields->Count() : 0; }

// Money prints with the decimals it has, so a price of 0.085 is not shown as 0.09; other fields
// keep their own format.
String maskFor(TField* f) {
  auto* n = DynamicAs<TFloatField>(f);
  return n && n->Currency() && n->DisplayFormat.empty() ? MoneyMask() : String();
}

// The width a list column needs to show a number field's figures whole in font, measured as the
// report measures its text: its display width in the font's widest digits, with room for a
// sign, a decimal point and, where the figures are grouped, a separator for every three digits;
// 0 for other fields.
int figuresWidth(TQuillRep* report, TField* f, TFont* font) {
  auto* n = DynamicAs<TNumericField>(f);
  if (!n || !font) return 0;
  auto measure = [&](const String& s) { return report->TextWidth(font, s); };
  char widest = '0';
  for (char d = '1'; d <= '9'; ++d)
    if (measure(String(1, d)) > measure(String(1, widest))) widest = d;
  // A column of a thousand digits is past any page already.
  const size_t digits = size_t(std::clamp(f->DisplayWidth(), 1, 1000));
  String sample = "-" + String(digits, widest);
  const TFieldType t = f->DataType();
  if (t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd) sample += ".";
  String mask = maskFor(f);
  if (mask.empty()) mask = n->DisplayFormat;
  if (mask.find(',') != String::npos) sample += String((digits - 1) / 3, ',');
  return measure(sample) + 5;
}

}  // namespace

// ---------------------------------------------------------------- operations

TQuillRep* TQuillreportCreator::Report() const { return static_cast<TQuillRep*>(FReport.Get()); }
void TQuillreportCreator::SetReport(TQuillRep* r) { FReport = r; }

TComponent* TQuillreportCreator::ElementOwner() const { return Report() ? Report()->Owner() : nullptr; }

void TQuillreportCreator::NameElement(TComponent* Element, const String& Prefix) {
  TComponent* owner = Element->Owner();
  for (int n = 1;; ++n) {
    String name = Prefix + IntToStr(n);
    TComponent* found = owner ? owner->FindComponent(name) : nullptr;
    if (!found || found == Element) {
      Element->SetName(name);
      return;
    }
  }
}

void TQuillreportCreator::AddTitleFooterSummary(const String& Title, TFont* HeaderFont, bool TitleBand, bool PageFooter,
                                                 bool Summary) {
  if (TitleBand) {
    TQRCustomBand* b = AddBand(rbTitle, 50);
    NameBand(b, "Titleband");
    ComponentCreated(b);
    TQRLabel* l = AddLabel(b, Title, 5, 5, HeaderFont);
    l->Font()->SetSize(18);
    ComponentCreated(l);
  }
  if (PageFooter) {
    TQRCustomBand* b = AddBand(rbPageFooter, 50);
    NameBand(b, "Pagefooter");
    ComponentCreated(b);
  }
  if (Summary) {
    TQRCustomBand* b = AddBand(rbSummary, 50);
    NameBand(b, "Summary");
    ComponentCreated(b);
  }
}

void TQuillreportCreator::NameBand(TQRCustomBand* Band, const String& Name) { Band->SetName(Name); }

void TQuillreportCreator::SetBandUnitsHeight(TQRCustomBand* Band, double Height) {
  Band->Size()->SetUnits(Report()->Units());
  Band->Size()->SetHeight(Height);
}

void TQuillreportCreator::ClearReport() {
  TQuillRep* r = Report();
  if (!r) return;
  // The stored children only: the editor's frame on the report is no part of the layout.
  std::vector<TComponent*> children;
  r->GetChildControls(children);
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->Free();
}

TQRLoopBand* TQuillreportCreator::CreateLoopBand() { return new TQRLoopBand(ElementOwner()); }

TQRCustomBand* TQuillreportCreator::CreateBand(TQRBandType BandType) {
  switch (BandType) {
    case rbGroupHeader: return new TQRGroup(ElementOwner());
    case rbSubDetail: return new TQRSubDetail(ElementOwner());
    case rbChild: return new TQRChildBand(ElementOwner());
    default: {
      auto* b = new TQRBand(ElementOwner());
      b->SetBandType(BandType);
      return b;
    }
  }
}

TQRLabel* TQuillreportCreator::CreateLabel(TWinControl* Parent) {
  auto* l = new TQRLabel(ElementOwner());
  l->SetParent(Parent);
  return l;
}

TQRDBText* TQuillreportCreator::CreateDBText(TWinControl* Parent) {
  auto* t = new TQRDBText(ElementOwner());
  t->SetParent(Parent);
  return t;
}

TQRShape* TQuillreportCreator::CreateShape(TWinControl* Parent) {
  auto* s = new TQRShape(ElementOwner());
  s->SetParent(Parent);
  return s;
}

TQRCustomBand* TQuillreportCreator::AddBand(TQRBandType BandType, int Height) {
  TQRCustomBand* b = CreateBand(BandType);
  b->SetParent(Report());
  if (Height != -1) b->SetHeight(Height);
  return b;
}

TQRLoopBand* TQuillreportCreator::AddLoopBand(int Height) {
  TQRLoopBand* b = CreateLoopBand();
  b->SetParent(Report());
  if (Height != -1) b->SetHeight(Height);
  return b;
}

TQRDBText* TQuillreportCreator::AddDBText(TWinControl* Parent, TDataSet* DataSet, const String& FieldName, int Left,
                                          int Top, TFont* Font) {
  TQRDBText* t = CreateDBText(Parent);
  NameElement(t, "QRDBText");
  t->SetDataSet(DataSet);
  t->SetDataField(FieldName);
  t->SetTop(Top);
  t->SetLeft(Left);
  t->SetWidth(60);
  t->SetHeight(20);
  if (Font) t->SetFont(Font);
  if (TField* f = DataSet ? DataSet->FindField(FieldName) : nullptr) {
    if (!f->DisplayLabel().empty()) t->SetText(f->DisplayLabel());
    if (String mask = maskFor(f); !mask.empty()) t->SetMask(mask);
  }
  t->SetAutoSize(true);
  return t;
}

TQRLabel* TQuillreportCreator::AddLabel(TWinControl* Parent, const String& Caption, int Left, int Top, TFont* Font) {
  TQRLabel* l = CreateLabel(Parent);
  NameElement(l, "QRLabel");
  l->SetAutoSize(true);
  l->SetText(Caption);
  l->SetTop(Top);
  l->SetLeft(Left);
  if (Font) l->SetFont(Font);
  // Again after the font, so an auto-sized label measures with it.
  l->SetText(Caption);
  return l;
}

TQRShape* TQuillreportCreator::AddShape(TWinControl* Parent, TQRShapeType Shape, int Left, int Top, int Width,
                                        int Height) {
  TQRShape* s = CreateShape(Parent);
  NameElement(s, "QRShape");
  SetOrdProperty(s, "Shape", int(Shape));
  s->SetTop(Top);
  s->SetLeft(Left);
  s->SetWidth(Width);
  s->SetHeight(Height);
  return s;
}

// ---------------------------------------------------------------- list

void TQuillreportCreator::CreateListReport(TDataSet* DataSet, const TStrings* Fields, const String& Title,
                                           bool PageHeader, bool TitleBand, bool PageFooter, bool Summary,
                                           bool HorizontalLines, bool VerticalLines, bool BoxLines, TFont* DataFont,
                                           TFont* HeaderFont) {
  TQuillRep* report = Report();
  if (!report) return;
  ClearReport();
  report->SetDataSet(DataSet);
  const int ds = absSize(DataFont), hs = absSize(HeaderFont);

  TQRCustomBand* detail = AddBand(rbDetail, -1);
  NameBand(detail, "Detailband");
  detail->SetHeight(RoundHalfEven((ds + 7) * 1.1));
  ComponentCreated(detail);

  // 32-bit widths: a wide field keeps its width instead of wrapping to a tiny column.
  const int n = DataSet ? std::min(fieldCount(Fields), MaxListColumns) : 0;
  std::vector<TField*> fields;
  std::vector<int> widths, figures;
  long long total = 0;
  for (int i = 0; i < n; ++i) {
    TField* f = DataSet->FieldByName(GetFieldName(DataSet, Fields->Get(i)));
    long long w = (long long)f->DisplayWidth() * ds + 5;
    w = std::clamp(w, 0LL, (long long)INT32_MAX / 2);
    // A number column starts at least as wide as its figures need.
    const int need = figuresWidth(report, f, DataFont);
    w = std::max<long long>(w, need);
    fields.push_back(f);
    widths.push_back(int(w));
    figures.push_back(need);
    total += w;
  }
  // Shrink every column wider than the font by a tenth in turn until they fit or none can. A
  // number column keeps the width its figures need while the others give way; only when they
  // can give no more are figures cut.
  const int bandWidth = detail->Width();
  for (bool keepFigures : {true, false}) {
    long long passStart = total;
    for (int i = 0; n > 0 && total > bandWidth; i = (i + 1) % n) {
      const int floor = keepFigures ? std::max(ds + 5, figures[i]) : ds + 5;
      if (widths[i] > floor) {
        int w = RoundHalfEven(widths[i] * 0.9);
        if (keepFigures && figures[i] > 0) w = std::max(w, figures[i]);
        total += w - widths[i];
        widths[i] = w;
      }
      if (i == n - 1) {
        if (total == passStart) break;
        passStart = total;
      }
    }
  }

  std::vector<TQRDBText*> data;
  int x = 3;
  for (int i = 0; i < n; ++i) {
    TQRDBText* t = AddDBText(detail, DataSet, fields[i]->FieldName(), x, (detail->Height() - (ds + 7)) / 2, DataFont);
    t->SetAutoSize(false);
    t->SetHeight((DataFont ? DataFont->Size() : 0) + 7);
    t->SetWidth(widths[i] - 5);
    x += widths[i];
    data.push_back(t);
    ComponentCreated(t);
  }

  if (PageHeader) {
    TQRCustomBand* b = AddBand(rbPageHeader, 2 * (hs + 7) + 20);
    NameBand(b, "Pageheader");
    ComponentCreated(b);
  }
  TQRCustomBand* header = AddBand(rbColumnHeader, 2 * (hs + 7) + 20);
  NameBand(header, "Columnheader");
  ComponentCreated(header);
  for (TQRDBText* d : data) {
    TQRLabel* l = AddLabel(header, "...", d->Left(), RoundHalfEven((hs + 7) * 0.5) + 20, HeaderFont);
    TField* f = d->DataSet() ? d->DataSet()->FindField(d->DataField()) : nullptr;
    String caption = f ? captionText(f->DisplayLabel()) : String();
    l->SetText(caption.empty() ? d->DataField() : caption);
    // As wide as its column, or as its text where a narrow column would cut it.
    const int textWidth = l->Width();
    l->SetAutoSize(false);
    l->SetWidth(std::max(d->Width(), textWidth));
    ComponentCreated(l);
  }

  AddTitleFooterSummary(Title, HeaderFont, TitleBand, PageFooter, Summary);

  auto shape = [&](TWinControl* parent, TQRShapeType type, int l, int t, int w, int h) {
    ComponentCreated(AddShape(parent, type, l, t, w, h));
  };
  const int dw = detail->Width(), dh = detail->Height(), hw = header->Width(), hh = header->Height();
  if (HorizontalLines) {
    shape(detail, qrsHorLine, 3, dh - 3, dw - 6, 5);
    shape(header, qrsHorLine, 3, hh - 3, hw - 6, 5);
  }
  if (BoxLines) {
    shape(detail, qrsVertLine, 0, -1, 5, dh + 1);
    shape(detail, qrsVertLine, dw - 5, -1, 5, dh + 1);
    shape(header, qrsVertLine, 0, 20, 5, hh - 20);
    shape(header, qrsVertLine, hw - 5, 20, 5, hh - 20);
    shape(header, qrsHorLine, 3, 18, hw - 6, 5);
  }
  if (VerticalLines && data.size() >= 2) {
    for (size_t i = 1; i < data.size(); ++i) {
      int lx = data[i]->Left() - 5;
      shape(detail, qrsVertLine, lx, -1, 5, dh + 1);
      shape(header, qrsVertLine, lx, 20, 5, hh - 20);
    }
  }
}

// ---------------------------------------------------------------- single form

void TQuillreportCreator::CreateSingleFormReport(TDataSet* DataSet, const TStrings* Fields, const String& Title,
                                                 bool HorizontalLines, bool VerticalLines, bool BoxLines,
                                                 TFont* DataFont, TFont* HeaderFont) {
  TQuillRep* report = Report();
  if (!report) return;
  ClearReport();
  report->SetDataSet(nullptr);  // prints once; the fields show their dataset's current record

  TQRCustomBand* probe = AddBand(rbTitle, 2);
  const int pw = probe->Width();
  probe->Free();

  TQRCustomBand* band = AddBand(rbTitle, report->Height());
  NameBand(band, "Titleband");
  ComponentCreated(band);

  const int s = std::max(absSize(DataFont), absSize(HeaderFont)) + 7;
  const int n = fieldCount(Fields);
  const int hSize = HeaderFont ? HeaderFont->Size() : 0, dSize = DataFont ? DataFont->Size() : 0;
  int cw = 0;
  for (int i = 1; i <= n; ++i) {
    TQRLabel* l = AddLabel(band, captionText(Fields->Get(i - 1)), s, (2 * i - 1) * s + 50, HeaderFont);
    cw = std::max(cw, l->Width());
    ComponentCreated(l);
  }
  std::vector<TQRDBText*> data;
  for (int i = 1; i <= n; ++i) {
    TQRDBText* t = AddDBText(band, DataSet, GetFieldName(DataSet, Fields->Get(i - 1)), 2 * s + cw,
                             (2 * i - 1) * s + 50 + hSize - dSize, DataFont);
    data.push_back(t);
    ComponentCreated(t);
  }
  TQRLabel* title = AddLabel(band, Title, 5, 5, HeaderFont);
  title->Font()->SetSize(18);
  ComponentCreated(title);

  const int t = RoundHalfEven(0.5 * s) + 50;
  const int count = int(data.size());
  auto shape = [&](TQRShapeType type, int l, int tp, int w, int h) {
    ComponentCreated(AddShape(band, type, l, tp, w, h));
  };
  if (HorizontalLines && count > 1)
    for (int i = 1; i <= count - 1; ++i) shape(qrsHorLine, 3, RoundHalfEven(0.5 * s + 2 * i * s) + 50, pw - 6, 5);
  if (BoxLines) {
    shape(qrsHorLine, 3, t, pw - 6, 5);
    shape(qrsHorLine, 3, RoundHalfEven(0.5 * s + 2 * count * s) + 50, pw - 6, 5);
    shape(qrsVertLine, 1, t + 3, 5, 2 * count * s);
    shape(qrsVertLine, pw - 6, t + 3, 5, 2 * count * s);
  }
  if (VerticalLines && count > 0) shape(qrsVertLine, data[0]->Left() - s, t + 3, 5, 2 * count * s);
}

// ---------------------------------------------------------------- form

void TQuillreportCreator::CreateFormReport(TDataSet* DataSet, const TStrings* Fields, const String& Title,
                                           bool PageHeader, bool TitleBand, bool PageFooter, bool Summary,
                                           bool HorizontalLines, bool VerticalLines, bool BoxLines, TFont* DataFont,
                                           TFont* HeaderFont, bool ForceNewPage, double DetailHeight) {
  TQuillRep* report = Report();
  if (!report) return;
  ClearReport();
  report->SetDataSet(DataSet);
  const int s = std::max(absSize(DataFont), absSize(HeaderFont)) + 7;
  const int n = fieldCount(Fields);

  TQRCustomBand* detail = AddBand(rbDetail, -1);
  NameBand(detail, "Detailband");
  if (DetailHeight > 0) SetBandUnitsHeight(detail, DetailHeight);
  else detail->SetHeight((n + 1) * 2 * s);
  ComponentCreated(detail);

  const double pitch = double(detail->Height() - 2 * s) / std::max(1, n);
  const double captionOffset = (pitch - absSize(HeaderFont)) / 2;
  const double dataOffset = (pitch - absSize(DataFont)) / 2;
  detail->ForceNewPage = ForceNewPage;

  int cw = 0;
  for (int i = 1; i <= n; ++i) {
    TQRLabel* l = AddLabel(detail, captionText(Fields->Get(i - 1)), s,
                           RoundHalfEven(captionOffset + s + (i - 1) * pitch), HeaderFont);
    cw = std::max(cw, l->Width());
    ComponentCreated(l);
  }
  std::vector<TQRDBText*> data;
  for (int i = 1; i <= n; ++i) {
    TQRDBText* t = AddDBText(detail, DataSet, GetFieldName(DataSet, Fields->Get(i - 1)), 2 * s + cw,
                             RoundHalfEven(dataOffset + s + (i - 1) * pitch), DataFont);
    data.push_back(t);
    ComponentCreated(t);
  }

  if (PageHeader) {
    TQRCustomBand* b = AddBand(rbPageHeader, 30);
    NameBand(b, "Pageheader");
    if (TitleBand && HasProperty(b, "NotOnFirstPage")) SetBoolProperty(b, "NotOnFirstPage", true);
    ComponentCreated(b);
    TQRLabel* l = AddLabel(b, Title, 5, 5, HeaderFont);
    l->Font()->SetSize(12);
    ComponentCreated(l);
  }
  AddTitleFooterSummary(Title, HeaderFont, TitleBand, PageFooter, Summary);

  const int dw = detail->Width(), dh = detail->Height();
  auto shape = [&](TQRShapeType type, int l, int t, int w, int h) {
    ComponentCreated(AddShape(detail, type, l, t, w, h));
  };
  if (HorizontalLines && data.size() >= 2)
    for (int i = 1; i <= n - 1; ++i) shape(qrsHorLine, 3, RoundHalfEven(i * pitch + s), dw - 6, 5);
  if (BoxLines) {
    const int t = s, v = (dh - 2 * s) - 3;
    shape(qrsHorLine, 3, t, dw - 6, 5);
    shape(qrsHorLine, 3, dh - s - 3, dw - 6, 5);
    shape(qrsVertLine, 1, t + 2, 5, v);
    shape(qrsVertLine, dw - 6, t + 2, 5, v);
  }
  if (VerticalLines && !data.empty()) shape(qrsVertLine, data[0]->Left() - s, s + 2, 5, (dh - 2 * s) - 3);
}

// ---------------------------------------------------------------- labels

namespace {

double bottomAllowance(TQRUnit units) {
  switch (units) {
    case TQRUnit::MM: return 3;
    case TQRUnit::Inches: return 0.03;
    case TQRUnit::Pixels: return 12;
    case TQRUnit::Characters: return 0.3;
    case TQRUnit::Native: return 30;
  }
  return 0;
}

}  // namespace

void TQuillreportCreator::CreateLabelReport(TDataSet* DataSet, const TStrings* Fields, const String& Title,
                                            bool HorizontalLines, bool VerticalLines, bool BoxLines, TFont* DataFont,
                                            TFont* HeaderFont, double /*LabelWidth*/, double LabelHeight, int Columns,
                                            double ColumnSpace, int Rows, double RowSpace, double LeftMargin,
                                            double TopMargin, double RightMargin, double BottomMargin,
                                            TQRPaperSize PaperSize, double PaperWidth, double PaperLength,
                                            TPrinterOrientation Orientation) {
  TQuillRep* report = Report();
  if (!report) return;
  ClearReport();
  auto* labelReport = DynamicAs<TEQuillRep>(report);
  if (labelReport) labelReport->LabelSettings()->FirstLabel = 1;

  TQRPage* page = report->Page();
  page->SetLeftMargin(LeftMargin);
  page->SetRightMargin(RightMargin);
  page->SetTopMargin(TopMargin);
  // The allowance keeps the last row off the printer's bottom edge; a margin is never negative.
  page->SetBottomMargin(std::max(0.0, BottomMargin - bottomAllowance(report->Units())));
  page->SetColumns(Columns);
  page->SetColumnSpace(ColumnSpace);

  report->SetDataSet(DataSet);
  page->SetPaperSize(PaperSize);
  page->SetOrientation(Orientation);
  if (PaperSize == TQRPaperSize::Custom) {
    page->SetWidth(PaperWidth);
    page->SetLength(PaperLength);
  }

  TQRCustomBand* labelBand = nullptr;
  if (!DataSet) {
    TQRLoopBand* loop = AddLoopBand(-1);
    NameBand(loop, "LabelBand");
    SetBandUnitsHeight(loop, LabelHeight);
    loop->SetPrintCount(Rows * Columns);
    if (labelReport) labelReport->LabelSettings()->LabelCount = loop->PrintCount();
    labelBand = loop;
  } else {
    CreateFormReport(DataSet, Fields, Title, false, false, false, false, HorizontalLines, VerticalLines, BoxLines,
                     DataFont, HeaderFont, false, LabelHeight);
    if (auto* detail = DynamicAs<TQRCustomBand>(ElementOwner() ? ElementOwner()->FindComponent("Detailband") : nullptr)) {
      SetBandUnitsHeight(detail, LabelHeight);
      labelBand = detail;
    }
  }
  if (RowSpace > 0 && labelBand) {
    auto* space = DynamicAs<TQRChildBand>(AddBand(rbChild, -1));
    if (space) {
      space->SetParentBand(labelBand);
      NameBand(space, "RowSpace");
      SetBandUnitsHeight(space, RowSpace);
    }
  }
}

// ---------------------------------------------------------------- designer

TQRepDesigner* TQRDReportCreator::Designer() const { return static_cast<TQRepDesigner*>(FDesigner.Get()); }
void TQRDReportCreator::SetDesigner(TQRepDesigner* d) { FDesigner = d; }

void TQRDReportCreator::ComponentCreated(TControl* Control) {
  if (TQRepDesigner* d = Designer())
    if (d->AfterReportComponentCreated) d->AfterReportComponentCreated(Control);
}

String TQRDReportCreator::GetFieldName(TDataSet* DataSet, const String& Text) {
  if (DataSet)
    for (int i = 0; i < DataSet->FieldCount(); ++i)
      if (TField* f = DataSet->Fields()[i]; f->DisplayLabel() == Text) return f->FieldName();
  return Text;
}

TQRLoopBand* TQRDReportCreator::CreateLoopBand() { return new TQRDesignLoopband(ElementOwner()); }

TQRCustomBand* TQRDReportCreator::CreateBand(TQRBandType BandType) {
  switch (BandType) {
    case rbGroupHeader: return new TQRDesignGroup(ElementOwner());
    case rbSubDetail: return new TQRDesignSubdetail(ElementOwner());
    case rbChild: return new TQRDesignChildBand(ElementOwner());
    default: break;
  }
  TQRepDesigner* d = Designer();
  if (!d || !d->CtrlFactory()) return TQuillreportCreator::CreateBand(BandType);
  return d->CtrlFactory()->AddBand(Report(), BandType, -1);
}

TQRLabel* TQRDReportCreator::CreateLabel(TWinControl* Parent) {
  TQRepDesigner* d = Designer();
  if (!d || !d->CtrlFactory()) return TQuillreportCreator::CreateLabel(Parent);
  return d->CtrlFactory()->AddLabel(Parent, 0, 0);
}

TQRDBText* TQRDReportCreator::CreateDBText(TWinControl* Parent) {
  TQRepDesigner* d = Designer();
  if (!d || !d->CtrlFactory()) return TQuillreportCreator::CreateDBText(Parent);
  return d->CtrlFactory()->AddDBText(Parent, 0, 0);
}

TQRShape* TQRDReportCreator::CreateShape(TWinControl* Parent) {
  TQRepDesigner* d = Designer();
  if (!d || !d->CtrlFactory()) return TQuillreportCreator::CreateShape(Parent);
  return d->CtrlFactory()->AddShape(Parent, 0, 0);
}
