#pragma once
// The report component: a panel holding the bands, the page layout, the report's variables and
// its master controller, and the run that lays the bands out on pages and columns.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/forms/windowwait.h"
#include "platform/graphics/metafile.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrcontroller.h"
#include "report/engine/qrprinter.h"
#include "report/engine/qrrunstate.h"

class TQREvEnvironment;
class TQRPrintable;
class TQRCustomLabel;
class TQRCreateReportThread;
class TMetafileHole;

// Texts that only the end of a run knows (a page total). A run into the page store leaves the
// given controls' prints open in their pages and prints them again in place when it ends, with
// the caption FinalCaption makes of the one printed and the run's page count; so the pages are
// recorded once. Only controls whose print cannot move anything but their own text may be
// given (the caller decides). Taken by the next run, which clears them.
struct TQRDeferredTexts {
  std::vector<TQRCustomLabel*> Controls;
  std::function<String(const String& caption, int pageCount)> FinalCaption;
};

// Leaves a control's print open in its page when the run fills it in at its end (the text
// controls' print routine holds one while it draws).
class TQRDeferredPrint {
public:
  TQRDeferredPrint(TQRCustomLabel* control, int ofsX, int ofsY);
  ~TQRDeferredPrint();
  TQRDeferredPrint(const TQRDeferredPrint&) = delete;
  TQRDeferredPrint& operator=(const TQRDeferredPrint&) = delete;

private:
  TCustomQuillRep* report_ = nullptr;
};

enum TQuillReportOption { FirstPageHeader, LastPageFooter, Compression };
using TQuillReportOptions = TSet<TQuillReportOption>;
const TEnumInfo& QuillReportOptionEnum();

using TQRReportBeforePrintEvent = TEvent<TCustomQuillRep*, bool&>;
using TQRNotifyEvent = TEvent<TCustomQuillRep*>;
using TQRAfterReportEvent = TEvent<TObject*>;

// A threaded run that ended cancelled or failed (lParam: its printer object).
enum : uint32_t { CM_QRTHREADDONE = 1029 };

// What the print dialog of a printer set-up shows and gives back.
struct TQRPrintSetupResult {
  int Copies = 1;
  int PrinterIndex = -1;
  TPrinterOrientation Orientation = poPortrait;
  int MinPage = 0, MaxPage = 9999, FromPage = 0, ToPage = 0;
  bool PageNumbers = false;  // a page range was chosen (else all pages or the selection)
  // Carried through the printer's paper source and duplex mode only when asked for; a printer
  // that has no choice of source or duplex leaves them as they came.
  bool CarryBinAndDuplex = false;
  TQRBin OutputBin = TQRBin::First;
  bool Duplex = false;
};
// Shows the print dialog; false when cancelled. The print dialog installs itself here; until
// then the set-up counts as cancelled. Installing returns the previous hook, to be put back.
using TQRPrintSetupHook = std::function<bool(TQRPrintSetupResult&)>;
TQRPrintSetupHook SetQRPrintSetupHook(TQRPrintSetupHook hook);
bool QRRunPrintSetup(TQRPrintSetupResult& r);

// A target an export run writes to instead of the printer.
class TQRExportFilter : public TObject {
public:
  virtual void Start(int pageWidth, int pageLength, TFont* font) { Active = true; }
  // Whether the whole report is one endless page.
  virtual bool UseContinuousPage() { return false; }
  virtual void NewPage() {}
  virtual void EndPage() {}
  virtual void Finish() { Active = false; }
  // One line of a text control at (x, y) in native units.
  virtual void TextOut(double x, double y, TFont* font, TColor background, TAlignment alignment, const String& text) {}
  bool Active = false;
  TCustomQuillRep* Report = nullptr;
  TQRPrinter* Printer = nullptr;
};

// The report's own print settings (copies, duplex, bin, page range, printer).
class TQuillRepPrinterSettings : public TQRPrinterSettings {
  QM_CLASS(TQuillRepPrinterSettings, TQRPrinterSettings)
public:
  TQuillRepPrinterSettings() = default;
};

class TCustomQuillRep : public TQRBasePanel, public TQRPageHost {
  QM_CLASS(TCustomQuillRep, TQRBasePanel)
public:
  explicit TCustomQuillRep(TComponent* owner);
  ~TCustomQuillRep() override;
  void BeforeDestruction() override;

  // Entry points.
  void Print();
  void Prepare();
  // Lays the report out as Prepare does, drawing and keeping nothing: the page count of that
  // run (its printer object stays the report's, as after Prepare).
  int CountPages();
  // The texts the next run into the page store fills in when it ends.
  void SetDeferredTexts(TQRDeferredTexts texts) { deferredTexts_ = std::move(texts); }
  // Whether the last run filled in its deferred texts (false when it had none, or when one
  // could not be filled in: that page shows the text left out).
  bool DeferredTextsFilled() const { return deferredFilled_; }
  // Opens the preview window and generates its pages on the UI thread; returns when the run
  // has ended and leaves the window open (1028 frees the printer object when it closes).
  void Preview();
  void PreviewModal() { PreviewThreaded(true); }
  void PreviewThreaded(bool modal);
  // Shows the print set-up; true when the user confirmed it.
  bool PrinterSetup();
  void ExportToFilter(TQRExportFilter* filter);

  // The run.
  virtual void SetUnits(TQRUnit value);
  virtual void ExecuteController();
  // Runs the report. Alone (job null) the run makes its own state; in a composite job the
  // report continues on the job's state, and the job's last report (endsJob) ends its page.
  virtual void CreateReport(TQRRunState* job = nullptr, bool endsJob = false);
  virtual void PaintColumns();
  virtual void PaintMargins();
  virtual void PaintPageFrame();
  virtual void SetControllerBands() {}
  virtual void SetPrintIfEmpty(bool value);
  virtual void AddNotifyClient(TQRPrintable* client);

  void NewPage();
  void NewColumn();
  void EndPage();
  void PrintBand(TQRCustomBand* band);
  int AvailableSpace();
  void Cancel();
  int TextHeight(TFont* font, const String& text);
  int TextWidth(TFont* font, const String& text);

  // Bands.
  static TQRBand* CreateBand(TCustomQuillRep* report, TQRBandType type);
  TQRCustomBand* BandOfType(TQRBandType type) const;
  void AddBand(TQRCustomBand* band);
  void RemoveBand(TQRCustomBand* band);
  void RebuildBandList();
  void ArrangeBands();
  void SetBandPlacement(bool v);
  void SetBandRotation(int v);
  // Printables placed directly on the report.
  void GetPrintables(std::vector<TQRPrintable*>& list) const;

  // Properties.
  TQuillRepBands* Bands() const { return FBands; }
  void SetBands(TQuillRepBands* v) { FBands->Assign(v); }
  TStrings* Description() const { return FDescription; }
  void SetDescription(TStrings* v) { FDescription->Assign(v); }
  TQREvEnvironment* Functions() const { return FFunctions; }
  void SetFunctions(TQREvEnvironment* v);
  TQRPage* Page() const { return FPage; }
  void SetPage(TQRPage* v);
  TQuillRepPrinterSettings* PrinterSettings() const { return FPrinterSettings; }
  void SetPrinterSettings(TQuillRepPrinterSettings* v) { FPrinterSettings->Assign(v); }
  bool PrintIfEmpty() const;
  TQRUnit Units() const { return FPage->GetUnits(); }
  void SetZoom(int value) override;
  TQRCustomController* Controller() const { return FController; }
  void SetController(TQRCustomController* c);
  bool Running() const { return !Available; }

  // TQRPageHost
  int UnitsFontSize() const override;
  void RearrangeBands() override { ArrangeBands(); }
  void RepaintReport() override { SafeRepaint(); }
  void SetPanelPixelSize(int width, int height) override;
  void ReapplyUnits() override { SetUnits(Units()); }

  void Loaded() override;
  void Notification(TComponent* c, TOperation op) override;
  void SetBounds(int l, int t, int w, int h) override;
  void GetChildren(const TGetChildProc& proc, TComponent* root) override;
  void WndProc(TMessage& m) override;
  void PaintRuler(TQRUnit units) override;

  TQRCreateReportThread* ReportThread = nullptr;
  // What escaped the last threaded run and has not been shown yet; taking it clears it, so
  // the error reaches the user once (message 1029 hands it to the application's handler).
  std::exception_ptr TakeThreadError();
  TList* AllDataSets = nullptr;
  // BeforePrint, AfterPrint, OnStartPage, OnEndPage and OnNeedData run on the run's thread: the
  // report thread under PreviewThreaded, so they must not touch a widget (Synchronize for that).
  TQRAfterReportEvent AfterPrint;
  TQRAfterReportEvent AfterPreview;
  std::atomic<bool> Available{true};
  std::vector<TQRCustomBand*> BandList;
  TQRReportBeforePrintEvent BeforePrint;
  std::atomic<bool> Cancelled{false};
  // Why the last run stopped when a statement it waited for was cancelled outside the report (the
  // query window's Cancel); empty after a run that ended otherwise or was stopped by Cancel.
  String QueryCancelled;
  TQRExportFilter* ExportFilter = nullptr;
  bool Exporting = false;
  bool PrinterOutput = true;
  bool BandPlacement = false;
  bool DesignChanged = false;
  TQRNotifyEvent OnEndPage;
  TQROnNeedDataEvent OnNeedData;
  TNotifyEvent OnPreview;
  TQRNotifyEvent OnStartPage;
  TQuillReportOptions Options{FirstPageHeader, LastPageFooter};
  std::unique_ptr<TMetafile> PageSnapshot;
  String ReportTitle;
  int BandRotation = 0;
  bool ShowProgress = true;
  bool SnapToGrid = true;
  TQRPrinter* QRPrinter = nullptr;
  // The state of the run under way, else of the last run.
  TQRRunState* RunState() const { return run_; }
  int CurrentX() const { return run_->CurrentX; }
  int CurrentY() const { return run_->CurrentY; }
  int ColumnTop() const { return run_->ColumnTop; }
  int CurrentColumn() const { return run_->CurrentColumn; }
  int PageNumber() const { return run_->PageNumber; }
  double FooterHeight() const { return run_->FooterHeight; }

protected:
  void Paint() override;
  TQRPrinter* CreatePrinter();
  TQRPrinter* NewPagePrinter();
  void FreePrinter(TQRPrinter*& p);
  void HookPrinterEvents(TQRPrinter* p);
  // Forced breaks while running; true when the break happened (a swallowed one did not).
  bool ForcedPageBreak();
  bool ForcedColumnBreak();
  double PaperLength();
  TQRCustomController* FController = nullptr;

private:
  friend class TQRCreateReportThread;
  friend class TQRCompositeReport;
  void collectDataSets();
  void takeDefaultPrinterPaper();
  void setVariable(TQREvElement* v, int value);
  void fitBand(TQRCustomBand* band);
  void printBandBody(TQRCustomBand* band);
  TQuillRepBands* FBands = nullptr;
  TStrings* FDescription = nullptr;
  TQREvEnvironment* FFunctions = nullptr;
  TQRPage* FPage = nullptr;
  TQuillRepPrinterSettings* FPrinterSettings = nullptr;
  TQREvElement* PageNumberVariable = nullptr;
  TQREvElement* ColumnNumberVariable = nullptr;
  TQREvElement* ReportTitleVariable = nullptr;
  std::unique_ptr<TCanvas> MeasureDC;
  void measureWith(TFont* font);
  // The stamps of the fonts last found to match the measuring font, and that font's stamp then:
  // equal stamps say the fonts still match without comparing their values (every field of every
  // row measures, each with a font of its own).
  struct {
    uint64_t dc = 0;
    uint64_t fonts[8] = {};
    unsigned next = 0;
  } measureMatch_;
  bool destroying_ = false;
  std::atomic<bool> threadOwnsRun_{false};
  // The Cancel of the run under way (else of the last run): the report's Cancel, the printer
  // object's abort and the window of a statement running long all cancel it, and every statement
  // the run steps honours it, on the UI thread or the report thread alike.
  TStatementCancelRef runCancel_;
  void startRunCancel();
  // The preview window of a run that had made all its pages closed before the run was done: the
  // close is carried out once it is (posted again), not taken for Cancel.
  std::atomic<TQRPrinter*> closeWhenDone_{nullptr};
  String printedTo_;  // the printer that took the last job of Print
  std::mutex threadErrorLock_;
  std::exception_ptr threadError_;
  bool rebuilding_ = false;
  std::unique_ptr<TQRRunState> ownRun_ = std::make_unique<TQRRunState>();
  TQRRunState* run_ = ownRun_.get();
  // A run on the UI thread lets the window messages through every 15 ms.
  TWindowWait runWait_{15};
  // Printables per band, gathered at the start of a run.
  std::vector<TQRPrintable*> reportPrintables_;
  friend class TQRCustomController;
  friend class TQRController;
  void pumpMessages();
  // The deferred texts of the run under way and the prints left open for them.
  friend class TQRDeferredPrint;
  struct DeferredPrint {
    TQRCustomLabel* Control;
    int OfsX, OfsY;
    std::vector<double> Size;
    String Caption;
    std::shared_ptr<TMetafileHole> Hole;
  };
  TQRDeferredTexts deferredTexts_;
  std::vector<TQRCustomLabel*> deferring_;
  std::vector<DeferredPrint> deferredPrints_;
  bool fillingDeferred_ = false;
  bool deferredFilled_ = false;
  void fillDeferredTexts();
};

class TQuillRep : public TCustomQuillRep {
  QM_CLASS(TQuillRep, TCustomQuillRep)
public:
  explicit TQuillRep(TComponent* owner);

  void ExecuteController() override;
  void SetControllerBands() override;
  void Notification(TComponent* c, TOperation op) override;

  TDataSet* DataSet() const;
  void SetDataSet(TDataSet* v);
  int RecordCount() const;
  int RecordNumber() const;
  TQRController* MasterController() const;
};

// Runs a report's pages on a worker thread with a stack big enough for the deepest expression.
class TQRCreateReportThread {
public:
  static constexpr size_t StackSize = 64u << 20;
  explicit TQRCreateReportThread(TCustomQuillRep* report);
  ~TQRCreateReportThread();
  // Waits until the run has ended (tests and shutdown).
  void WaitFor();
  bool Finished() const { return finished_.load(); }
  TCustomQuillRep* Report;
  TQRPrinter* Printer;
  // What escaped the run, if anything.
  std::exception_ptr Error;

private:
  static void* body(void* self);
  // Made on the UI thread: the run's end is told to the report only while it lives.
  TWeakRef<TCustomQuillRep> alive_;
  std::atomic<bool> finished_{false};
  unsigned long thread_ = 0;
  bool joined_ = false;
};

// Prints several reports as one job: their pages follow each other with continuous numbers.
// The report whose run is under way on this thread, the innermost when runs nest; nullptr
// outside a run. What an expression evaluated during a run belongs to.
TCustomQuillRep* RunningReport();

class TQRCompositePrinterSettings : public TQRPrinterSettings {
  QM_CLASS(TQRCompositePrinterSettings, TQRPrinterSettings)
public:
  TQRCompositePrinterSettings() = default;
};

class TQRCompositeReport : public TComponent {
  QM_CLASS(TQRCompositeReport, TComponent)
public:
  explicit TQRCompositeReport(TComponent* owner);
  ~TQRCompositeReport() override;
  void Print();
  // The hidden window's messages: 1026 prints, 1028 cancels (busy) or frees the printer.
  void HandleMessage(TMessage& m);

  TNotifyEvent OnAddReports;
  TNotifyEvent OnFinished;
  TQuillReportOptions Options{FirstPageHeader, LastPageFooter};
  TQRCompositePrinterSettings* PrinterSettings() const { return FPrinterSettings; }
  void SetPrinterSettings(TQRCompositePrinterSettings* v) { FPrinterSettings->Assign(v); }
  TQRPrinter* QRPrinter = nullptr;
  std::vector<TCustomQuillRep*> Reports;
  String ReportTitle;
  bool Busy = false;
  TCustomQuillRep* CurrentReport = nullptr;
  TWinControl* WinControl = nullptr;

private:
  TQRCompositePrinterSettings* FPrinterSettings = nullptr;
};
