#pragma once
// The printer object of a report run: where the pages go (the page store, or a printer), the
// conversion of page positions (tenths of a millimetre) into device units, page numbering and
// the messages to the window that follows the run. Beside it, the settings of a printer
// (TPrinterSettings) and the report's own record of them (TQRPrinterSettings).

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/core/classes.h"
#include "platform/core/weakref.h"
#include "platform/data/statements.h"
#include "platform/forms/printers.h"
#include "report/engine/qrpage.h"

class TCanvas;
class TMetafile;
class TMetafileHole;
struct TQRPageHoles;
class TQRPageList;
class TQRStream;
class TQRPrinter;
class TQRExportFilter;

// The engine's exception.
QM_EXCEPTION(EQRError, Exception)

// Messages to the window that follows a run (posted) and to the report (1028 sent, 1026 posted).
enum : uint32_t {
  CM_QRPROGRESSUPDATE = 1024,  // wParam: percent
  CM_QRPAGEAVAILABLE = 1025,   // wParam: finished pages
  CM_QRPRINT = 1026,           // print the stored pages again through the report
  CM_QRPREVIEWCLOSE = 1028,    // lParam: the printer object
  CM_QRPRINTDONE = 1030,       // to the window: a print asked through the preview has ended
};

enum TQRPrinterStatus : uint8_t { mpReady, mpBusy, mpFinished };
enum TQRPrinterDestination : uint8_t { qrdMetafile, qrdPrinter };

// Paper sources, each with the bin code written for it.
enum class TQRBin : uint8_t {
  First, Upper, Lower, Middle, Manual, Envelope, EnvManual, Auto, Tractor, SmallFormat, LargeFormat,
  LargeCapacity, Cassette, Last
};
constexpr int QRBinCount = 14;
const TEnumInfo& QRBinEnum();
int QRBinCode(TQRBin bin);
// The first bin in table order with that code; false when none has it.
bool QRBinFromCode(int code, TQRBin& bin);

// Half to even into the int range; a non-finite value gives 0. Device sizes and positions.
// Inline: a run converts a few positions for every text it prints.
int QRRoundIntWide(double v);
// Within the range: adding and taking away 1.5 * 2^52 leaves v rounded half to even in the
// default rounding mode, as nearbyint would, without a call into the maths library.
[[gnu::always_inline]] inline int QRRoundInt(double v) {
  if (v > -1e9 && v < 1e9) {
    const double shifted = v + 0x1.8p52;
    return int(shifted - 0x1.8p52);
  }
  return QRRoundIntWide(v);
}

using TQRAfterPrintEvent = TEvent<TObject*>;
using TQRAfterPreviewEvent = TEvent<TObject*>;
using TQRExportToFilterEvent = TEvent<TQRExportFilter*>;
using TQRPrintSetupEvent = TEvent<>;
using TQRPreviewEvent = TEvent<TQRPrinter*>;

// The settings of one printer, read from its driver and written back as its device settings.
class TPrinterSettings : public TObject {
public:
  TPrinterSettings() = default;

  // Stores the printer (not owned) and reads it when it lists printers.
  void SetPrinter(TPrinter* printer);
  TPrinter* Printer() const { return printer_; }
  // Whether the printer takes every DM_* flag of field (false without a printer).
  bool Supported(int64_t field) const;
  void ReadSettings();
  // Writes the settings into the printer's device settings.
  void ApplySettings();

  // Each setter says whether it took effect.
  bool SetCopies(int value);
  bool SetOrientation(TPrinterOrientation value);
  bool SetOutputBin(TQRBin value);
  bool SetPaperSize(TQRPaperSize value);
  bool SetPaperWidth(int value);
  bool SetPaperLength(int value);
  void SetDuplex(bool value) { duplex_ = value; }

  int Copies() const { return copies_; }
  bool Duplex() const { return duplex_; }
  TPrinterOrientation Orientation() const { return orientation_; }
  TQRBin OutputBin() const { return outputBin_; }
  TQRPaperSize PaperSize() const { return paperSize_; }
  bool PaperSupported(TQRPaperSize size) const;
  // Tenths of a millimetre: the stored value for Custom and Default, else the table's size.
  int PaperWidth() const;
  int PaperLength() const;
  int XResolution() const { return xResolution_; }
  int YResolution() const { return yResolution_; }
  int LeftOffset() const { return leftOffset_; }
  int TopOffset() const { return topOffset_; }
  const String& Device() const { return device_; }

private:
  TPrinter* printer_ = nullptr;
  String device_;
  int copies_ = 1;
  bool duplex_ = false;
  TPrinterOrientation orientation_ = poPortrait;
  TQRBin outputBin_ = TQRBin::First;
  TQRPaperSize paperSize_ = TQRPaperSize::A4;
  bool supported_[QRPaperSizeCount] = {};
  int paperWidth_ = 0;
  int paperLength_ = 0;
  int xResolution_ = 0;
  int yResolution_ = 0;
  int topOffset_ = 0;
  int leftOffset_ = 0;
};

// The print settings a report keeps.
class TQRPrinterSettings : public TPersistent {
  QM_CLASS(TQRPrinterSettings, TPersistent)
public:
  TQRPrinterSettings() = default;
  void Assign(TPersistent* source) override;

  int Copies = 1;
  bool Duplex = false;
  TPrinterOrientation Orientation = poPortrait;
  TQRBin OutputBin = TQRBin::Auto;
  TQRPaperSize PaperSize = TQRPaperSize::Letter;
  int PrinterIndex = -1;  // the default printer
  String Text;
  int FirstPage = 0;  // 0: no limit
  int LastPage = 0;
};

// The factory of the preview window; the registered class is used by TQRPrinter::Preview.
class TQRPreviewInterface : public TComponent {
  QM_CLASS(TQRPreviewInterface, TComponent)
public:
  explicit TQRPreviewInterface(TComponent* owner) : TComponent(owner) {}
  // Each returns the preview window (nothing here).
  virtual TComponent* Show(TQRPrinter* printer) { return nullptr; }
  virtual TComponent* ShowModal(TQRPrinter* printer) { return nullptr; }
};
// The class Preview creates (a TQRPreviewInterface descendant); nullptr restores the standard
// preview window's factory, the one in use from the start.
void SetQRPreviewInterfaceClass(TClass cls);
TClass QRPreviewInterfaceClass();

// Followers of a printer object (the preview control) are told when it goes away.
class TQRPrinterClient {
public:
  virtual ~TQRPrinterClient() = default;
  virtual void QRPrinterDestroyed(TQRPrinter* printer) = 0;
};

class TQRPrinter : public TPersistent {
  QM_CLASS(TQRPrinter, TPersistent)
public:
  TQRPrinter();
  ~TQRPrinter() override;
  TQRPrinter(const TQRPrinter&) = delete;
  TQRPrinter& operator=(const TQRPrinter&) = delete;

  // ---- set by the report before a run
  TQRPrinterDestination Destination() const { return destination_; }
  void SetDestination(TQRPrinterDestination value) { destination_ = value; }
  const String& Title() const { return title_; }
  void SetTitle(const String& value) { title_ = value; }
  int FirstPage() const { return firstPage_; }
  void SetFirstPage(int value) { firstPage_ = value; }
  int LastPage() const { return lastPage_; }
  void SetLastPage(int value) { lastPage_ = value; }
  // The report that owns the run (receives 1026 and 1028).
  TComponent* Master() const { return master_; }
  void SetMaster(TComponent* value) { master_ = value; }
  // The window that follows the run (receives 1024 and 1025).
  TComponent* Client() const { return client_; }
  void SetClient(TComponent* value);

  TQRAfterPrintEvent AfterPrintEvent;
  TQRAfterPreviewEvent AfterPreviewEvent;
  TQRExportToFilterEvent OnExportToFilter;
  TQRPrintSetupEvent OnPrintSetup;
  TQRPreviewEvent OnPreview;

  // ---- settings, passed to the printer settings
  void SetCopies(int value);
  int Copies() const;
  void SetDuplex(bool value);
  bool Duplex() const;
  void SetOrientation(TPrinterOrientation value);
  TPrinterOrientation Orientation() const;
  void SetOutputBin(TQRBin value);
  TQRBin OutputBin() const;
  void SetPaperSize(TQRPaperSize value);
  TQRPaperSize PaperSize() const;
  void SetPaperWidth(int value);
  void SetPaperLength(int value);
  // Selects a printer of the platform printer's list and reads its settings (needs a printer).
  void SetPrinterIndex(int index);
  int PrinterIndex() const;
  void SetCompression(bool value);
  bool Compression() const;
  // Lays the pages out without drawing or keeping them (into the page store only): the page
  // count a run gives, measured on canvases like the page store's.
  bool CountOnly() const { return countOnly_; }
  void SetCountOnly(bool value) { countOnly_ = value; }
  // The page for the current orientation, tenths of a millimetre.
  int PaperWidthValue() const;
  int PaperLengthValue() const;

  // ---- coordinates: tenths of a millimetre in, device units out (halves to even)
  int XPos(double x) const { return QRRoundInt((x - leftOffset_) * xFactor_); }
  int YPos(double y) const { return QRRoundInt((y - topOffset_) * yFactor_); }
  int XSize(double x) const { return QRRoundInt(x * xFactor_); }
  int YSize(double y) const { return QRRoundInt(y * yFactor_); }
  double XFactor() const { return xFactor_; }
  double YFactor() const { return yFactor_; }
  int LeftOffset() const { return leftOffset_; }
  int TopOffset() const { return topOffset_; }

  // ---- the run
  // The canvas of the page being drawn (nullptr before the first page).
  TCanvas* Canvas() const { return canvas_; }
  void PrinterBeginDoc();
  // Before every page, the first included.
  void PrinterNewPage();
  void PrinterEndDoc();
  // Ends a run cut short; the pages drawn so far stay readable.
  void PrinterAbortDoc();
  // The run stops at its next record (the cancel button, closing the preview), and so does the
  // statement it is waiting for: the run's Cancel is cancelled too.
  void MarkAborted() {
    aborted_ = true;
    if (runCancel_) runCancel_->Cancel();
  }
  // The Cancel of the run into this object; set before the run starts.
  void SetRunCancel(TStatementCancelRef cancel) { runCancel_ = std::move(cancel); }
  bool Aborted() const { return aborted_; }
  // Why the page store refused a page ("" when it took them all). The run stops at its next
  // record, the pages stored before stay readable, and the user is told once when it ends.
  const String& StoreError() const { return storeError_; }
  TQRPrinterStatus Status() const { return status_; }

  int PageNumber() const { return pageNumber_; }
  // Fetches page n as the current page (1 <= n <= page count); otherwise nothing.
  void SetPageNumber(int n);
  // The page fetched last by SetPageNumber (owned by the printer object).
  TMetafile* CurrentPage() const { return currentPage_.get(); }
  int PageCount() const { return pageCount_; }
  int AvailablePages() const { return availablePages_; }
  void SetAvailablePages(int count);
  int Progress() const { return progress_; }
  void SetProgress(int percent);
  // Page n as a new metafile owned by the caller, while busy or finished; else nullptr. A page
  // with texts still to be filled in (FillHole) comes without them.
  TMetafile* GetPage(int n);
  // Page n's bytes as GetPage gives them; false when there is no such page.
  bool GetPageBytes(int n, String& bytes);
  // Puts the canvas a deferred text draws on in place of the page's (nullptr: back); returns
  // the one it replaced.
  TCanvas* SwapCanvas(TCanvas* canvas);
  // Fills a hole left in a page of this run with what canvas drew; false when it cannot be.
  bool FillHole(TMetafileHole* hole, TCanvas* canvas);
  // Counts the fills, so that a window showing an earlier state of a page fetches it again.
  int FillCount() const { return fillCount_; }
  TQRPageList* PageList() const { return pageList_.get(); }

  bool ShowingPreview() const { return showingPreview_; }
  void SetShowingPreview(bool value);
  bool PrinterAvailable() const { return printerAvailable_; }
  // Pages of a prepared report (or a loaded file) that print without the report.
  bool IsLoaded() const { return loaded_; }
  void SetLoaded(bool value) { loaded_ = value; }
  // The window the last Preview showed, while it exists.
  TComponent* PreviewResult() const { return previewResult_; }

  // ---- after a run
  void Preview();
  void PreviewModal();
  // The standard preview calls it when it closes: sends 1028 to the report.
  void PreviewClosed();
  // Prints the stored pages (or asks the report to print itself again). A second call while
  // the first print is asked for or under way does nothing: one press, one job.
  void Print();
  bool PrintRequested() const { return printRequested_; }
  // The print asked for has ended: sentTo names the printer that took the job (empty: none
  // did). The window that follows this object hears of it (1030).
  void PrintDone(const String& sentTo);
  const String& LastJobPrinter() const { return lastJobPrinter_; }
  void PrintSetup();
  // Writes the pages of a finished run; nothing before the run has finished.
  void Save(const String& fileName);
  void Load(const String& fileName);
  void ExportToFilter(TQRExportFilter* filter);
  // Ends any run and forgets the pages.
  void Cleanup();

  TPrinterSettings* PrinterSettings() const { return settings_.get(); }
  // The private platform printer of this object.
  TPrinter* Printer() const { return printer_.get(); }

private:
  void createMetafilePage();
  void closeMetafilePage(bool store);
  void startPrinterPage();
  void endPrinterPage();
  bool pageInRange() const;
  void setScreenFactors();
  void setPrinterFactors();
  void pumpMessages();
  // The stored pages to the printer; true when a whole job was handed over.
  bool printPages();
  void settleStoredPages();
  void showStoreError();
  String storeError_;

  std::unique_ptr<TPrinter> printer_;
  std::unique_ptr<TPrinterSettings> settings_;
  std::unique_ptr<TQRPageList> pageList_;
  std::unique_ptr<TQRStream> pageStream_;
  std::unique_ptr<TMetafile> pageMetafile_;
  std::unique_ptr<TCanvas> metafileCanvas_;
  std::unique_ptr<TMetafile> currentPage_;
  std::unique_ptr<TQRPageHoles> holes_;
  std::atomic<int> fillCount_{0};
  TCanvas* canvas_ = nullptr;
  TComponent* master_ = nullptr;
  TComponent* client_ = nullptr;
  // The client as a report thread reads it: the window may go before the UI thread takes a
  // message the thread sends it.
  std::mutex clientLock_;
  TWeakRef<TComponent> clientRef_;
  void postToClient(uint32_t msg, intptr_t wparam);
  TWeakRef<TComponent> previewResult_;
  String title_;
  String lastJobPrinter_;
  bool printRequested_ = false;
  // Cleared when the object goes, so a print that lets messages run sees it was freed.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  TQRPrinterDestination destination_ = qrdMetafile;
  std::atomic<TQRPrinterStatus> status_{mpReady};
  std::atomic<int> availablePages_{0};
  std::atomic<int> pageCount_{0};
  std::atomic<bool> aborted_{false};
  TStatementCancelRef runCancel_;
  int pageNumber_ = 0;
  int firstPage_ = 0;
  int lastPage_ = 0;
  int leftOffset_ = 0;
  int topOffset_ = 0;
  int progress_ = 0;
  double xFactor_ = 1.0;
  double yFactor_ = 1.0;
  bool printerAvailable_ = false;
  bool showingPreview_ = false;
  bool loaded_ = false;
  bool countOnly_ = false;
};
