#pragma once
// The report of every report definition file: the engine's report with label sheets and a
// preparatory pass (TEQuillRep), and the design-time report on top of it (TDesignQuillReport)
// with band print conditions, prompted query parameters, printer offsets and the hooks that
// prepare every run and undo it afterwards.

#include <functional>
#include <vector>

#include "platform/core/weakref.h"
#include "platform/graphics/graphics.h"
#include "report/engine/quillrep.h"

class TDatabase;
class TRuntimeComponentLoader;
class TQRDesignBand;
class TQRDesignGroup;
struct TDesignBandProps;
class TQRDesignDBImage;
class TQRPrintable;
class TPicture;

// Which label of a partly used sheet comes first, and how often each label prints.
class TLabelSettings : public TPersistent {
  QM_CLASS(TLabelSettings, TPersistent)
public:
  TLabelSettings() = default;
  void Assign(TPersistent* src) override;
  int FirstLabel = 0;
  int LabelCount = 0;
};

// A child band that counts its prints per page; one named "RowSpace" is left out after the
// last label of a column.
class TQREChildBand : public TQRChildBand {
  QM_CLASS(TQREChildBand, TQRChildBand)
public:
  explicit TQREChildBand(TComponent* owner);
  virtual void DoBeforePrint(TQRCustomBand* Sender, bool& PrintBand);
  int PagePrints = 0;
  int LastPrintedPage = 0;
  // The author's handler, run after the band's own rule (published as "BeforePrint").
  TQRBandBeforePrintEvent UserBeforePrint;
};

class TEQuillRep : public TQuillRep {
  QM_CLASS(TEQuillRep, TQuillRep)
public:
  explicit TEQuillRep(TComponent* owner);
  ~TEQuillRep() override;

  // Each run: PrepareLabels, the engine's run, RemoveLabelHelpers - the last also when the run
  // raises, so no helper band or hook outlives it. A preview window that stays open after
  // PreviewReport keeps the set-up (its Print runs the report again) until it closes.
  void PrintReport();
  void PreviewReport();
  void PreviewReportModal();
  // Whether a preview of this report is open or its run is under way.
  bool PreviewInUse() const;
  // Called once when a preview that outlived PreviewReport has closed and its run has ended
  // (the set-up is gone by then); the print form's holder releases the form here.
  std::function<void()> OnPreviewDone;
  void WndProc(TMessage& m) override;

  virtual bool PrepareLabels();
  // PrepareLabels for a preview: a page total that only fills in texts is then filled in when
  // the run ends instead of counted by a pass before it.
  bool PrepareLabelsForPreview();
  virtual void RemoveLabelHelpers();
  void CreateReport(TQRRunState* job = nullptr, bool endsJob = false) override;
  void Notification(TComponent* c, TOperation op) override;
  // The print set-up the preview's print command shows: carries bin and duplex as well.
  // The print set-up with the report's bin and duplex; true when the user confirmed it.
  bool PrintSetup();

  TLabelSettings* LabelSettings() const { return FLabelSettings; }
  void SetLabelSettings(TLabelSettings* v) { FLabelSettings->Assign(v); }
  bool PrepareAutomatically = false;
  int PreparedPageCount = 0;
  // While a preview's run fills in its page total when it ends (no pass counts the pages
  // first), PAGECOUNT gives DeferredPageTotal, whose text the run replaces.
  bool PageTotalDeferred = false;
  static constexpr int DeferredPageTotal = -1987654321;
  TQRCustomBand* LabelBand = nullptr;
  bool LabelsPrepared() const { return labelsPrepared_; }
  const std::vector<TQREChildBand*>& FillerBands() const { return fillerBands_; }
  TQRCustomBand* FillerHost() const { return fillerHost_; }
  // Labels that fit one column: at least 1, counted once per run and used by PrepareLabels and
  // by the row-space rule alike.
  int LabelsPerColumn() const { return perColumn_; }
  static int CountLabelsPerColumn(double printable, double labelHeight, double rowSpaceHeight);

protected:
  int perColumn_ = 1;

private:
  void runWithLabels(const std::function<void()>& run, bool preview = false);
  // A preview calls PrepareLabels: its run may fill the page total in when it ends.
  bool previewing_ = false;
  bool deferPageTotal();
  void previewEnded();
  TLabelSettings* FLabelSettings;
  bool setUpKeptForPreview_ = false;
  bool savedBandPlacement_ = false;
  bool labelsPrepared_ = false;
  // The fillers take their room once per run, not again with every record.
  bool fillersPrinted_ = false;
  TQRCustomBand* fillerHost_ = nullptr;
  std::vector<TQREChildBand*> fillerBands_;
};

using TBeforeExecuteScriptEvent = TEvent<TObject*, String, TStrings*, bool&>;

class TDesignQuillReport : public TEQuillRep {
  QM_CLASS(TDesignQuillReport, TEQuillRep)
public:
  explicit TDesignQuillReport(TComponent* owner);
  ~TDesignQuillReport() override;

  // Only the designer's data-field list is accepted; its field becomes an element where it drops.
  virtual void ReportDragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
  virtual void ReportDragDrop(TObject* Sender, TObject* Source, int X, int Y);
  virtual void BandPrinted(TQRCustomBand* Band);
  virtual void BandPrintCondition(TQRCustomBand* Band, bool& PrintBand);
  // The same for a design band whose conditions the caller holds (no look-up by name).
  void BandPrintCondition(TQRCustomBand* Band, TDesignBandProps* Props, bool& PrintBand);
  virtual void DoDBImageBeforePrint(TQRDesignDBImage* Image, TPicture* Picture);
  virtual bool GetQueryParams();
  virtual void ResetReport();
  bool PrepareLabels() override;
  void RemoveLabelHelpers() override;

  void DesignPreview(bool ShowBands);
  void DesignPrint(bool ShowBands);
  void DesignPreviewModal();
  void RestoreDesignCaptions();

  String PrinterName() const;
  void SetPrinterName(const String& v);
  TStrings* Script() const { return FScript; }
  void SetScript(TStrings* v) { FScript->Assign(v); }
  TBitmap* DesignBackground() const { return FDesignBackground; }
  void SetDesignBackground(TBitmap* v);
  int DesignBackgroundDX = 0;
  int DesignBackgroundDY = 0;
  TComponent* RulerPanel = nullptr;
  TBeforeExecuteScriptEvent BeforeExecuteScript;

  // The partner loader on the same owner (the print-time loader or the designer).
  TRuntimeComponentLoader* Loader() const;
  bool RunPrepared() const { return runPrepared_; }
  // The program's datasets a run finds by name besides its report's own, newest data module,
  // then newest window, first: taken on the UI thread when the run starts, kept until its
  // set-up goes, so a run on a report thread never reads the application's changing lists.
  using TNamedDataset = std::pair<String, TWeakRef<TComponent>>;
  const std::vector<TNamedDataset>& ProgramDatasets() const { return programDatasets_; }
  bool LastPageReached = false;
  TQRDesignBand* ExtraSummaryBand() const { return extraSummary_; }
  void Notification(TComponent* c, TOperation op) override;
  // Called by design elements at the end of their paint: the designer's component frame.
  void PaintComponentFrame(TQRPrintable* Element);
  // What a preview swallowed, kept for whoever started it to show.
  String LastRunError;
  // LastRunError as the user reads it, naming the report file (or "an unnamed report"); empty
  // when the last preview ran.
  String RunErrorMessage(const String& FileName) const;

protected:
  void Paint() override;
  // The designer's clipboard keys work with nothing selected.
  void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
  void paintScriptIndicator();
  void beginViews(TRuntimeComponentLoader* loader, const std::vector<TDataSet*>& fresh);
  void endViews();
  void runPreview(const std::function<void()>& preview);
  // Why a run is refused when the report file named a main dataset that was not found (it would
  // print its title alone, with no word why); empty otherwise.
  String missingMainDataSet() const;
  void enableRichTexts(bool on);
  void installHooks();
  void removeHooks();
  void updatePageFooters();
  TStrings* FScript;
  TBitmap* FDesignBackground;
  bool runPrepared_ = false;
  bool inPreparedList_ = false;
  TQRDesignBand* extraSummary_ = nullptr;
  // The connections whose view of the books the run holds.
  std::vector<TWeakRef<TDatabase>> views_;
  std::vector<TNamedDataset> programDatasets_;
  void takeProgramDatasets();
  // The partner's band event found for the run with this serial (it stays for the run).
  TQRBandBeforePrintEvent* runBandEvent_ = nullptr;
  uint64_t runLoaderSerial_ = 0;
  TQRReportBeforePrintEvent savedBeforePrint_;
  TQRAfterReportEvent savedAfterPrint_, savedAfterPreview_;
  TQRNotifyEvent savedStartPage_, savedEndPage_;
  double savedTop_ = 0, savedBottom_ = 0, savedLeft_ = 0;
};

// The design reports whose print or preview run is under way, in the order they started.
std::vector<TDesignQuillReport*>& PreparedReports();
