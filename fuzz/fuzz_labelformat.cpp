// Feeds arbitrary bytes to the label-format reader as a ".QLF" collection file: the listing and
// the lines read from the file, every line parsed (in millimetres and in inches), the expert's
// fields worked out from each format that parses and its sheet drawn in the small preview, as
// the expert does. Any file ends in formats, refused lines or none, never a crash or overflow.
// fuzz-link: qm_graphics qm_forms
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/graphics/graphics.h"
#include "report/dialogs/labelformats.h"

namespace {

struct Fixture {
  Fixture() : folder(StartFuzzApplication()) {
    bitmap = new TBitmap();
    bitmap->SetSize(103, 143);
  }
  String folder;
  TBitmap* bitmap;
};

void drawSheet(TBitmap* bitmap, const LabelFormatRec& r, const TLabelFormatFields& f, double paperW, double paperL) {
  TLabelPreviewSheet s;
  s.ImageWidth = 103;
  s.ImageHeight = 143;
  s.PaperWidth = int(std::clamp(paperW * 3.78, -1e9, 1e9));
  s.PaperLength = int(std::clamp(paperL * 3.78, -1e9, 1e9));
  s.Left = f.LeftMargin * 3.78;
  s.Top = f.TopMargin * 3.78;
  s.Right = f.RightMargin * 3.78;
  s.Bottom = f.BottomMargin * 3.78;
  s.LabelWidth = f.LabelWidth * 3.78;
  s.LabelHeight = f.LabelHeight * 3.78;
  s.ColumnSpace = f.ColumnSpace * 3.78;
  s.RowSpace = f.RowSpace * 3.78;
  s.Columns = r.Columns;
  s.Rows = r.Rows;
  DrawLabelPreview(bitmap->Canvas(), s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* fx = new Fixture();
  const String file = fx->folder + "Fuzz.QLF";
  SafeWriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
  (void)ListLabelFormatFiles(fx->folder);
  TStringList lines;
  ReadLabelFormatLines(file, &lines);
  for (int i = 0; i < lines.Count(); ++i) {
    for (double perMm : {1.0, 1 / 25.4}) {
      LabelFormatRec r;
      String why;
      if (!ParseLabelFormat(lines.Get(i), [perMm](double mm) { return mm * perMm; }, r, &why)) continue;
      (void)LabelFormatEntry(r);
      const TQRPaperRow& row = QRPaperRow(r.PaperSize);
      double w = r.PaperSize == TQRPaperSize::Custom ? r.PaperWidth : row.Width * perMm;
      double l = r.PaperSize == TQRPaperSize::Custom ? r.PaperLength : row.Length * perMm;
      if (r.Orientation == 1) std::swap(w, l);
      TLabelFormatFields f = LabelFormatFields(r, w, l);
      (void)FormatLabelNumber(f.BottomMargin);
      (void)ReadLenientLength(FormatLabelNumber(f.RightMargin));
      drawSheet(fx->bitmap, r, f, w / perMm, l / perMm);
    }
  }
  DeleteFile(file);
  return 0;
}
