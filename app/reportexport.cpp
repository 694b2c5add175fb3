#include "app/reportexport.h"

#include <algorithm>

#include "app/pdfwriter.h"
#include "controls/gif.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/metafile.h"
#include "report/engine/qrpreview.h"
#include "report/engine/qrprinter.h"

namespace {

const char* const kCreatedBy = "Quillmere Creator";
const char* const kDescription = "Quillmere Creator report page";

// A copy of the page with the export's creator and description comments.
std::unique_ptr<TMetafile> copyPage(TMetafile* page) {
  auto mf = std::make_unique<TMetafile>();
  mf->SetWidth(page->Width());
  mf->SetHeight(page->Height());
  Application->ProcessMessages();
  {
    auto canvas = std::make_unique<TMetafileCanvas>(mf.get(), nullptr, kCreatedBy, kDescription);
    canvas->Draw(0, 0, page);
  }
  return mf;
}

// The page drawn whole on bmp, white and of the page's size.
void drawPage(TBitmap& bmp, TMetafile* page) {
  bmp.SetPixelFormat(pf32bit);
  if (bmp.Width() != page->Width() || bmp.Height() != page->Height()) bmp.SetSize(page->Width(), page->Height());
  bmp.Canvas()->Brush()->SetColor(clWhite);
  bmp.Canvas()->FillRect(TRect{0, 0, page->Width(), page->Height()});
  bmp.Canvas()->StretchDraw(TRect{0, 0, page->Width(), page->Height()}, page);
}

std::unique_ptr<TBitmap> pageBitmap(TMetafile* page) {
  auto bmp = std::make_unique<TBitmap>();
  drawPage(*bmp, page);
  return bmp;
}

String numbered(const String& base, size_t i, const char* ext) { return base + IntToStr(int64_t(i + 1)) + ext; }

// The page's texts as the document's invisible text, each over its drawing on the page image of
// w x h pixels, which the writer fits to the page.
void addPageTexts(TPrintPDF1& pdf, const std::vector<TDrawnText>& texts, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const double scale = std::min(double(pdf.PageWidth) / w, double(pdf.PageHeight) / h);
  for (const TDrawnText& t : texts)
    pdf.TextOut(t.X * scale, t.Y * scale, t.Width * scale, t.Height * scale, t.Angle / 10.0, t.Text);
}

}  // namespace

String ExportFormatOf(const String& fileName) {
  String ext = LowerCase(ExtractFileExt(fileName));
  for (const char* known : {".emf", ".bmp", ".jpg", ".pmk", ".pdf"})
    if (ext == known) return ext;
  return "";
}

void RegisterPreviewExports() {
  TQRExportFilterLibrary* library = QRExportFilterLibrary();
  const std::pair<const char*, const char*> formats[] = {{"PDF document", "pdf"},
                                                         {"Enhanced metafiles, a file per page", "emf"},
                                                         {"Bitmaps, a file per page", "bmp"},
                                                         {"JPEG pictures, a file per page", "jpg"},
                                                         {"Animated GIF", "pmk"}};
  for (auto [name, ext] : formats) {
    library->RemoveFilter(name);
    library->AddPageWriter([](TQRPrinter* p, const String& file) { ExportReportPages(p, file); }, name, ext);
  }
}

void SwapRedBlue(TBitmap* bitmap) {
  bitmap->SetPixelFormat(pf24bit);
  for (int y = 0; y < bitmap->Height(); ++y) {
    auto* row = static_cast<uint8_t*>(bitmap->ScanLine(y));
    for (int x = 0; x < bitmap->Width(); ++x) std::swap(row[3 * x], row[3 * x + 2]);
  }
}

int ExportPreviewPages(TPageBitmaps& pages, const String& ext, const String& base, const TPageTexts* texts) {
  int written = 0;
  if (ext == ".bmp") {
    for (size_t i = 0; i < pages.size(); ++i) {
      pages[i]->SaveToFile(numbered(base, i, ".bmp"));
      ++written;
    }
  } else if (ext == ".jpg") {
    for (size_t i = 0; i < pages.size(); ++i) {
      TJPEGImage jpeg;
      jpeg.SetCompressionQuality(100);
      jpeg.Assign(pages[i].get());
      jpeg.SaveToFile(numbered(base, i, ".jpg"));
      ++written;
      Application->ProcessMessages();
    }
  } else if (ext == ".pmk") {
    TGIFImage gif;
    for (const char* line : {"Quillmere Creator report export", "Made by Quillmere", "QuillReport pages",
                             "Quillmere Creator", "https://quillmere.example"})
      gif.Comment()->Add(line);
    gif.SetBackgroundColor(TColor(0xFFFFFF));
    gif.SetLooping(true);
    gif.SetRepeatCount(0);
    // The frames added so far are saved even when a later page fails.
    try {
      for (auto& page : pages) {
        int index = gif.AddFrame(page.get());
        gif.Frames(index)->SetDelayTime(5000);
      }
    } catch (...) {
      if (gif.Count() > 0) gif.SaveToFile(base + ".pmk");
      throw;
    }
    if (gif.Count() > 0) gif.SaveToFile(base + ".pmk");
    written = gif.Count() > 0 ? 1 : 0;
  } else if (ext == ".pdf") {
    if (pages.empty()) throw EListError("The report has no pages to export");
    auto pdf = std::make_unique<TPrintPDF1>(nullptr);
    pdf->Compress = true;
    pdf->FileName = base + ".pdf";
    pdf->Keywords = "QuillReport Export to PDF";
    pdf->Subject = "Full Report Export";
    pdf->TITLE = ExtractFileName(base + ".pdf");
    pdf->Producer = "QuillReport, https://quillmere.example";
    pdf->Author = "QuillReport Quillmere Creator";
    pdf->Creator = "Exported by Quillmere Creator";
    // The page's own shape decides the orientation; the writer fits each page uncut.
    bool landscape = pages[0]->Width() > pages[0]->Height();
    pdf->PageWidth = landscape ? 842 : 596;
    pdf->PageHeight = landscape ? 596 : 842;
    pdf->BeginDoc();
    try {
      for (size_t i = 0; i < pages.size(); ++i) {
        TBitmap* b = pages[i].get();
        SwapRedBlue(b);
        pdf->DrawImage(0, 0, b);
        if (texts && i < texts->size()) addPageTexts(*pdf, (*texts)[i], b->Width(), b->Height());
        if (i + 1 < pages.size()) pdf->NewPage();
      }
    } catch (...) {
      pdf->EndDoc();
      throw;
    }
    pdf->EndDoc();
    written = 1;
  }
  Application->ProcessMessages();
  return written;
}

namespace {

void setUpPDF(TPrintPDF1& pdf, const String& base, bool landscape) {
  pdf.Compress = true;
  pdf.FileName = base + ".pdf";
  pdf.Keywords = "QuillReport Export to PDF";
  pdf.Subject = "Full Report Export";
  pdf.TITLE = ExtractFileName(base + ".pdf");
  pdf.Producer = "QuillReport, https://quillmere.example";
  pdf.Author = "QuillReport Quillmere Creator";
  pdf.Creator = "Exported by Quillmere Creator";
  // The page's own shape decides the orientation; the writer fits each page uncut.
  pdf.PageWidth = landscape ? 842 : 596;
  pdf.PageHeight = landscape ? 596 : 842;
}

// One page of the document: the page image, its rows turned from the bitmap's blue-green-red
// to the red-green-blue the writer declares, and the page's words as invisible text.
// grays is the caller's buffer, kept from page to page.
void addPDFPage(TPrintPDF1& pdf, TBitmap* b, const std::vector<TDrawnText>& texts, std::vector<uint8_t>& grays) {
  const int w = b->Width(), h = b->Height();
  // Most report pages hold only greys: stored as such they are a third of the data. One pass
  // takes the greys and stops at the first colour.
  grays.resize(size_t(w) * size_t(h));
  bool gray = true;
  for (int r = 0; gray && r < h; ++r) {
    const auto* in = static_cast<const uint8_t*>(b->ScanLine(r));
    uint8_t* out = grays.data() + size_t(r) * size_t(w);
    for (int x = 0; x < w; ++x) {
      uint8_t v = in[4 * x];
      if (v != in[4 * x + 1] || v != in[4 * x + 2]) {
        gray = false;
        break;
      }
      out[x] = v;
    }
  }
  if (gray) {
    pdf.DrawGrayImageRows(0, 0, w, h, [&](int r) { return grays.data() + size_t(r) * size_t(w); });
  } else {
    std::vector<uint8_t> row(size_t(w) * 3);
    pdf.DrawImageRows(0, 0, w, h, [&](int r) {
      const auto* in = static_cast<const uint8_t*>(b->ScanLine(r));
      for (int x = 0; x < w; ++x) {
        row[size_t(3 * x)] = in[4 * x + 2];
        row[size_t(3 * x + 1)] = in[4 * x + 1];
        row[size_t(3 * x + 2)] = in[4 * x];
      }
      return row.data();
    });
  }
  addPageTexts(pdf, texts, w, h);
}

}  // namespace

int ExportReportPages(TQRPrinter* printer, const String& fileName, const TExportProgress& progress) {
  String ext = ExportFormatOf(fileName);
  if (ext.empty()) {
    MessageDlg("Reports cannot be exported as \"" + ExtractFileExt(fileName) +
                   "\" files. Choose a name ending in .pmk, .emf, .bmp, .jpg or .pdf.",
               mtInformation, TMsgDlgButtons{mbOK});
    return 0;
  }
  String base = ChangeFileExt(fileName, "");
  // The printer object is read once: the page count of the finished run.
  const int count = printer ? printer->PageCount() : 0;
  if (ext == ".pdf" && count == 0) throw EListError("The report has no pages to export");
  // Calls page(n, metafile) for every page in turn; false when stopped.
  auto eachPage = [&](const std::function<void(int, TMetafile*)>& page) {
    for (int n = 1; n <= count; ++n) {
      if (progress && !progress(n, count)) return false;
      std::unique_ptr<TMetafile> mf(printer->GetPage(n));
      if (!mf) break;
      page(n, mf.get());
    }
    return true;
  };
  int written = 0;
  if (ext == ".emf") {
    eachPage([&](int n, TMetafile* mf) {
      copyPage(mf)->SaveToFile(base + IntToStr(n) + ".emf");
      ++written;
    });
  } else if (ext == ".bmp") {
    eachPage([&](int n, TMetafile* mf) {
      pageBitmap(mf)->SaveToFile(base + IntToStr(n) + ".bmp");
      ++written;
    });
  } else if (ext == ".jpg") {
    eachPage([&](int n, TMetafile* mf) {
      TJPEGImage jpeg;
      jpeg.SetCompressionQuality(100);
      jpeg.Assign(pageBitmap(mf).get());
      jpeg.SaveToFile(base + IntToStr(n) + ".jpg");
      ++written;
    });
  } else if (ext == ".pmk") {
    TGIFImage gif;
    for (const char* line : {"Quillmere Creator report export", "Made by Quillmere", "QuillReport pages",
                             "Quillmere Creator", "https://quillmere.example"})
      gif.Comment()->Add(line);
    gif.SetBackgroundColor(TColor(0xFFFFFF));
    gif.SetLooping(true);
    gif.SetRepeatCount(0);
    bool finished = false;
    // The frames added so far are saved even when a later page fails.
    try {
      finished = eachPage([&](int, TMetafile* mf) {
        int index = gif.AddFrame(pageBitmap(mf).get());
        TGIFFrame* frame = gif.Frames(index);
        frame->SetDelayTime(5000);
        // Encoded now, in page order as saving would, and kept only compressed.
        frame->EncodeBitmap();
        frame->ReleaseBitmap();
      });
    } catch (...) {
      if (gif.Count() > 0) gif.SaveToFile(base + ".pmk");
      throw;
    }
    if (finished && gif.Count() > 0) {
      gif.SaveToFile(base + ".pmk");
      written = 1;
    }
  } else if (ext == ".pdf") {
    auto owned = std::make_unique<TPrintPDF1>(nullptr);
    TPrintPDF1& pdf = *owned;
    TBitmap b;  // one page at a time, drawn again for each
    std::vector<uint8_t> grays;
    bool begun = false;
    // An unfinished document is never written: the writer keeps it beside the target until
    // EndDoc and removes it when freed without one.
    bool finished = eachPage([&](int n, TMetafile* mf) {
      drawPage(b, mf);
      if (!begun) {
        setUpPDF(pdf, base, b.Width() > b.Height());
        pdf.BeginDoc();
        begun = true;
      }
      if (n > 1) pdf.NewPage();
      addPDFPage(pdf, &b, DrawnTexts(*mf, TRect{0, 0, b.Width(), b.Height()}), grays);
    });
    if (finished && begun) {
      pdf.EndDoc();
      written = 1;
    }
  }
  Application->ProcessMessages();
  return written;
}
