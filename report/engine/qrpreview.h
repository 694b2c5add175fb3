#pragma once
// The preview: a page image that paints one stored page with a frame and a shadow, the
// scroll box that follows a printer object through its messages and zooms and pages, and the
// standard preview window with its tool bar. The zoom, paging and progress rules are plain
// functions so that they can be checked without windows.

#include <functional>
#include <memory>
#include <vector>

#include "platform/forms/comctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/toolbar.h"
#include "report/engine/qrprinter.h"

class TMetafile;

// ---------------------------------------------------------------- rules

// The page as the preview sizes it: tenths of a millimetre and the printer's device factors;
// without a printer the sizes of Letter in millimetres stand in.
struct TQRPreviewPaper {
  bool HasPrinter = false;
  double Width = 0, Length = 0;
  double XFactor = 1, YFactor = 1;
  int XSize(double x) const;
  int YSize(double y) const;
};
TQRPreviewPaper QRPreviewPaperOf(const TQRPrinter* printer);

constexpr int QRMinZoom = 2;
constexpr int QRMaxZoom = 2000;
inline bool QRZoomAllowed(int zoom) { return zoom >= QRMinZoom && zoom <= QRMaxZoom; }
// The zoom at which the whole page fits a view of width x height (the smaller of the ratios).
int QRZoomToFit(const TQRPreviewPaper& paper, int width, int height);
// The zoom at which the page fills the width of the view.
int QRZoomToWidth(const TQRPreviewPaper& paper, int width);
// Where the page image goes at zoom in a view of width x height: centred while it is smaller.
TRect QRZoomedImageBounds(const TQRPreviewPaper& paper, int zoom, int width, int height);

enum TQRPreviewKeyAction { pkaNone, pkaClose, pkaGoTo };
// What a key does in the preview window at page of pageCount; pkaGoTo sets target.
TQRPreviewKeyAction QRPreviewKey(uint16_t key, TShiftState shift, int page, int pageCount, int& target);

// The progress panel: true when the panel gets text (steps of at least 5 since lastWritten,
// which follows; emptied at 0 and 100).
bool QRProgressPanelText(int percent, int& lastWritten, String& text);

// ---------------------------------------------------------------- controls

class TQRPreviewImage : public TGraphicControl {
  QM_CLASS(TQRPreviewImage, TGraphicControl)
public:
  explicit TQRPreviewImage(TComponent* owner);
  ~TQRPreviewImage() override;
  TQRPrinter* QRPrinter() const { return printer_; }
  void SetQRPrinter(TQRPrinter* p) { printer_ = p; }
  int PageNumber() const { return pageNumber_; }
  // Takes page n from the printer (nothing while it is not stored yet) and paints at once.
  void SetPageNumber(int n);
  bool HasPage() const { return bool(page_); }
  TMetafile* PageMetafile() const { return page_.get(); }
  int Zoom = 100;

  // The wheel over the page scrolls the preview that holds it.
  void WndProc(TMessage& m) override;

protected:
  void Paint() override;

private:
  TQRPrinter* printer_ = nullptr;
  int pageNumber_ = 1;
  std::unique_ptr<TMetafile> page_;
};

using TQRPageAvailableEvent = TEvent<TObject*, int>;
using TQRProgressUpdateEvent = TEvent<TObject*, int>;

enum TQRZoomState : uint8_t { qrZoomToFit, qrZoomToWidth, qrZoomOther };

class TQRPreview : public TScrollBox, public TQRPrinterClient {
  QM_CLASS(TQRPreview, TScrollBox)
public:
  explicit TQRPreview(TComponent* owner);
  ~TQRPreview() override;
  void BeforeDestruction() override;

  TQRPreviewImage* PreviewImage() const { return image_; }
  TQRPrinter* QRPrinter() const { return printer_; }
  // Follows printer (nullptr: none): it sends its messages here and shows its preview.
  void SetQRPrinter(TQRPrinter* printer);
  int PageNumber() const { return pageNumber_; }
  void SetPageNumber(int n);
  int Zoom() const { return zoom_; }
  // Takes only 2..2000.
  void SetZoom(int value);
  TQRZoomState ZoomState() const { return zoomState_; }
  void ZoomToFit();
  void ZoomToWidth();
  void UpdateZoom();
  // Shows the page on display once it is stored, zoomed to the width.
  void ShowPageIfAvailable();

  TQRPageAvailableEvent OnPageAvailable;
  TQRProgressUpdateEvent OnProgressUpdate;
  // The wheel turned the page (the window's page panel follows).
  TNotifyEvent OnWheelPage;
  // A print asked through the preview has ended (message 1030).
  TNotifyEvent OnPrintDone;

  // Scrolls by the wheel as a document viewer does: notches > 0 down. A notch past the bottom
  // of the page shows the top of the next, one past the top the bottom of the previous.
  void WheelScroll(int notches);
  void WndProc(TMessage& m) override;
  void QRPrinterDestroyed(TQRPrinter* printer) override;

protected:
  void Resize() override;

private:
  void detach();
  TQRPreviewImage* image_ = nullptr;
  TQRPrinter* printer_ = nullptr;
  int pageNumber_ = 1;
  int zoom_ = 100;
  TQRZoomState zoomState_ = qrZoomOther;
  // The printer's fill count when the page shown was fetched: texts filled in later refetch it.
  int fillsShown_ = 0;
  int wheelDelta_ = 0;  // a part of a notch (fine-grained wheels) kept for the next event
};

// ---------------------------------------------------------------- the standard window

class TQRStandardPreview : public TForm {
  QM_CLASS(TQRStandardPreview, TForm)
public:
  explicit TQRStandardPreview(TComponent* owner);
  ~TQRStandardPreview() override;
  // A window showing printer's pages, maximised and zoomed to the width.
  static TQRStandardPreview* CreatePreview(TComponent* owner, TQRPrinter* printer);

  TQRPrinter* QRPrinter() const { return QRPreview ? QRPreview->QRPrinter() : nullptr; }
  // The page panel: "Page n of m".
  void UpdateInfo();
  int LastProgress() const { return lastProgress_; }

  TStatusBar* StatusBar = nullptr;
  TToolBar* ToolBar = nullptr;
  TImageList* Images = nullptr;
  TToolButton* ZoomFit = nullptr;
  TToolButton* Zoom100 = nullptr;
  TToolButton* ZoomToWidth = nullptr;
  TToolButton* FirstPage = nullptr;
  TToolButton* PreviousPage = nullptr;
  TToolButton* NextPage = nullptr;
  TToolButton* LastPage = nullptr;
  TToolButton* PrintSetup = nullptr;
  TToolButton* Print = nullptr;
  TToolButton* SaveReport = nullptr;
  TToolButton* LoadReport = nullptr;
  TSpeedButton* ExitButton = nullptr;
  TQRPreview* QRPreview = nullptr;

  void ZoomFitClick(TObject* sender);
  void Zoom100Click(TObject* sender);
  void ZoomToWidthClick(TObject* sender);
  void FirstPageClick(TObject* sender);
  void PreviousPageClick(TObject* sender);
  void NextPageClick(TObject* sender);
  void LastPageClick(TObject* sender);
  void PrintSetupClick(TObject* sender);
  void PrintClick(TObject* sender);
  void SaveReportClick(TObject* sender);
  void LoadReportClick(TObject* sender);
  void ExitButtonClick(TObject* sender);
  void QRPreviewPageAvailable(TObject* sender, int pageNum);
  void QRPreviewProgressUpdate(TObject* sender, int progress);
  // The job panel says which printer took the job.
  void QRPreviewPrintDone(TObject* sender);

  void KeyDown(uint16_t& key, TShiftState shift) override;

protected:
  void DoClose(TCloseAction& action) override;
  void Resize() override;

private:
  void goToPage(int n);
  // Save and Load only when no run is generating (a save would write nothing, a load would
  // pull the pages from under the run); Print and set-up once the run is finished.
  void updateCommands();
  int lastProgress_ = 0;
  bool closed_ = false;
};

// ---------------------------------------------------------------- factories

class TQRStandardPreviewInterface : public TQRPreviewInterface {
  QM_CLASS(TQRStandardPreviewInterface, TQRPreviewInterface)
public:
  explicit TQRStandardPreviewInterface(TComponent* owner) : TQRPreviewInterface(owner) {}
  TComponent* Show(TQRPrinter* printer) override;
  TComponent* ShowModal(TQRPrinter* printer) override;
};

// The file types the save command offers besides ".QRP": each an export filter made for a
// file name, or a writer of the finished pages, with a display name and an extension.
class TQRExportFilter;
using TQRExportFilterFactory = std::function<TQRExportFilter*(const String& fileName)>;
using TQRPageWriter = std::function<void(TQRPrinter* printer, const String& fileName)>;
struct TQRExportFilterLibraryEntry {
  TQRExportFilterFactory FilterClass;
  String FilterName;
  String Extension;
  TQRPageWriter WritePages;
};

class TQRExportFilterLibrary {
public:
  void AddFilter(TQRExportFilterFactory factory, const String& name, const String& extension);
  void AddPageWriter(TQRPageWriter writer, const String& name, const String& extension);
  void RemoveFilter(const String& name);
  const std::vector<TQRExportFilterLibraryEntry>& Filters() const { return entries_; }
  // "QuillReport file(*.QRP)|*.QRP", then "|name (*.ext)|*.ext" per entry.
  String SaveDialogFilter() const;
  // The type a save writes: the one fileName's extension names, ignoring case, else the chosen
  // dialog type (1 for ".QRP"); -1 for ".QRP", else the entry's index. A name without an
  // extension gets the type's.
  int SaveFormat(String& fileName, int filterIndex) const;

private:
  std::vector<TQRExportFilterLibraryEntry> entries_;
};
TQRExportFilterLibrary* QRExportFilterLibrary();

// The bitmaps of the preview's tool buttons, drawn here ("QRZOOMFIT", "QRZOOM100",
// "QRZOOMWIDTH", "QRFIRSTPAGE", "QRPREVPAGE", "QRNEXTPAGE", "QRLASTPAGE", "QRPRINTSETUP",
// "QRPRINT", "QRSAVE", "QROPEN"); false for another name.
bool QRPreviewGlyph(const String& name, TBitmap* bitmap);
