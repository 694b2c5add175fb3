#include "app/reportexport.h"

#include <algorithm>

#include "app/pdfwriter.h"
#include "controls/gif.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/graphics/jpeg.h"
#include "platform/graphics/metafile.h"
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

// The page on a white bitmap of the page's size, drawn whole.
std::unique_ptr<TBitmap> pageBitmap(TMetafile* page) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(page->Width(), page->Height());
  bmp->Canvas()->Brush()->SetColor(clWhite);
  bmp->Canvas()->FillRect(TRect{0, 0, page->Width(), page->Height()});
  bmp->Canvas()->StretchDraw(TRect{0, 0, page->Width(), page->Height()}, page);
  return bmp;
}

String numbered(const String& base, size_t i, const char* ext) { return base + IntToStr(int64_t(i + 1)) + ext; }

}  // namespace

String ExportFormatOf(const String& fileName) {
  String ext = LowerCase(ExtractFileExt(fileName));
  for (const char* known : {".emf", ".bmp", ".jpg", ".pmk", ".pdf"})
    if (ext == known) return ext;
  return "";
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
        if (texts && i < texts->size() && b->Width() > 0 && b->Height() > 0) {
          // The writer's fit: the limiting side meets the page edge.
          double scale = std::min(double(pdf->PageWidth) / b->Width(), double(pdf->PageHeight) / b->Height());
          for (const TMetafileText& t : (*texts)[i])
            pdf->TextOut(int(t.X * scale), int(t.Y * scale), t.Text, std::max(1, int(10 * scale)));
        }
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

int ExportReportPages(TQRPrinter* printer, const String& fileName) {
  String ext = ExportFormatOf(fileName);
  if (ext.empty()) {
    MessageDlg("Reports cannot be exported as \"" + ExtractFileExt(fileName) +
                   "\" files. Choose a name ending in .pmk, .emf, .bmp, .jpg or .pdf.",
               mtInformation, TMsgDlgButtons{mbOK});
    return 0;
  }
  String base = ChangeFileExt(fileName, "");
  // The printer object is read once: the page count of the finished run.
  int count = printer ? printer->PageCount() : 0;
  if (ext == ".emf") {
    for (int n = 1; n <= count; ++n) {
      std::unique_ptr<TMetafile> page(printer->GetPage(n));
      if (!page) break;
      copyPage(page.get())->SaveToFile(base + IntToStr(n) + ".emf");
      Application->ProcessMessages();
    }
    return count;
  }
  TPageBitmaps pages;
  TPageTexts texts;
  for (int n = 1; n <= count; ++n) {
    std::unique_ptr<TMetafile> page(printer->GetPage(n));
    if (!page) break;
    pages.push_back(pageBitmap(page.get()));
    if (ext == ".pdf") texts.push_back(MetafileTexts(*page));
    Application->ProcessMessages();
  }
  return ExportPreviewPages(pages, ext, base, &texts);
}
