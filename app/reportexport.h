#pragma once
// Export of the pages of a previewed report: enhanced metafiles, bitmaps, JPEG pictures, one
// animated GIF (".pmk") or one PDF document, all named after the file the user chose.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/classes.h"

class TBitmap;
class TQRPrinter;

using TPageBitmaps = std::vector<std::unique_ptr<TBitmap>>;
struct TDrawnText;
// The texts of each page as drawn on its bitmap; the PDF carries them as its searchable text.
using TPageTexts = std::vector<std::vector<TDrawnText>>;

// The formats by their extension, lower case with the dot; "" when ext is none of them.
String ExportFormatOf(const String& fileName);

// Told before each page is exported (from 1 to count); false stops the export.
using TExportProgress = std::function<bool(int page, int count)>;

// Writes every page of the printer object's finished run for fileName: ".emf" pages as
// base1.emf, base2.emf ...; ".bmp" and ".jpg" likewise; ".pmk" one looping GIF with a frame per
// page; ".pdf" one document with a page per report page. The extension is compared ignoring
// case; base is the name without it. An unknown extension shows a notice and writes nothing.
// Pages are made, written and freed one at a time, so memory does not grow with the page count.
// A report without pages writes nothing; for ".pdf" that raises an error. Stopped by progress,
// the pages written as files so far stay, and no GIF or PDF is written.
// Returns the number of files written. Errors raise; files finished before stay.
int ExportReportPages(TQRPrinter* printer, const String& fileName, const TExportProgress& progress = {});

// Offers the formats above in the preview's Save dialog beside its own ".QRP" (once however
// often called).
void RegisterPreviewExports();

// Writes the page bitmaps in the format ext (lower case, with the dot) under base.
int ExportPreviewPages(TPageBitmaps& pages, const String& ext, const String& base, const TPageTexts* texts = nullptr);

// 24 bits per pixel with blue and red exchanged in every pixel (the PDF writer takes rows as RGB).
void SwapRedBlue(TBitmap* bitmap);
