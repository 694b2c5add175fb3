#include "report/dialogs/labelformats.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/core/sysutils.h"
#include "platform/graphics/graphics.h"
#include "report/dialogs/reportcreator.h"

namespace {

// The fields of a format line, each ended by ";"; once no ";" is left every further field is "0".
class FieldReader {
public:
  explicit FieldReader(const String& line) : rest_(line) {}
  String Next() {
    size_t p = rest_.find(';');
    if (p == String::npos) {
      rest_.clear();
      return "0";
    }
    String f = Trim(std::string_view(rest_).substr(0, p));
    rest_.erase(0, p + 1);
    return f.empty() ? String("0") : f;
  }

private:
  String rest_;
};

// A number with "," as its only decimal separator.
bool readCommaNumber(const String& text, double& v) {
  if (text.find_first_not_of("0123456789,+-eE") != String::npos) return false;
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = ",";
  fs.ThousandSeparator = "";
  return TryStrToFloat(text, v, fs) && std::isfinite(v);
}

bool readWhole(const String& text, int& v) {
  if (text.find_first_not_of("0123456789+-") != String::npos) return false;
  return TryStrToInt(text, v);
}

struct PaperCode {
  const char* code;
  TQRPaperSize size;
  double widthCm, lengthCm;  // custom sheets only
};
const PaperCode paperCodes[] = {
    {"A4", TQRPaperSize::A4, 0, 0},       {"L", TQRPaperSize::Letter, 0, 0},
    {"P", TQRPaperSize::Custom, 10.0, 14.8}, {"B5", TQRPaperSize::B5, 0, 0},
    {"A5", TQRPaperSize::A5, 0, 0},       {"M", TQRPaperSize::Custom, 10.48, 12.7},
    {"B4 JIS", TQRPaperSize::B4, 0, 0},
};

// What a canvas coordinate may be (the window system's range).
constexpr int64_t kMostCoordinate = (1 << 24) - 1;

double cutToHundredths(double v) { return std::trunc(v * 100 + (v >= 0 ? 1e-7 : -1e-7)) / 100; }

}  // namespace

bool ParseLabelFormat(const String& Line, const TMillimetresToUnits& ToUnits, LabelFormatRec& Rec, String* Refusal) {
  Rec = LabelFormatRec{};
  if (Refusal) Refusal->clear();
  FieldReader fields(Line);
  auto refuse = [&](const char* what, const String& text, const String& range) {
    if (Refusal)
      *Refusal = Format("Label format \"%s\": the %s %s is beyond what a page can show (%s)",
                        {Rec.Name, String(what), text, range});
    return false;
  };
  auto length = [&](const char* what, double& out) {
    String text = fields.Next();
    double cm;
    if (!readCommaNumber(text, cm)) return false;
    if (cm < 0 || cm > LabelFormatMaxCm)
      return refuse(what, text + " cm", "0 to " + FloatToStr(LabelFormatMaxCm) + " cm");
    out = ToUnits(cm * 10);
    return true;
  };
  auto count = [&](const char* what, int& out) {
    String text = fields.Next();
    if (!readWhole(text, out)) {
      // Digits too many for a number are a value out of range, not a typing error.
      if (text.find_first_not_of("0123456789+-") == String::npos && text.find_first_of("0123456789") != String::npos)
        return refuse(what, text, "0 to " + IntToStr(LabelFormatMaxCount));
      return false;
    }
    if (out < 0 || out > LabelFormatMaxCount) return refuse(what, text, "0 to " + IntToStr(LabelFormatMaxCount));
    return true;
  };
  String name = fields.Next();
  std::replace(name.begin(), name.end(), '_', ' ');
  Rec.Name = name;
  if (!length("top margin", Rec.TopMargin) || !length("left margin", Rec.LeftMargin) ||
      !length("label width", Rec.LabelWidth) || !length("label height", Rec.LabelHeight))
    return false;
  if (!count("number of columns", Rec.Columns) || !count("number of rows", Rec.Rows)) return false;
  if (!length("vertical pitch", Rec.VerticalPitch)) return false;
  if (Rec.VerticalPitch == 0) Rec.VerticalPitch = Rec.LabelHeight;
  if (!length("horizontal pitch", Rec.HorizontalPitch)) return false;
  if (Rec.HorizontalPitch == 0) Rec.HorizontalPitch = Rec.LabelWidth;

  String code = UpperCase(Copy(fields.Next(), 1, 20));
  if (code == "0") code = "A4";
  bool landscape = false;
  const PaperCode* found = nullptr;
  for (const PaperCode& p : paperCodes) {
    if (code == p.code) found = &p;
    else if (code == String(p.code) + "Q") found = &p, landscape = true;
    if (found) break;
  }
  if (!found) return true;  // an unknown code keeps the default paper
  Rec.PaperSize = found->size;
  Rec.Orientation = landscape ? 1 : 0;
  if (found->size == TQRPaperSize::Custom) {
    Rec.PaperWidth = ToUnits(found->widthCm * 10);
    Rec.PaperLength = ToUnits(found->lengthCm * 10);
  }
  return true;
}

namespace {

bool readLines(const String& Path, std::vector<String>& lines) {
  std::ifstream in(NativePath(Path), std::ios::binary);
  if (!in) return false;
  String line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return !in.bad();
}

}  // namespace

std::vector<TLabelFormatCollection> ListLabelFormatFiles(const String& Folder) {
  std::vector<TLabelFormatCollection> out;
  TSearchRec rec;
  if (FindFirst(Folder + "*.QLF", faAnyFile & ~faDirectory, rec) == 0) {
    do {
      if (rec.Attr & faDirectory) continue;
      std::ifstream in(NativePath(Folder + rec.Name), std::ios::binary);
      if (!in) continue;  // unreadable: left out, the others still listed
      String first;
      std::getline(in, first);
      if (in.bad()) continue;
      if (!first.empty() && first.back() == '\r') first.pop_back();
      out.push_back({first, rec.Name});
    } while (FindNext(rec) == 0);
    FindClose(rec);
  }
  std::stable_sort(out.begin(), out.end(), [](const TLabelFormatCollection& a, const TLabelFormatCollection& b) {
    int c = AnsiCompareText(a.Title, b.Title);
    return c != 0 ? c < 0 : a.FileName < b.FileName;
  });
  return out;
}

bool ReadLabelFormatLines(const String& Path, TStrings* Lines) {
  Lines->Clear();
  std::vector<String> lines;
  if (!readLines(Path, lines)) return false;
  for (size_t i = 1; i < lines.size(); ++i) Lines->Add(lines[i]);
  return true;
}

String FormatLabelNumber(double Value) { return FloatToStr(Value); }

String LabelFormatEntry(const LabelFormatRec& Rec) {
  return Rec.Name + " (" + FormatLabelNumber(cutToHundredths(Rec.LabelWidth)) + " x " +
         FormatLabelNumber(cutToHundredths(Rec.LabelHeight)) + ")";
}

double ReadLenientLength(const String& Text) {
  String t = Trim(Text);
  const String sep = FormatSettings().DecimalSeparator;
  String normal;
  for (char ch : t) {
    if (ch == ',' || ch == '.') normal += sep;
    else normal += ch;
  }
  double v = 0;
  if (!TryStrToFloat(normal, v) || !std::isfinite(v)) return 0;
  return v;
}

TLabelFormatFields LabelFormatFields(const LabelFormatRec& Rec, double SheetWidth, double SheetLength) {
  TLabelFormatFields f{};
  f.TopMargin = Rec.TopMargin;
  f.LeftMargin = Rec.LeftMargin;
  f.BottomMargin = SheetLength - Rec.TopMargin - Rec.Rows * Rec.LabelHeight -
                   (Rec.VerticalPitch - Rec.LabelHeight) * (Rec.Rows - 1);
  f.RightMargin = SheetWidth - Rec.LeftMargin - Rec.Columns * Rec.LabelWidth -
                  (Rec.HorizontalPitch - Rec.LabelWidth) * (Rec.Columns - 1);
  f.LabelWidth = Rec.LabelWidth;
  f.LabelHeight = Rec.LabelHeight;
  f.Columns = Rec.Columns;
  f.Rows = Rec.Rows;
  f.ColumnSpace = Rec.HorizontalPitch == 0 ? 0 : Rec.HorizontalPitch - Rec.LabelWidth;
  f.RowSpace = Rec.VerticalPitch == 0 ? 0 : Rec.VerticalPitch - Rec.LabelHeight;
  return f;
}

void DrawLabelPreview(TCanvas* Canvas, const TLabelPreviewSheet& Sheet) {
  const int a = Sheet.ImageWidth - 3, b = Sheet.ImageHeight - 3;
  Canvas->Brush()->SetStyle(bsSolid);
  Canvas->Brush()->SetColor(TColor(0xC0C0C0));
  Canvas->FillRect(TRect{0, 0, a + 3, b + 3});
  // No extent to scale by: the background is all there is to draw.
  if (Sheet.PaperWidth <= 0 || Sheet.PaperLength <= 0 || a <= 0 || b <= 0) return;

  double scale = double(b) / Sheet.PaperLength;
  if (Sheet.PaperWidth * scale > a) scale = double(a) / Sheet.PaperWidth;
  scale *= 0.95;
  // Typed fields may hold any number: every coordinate is held to what a canvas takes, and the
  // sums are made wide, so no value overflows on its way there.
  auto hold = [](int64_t v) { return int(std::clamp<int64_t>(v, -kMostCoordinate, kMostCoordinate)); };
  auto map = [&](double v) { return hold(RoundHalfEven(v * scale)); };
  const int left = map(Sheet.Left), top = map(Sheet.Top), right = map(Sheet.Right), bottom = map(Sheet.Bottom);
  const int lw = map(Sheet.LabelWidth), lh = map(Sheet.LabelHeight);
  const int cs = map(Sheet.ColumnSpace), rs = map(Sheet.RowSpace);
  const int cols = std::clamp(Sheet.Columns, 0, 1000), rows = std::clamp(Sheet.Rows, 0, 1000);
  const int x = hold(int64_t(left) + int64_t(cols) * lw + int64_t(cols - 1) * cs + right + 1);
  const int y = hold(int64_t(top) + int64_t(rows) * lh + int64_t(rows - 1) * rs + bottom + 1);

  Canvas->Pen()->SetStyle(psSolid);
  Canvas->Pen()->SetWidth(1);
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Brush()->SetColor(clWhite);
  Canvas->Rectangle(0, 0, x, y);
  Canvas->Pen()->SetColor(TColor(0x808080));
  for (int k = 0; k <= 2; ++k) {
    Canvas->MoveTo(x + k, 3);
    Canvas->LineTo(x + k, y + k);
    Canvas->LineTo(3, y + k);
  }
  Canvas->Pen()->SetColor(clBlack);
  Canvas->Brush()->SetColor(clWhite);
  for (int c = 1; c <= cols; ++c)
    for (int r = 1; r <= rows; ++r) {
      int l = hold(left + int64_t(lw + cs) * (c - 1)), t = hold(top + int64_t(lh + rs) * (r - 1));
      Canvas->Rectangle(l, t, hold(int64_t(l) + lw), hold(int64_t(t) + lh));
    }
}
