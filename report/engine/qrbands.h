#pragma once
// The panels of a report: the base shared by the report and its bands, the band classes, the
// bands that own a controller (sub-detail, loop, strings), group bands and the report's
// switches for its standard bands.

#include "platform/core/weakref.h"
#include "platform/forms/extctrls.h"
#include "report/engine/qrexpr.h"
#include "report/engine/qrframe.h"
#include "report/engine/qrpage.h"
#include "report/engine/qrrunstate.h"

class TCustomQuillRep;
class TQRCustomController;
class TQRController;
class TQRLoopController;
class TQRStringsController;
class TQRCustomBand;
class TDataSet;

enum TQRBandType : uint8_t {
  rbTitle, rbPageHeader, rbDetail, rbPageFooter, rbSummary, rbGroupHeader, rbGroupFooter, rbSubDetail,
  rbColumnHeader, rbOverlay, rbChild
};
const TEnumInfo& QRBandTypeEnum();

using TQRBandBeforePrintEvent = TEvent<TQRCustomBand*, bool&>;
using TQRBandAfterPrintEvent = TEvent<TQRCustomBand*, bool>;
using TQROnNeedDataEvent = TEvent<TObject*, bool&>;

// Design-view colours, chosen once from the screen's colour depth.
struct TQRDesignColors {
  TPenStyle RulerMinorStyle; TColor RulerMinorColor;
  TPenStyle RulerMajorStyle; TColor RulerMajorColor;
  TColor RulerFontColor;
  TPenStyle MarginStyle; TColor MarginColor;
  TPenStyle BandBorderStyle; TColor BandBorderColor;
};
const TQRDesignColors& QRDesignColors();
// For tests and low-colour displays: pick the scheme explicitly.
void SetQRLowColorScheme(bool low);

// The report and every band: a panel with a frame, a zoom and a ruler.
class TQRBasePanel : public TCustomPanel {
  QM_CLASS(TQRBasePanel, TCustomPanel)
public:
  explicit TQRBasePanel(TComponent* owner);
  ~TQRBasePanel() override;

  virtual void SetZoom(int value);
  virtual void PaintRuler(TQRUnit units);

  int Zoom() const { return FZoom; }
  TQRFrame* Frame() const { return FFrame; }
  // Copies the given frame's values; the panel keeps its own object.
  void SetFrame(TQRFrame* f);
  int RulerCharSize = 12;

  // Repaints unless called off the UI thread (a threaded run never touches widgets).
  void SafeRepaint();

protected:
  void Paint() override;
  // Draws the ruler of units on the canvas; numbers only when withNumbers.
  void DrawRuler(TCanvas* c, TQRUnit units, bool withNumbers);
  int FZoom = 100;
  TQRFrame* FFrame = nullptr;
};

class TQRCustomBand : public TQRBasePanel, public TQRBandSizeHost {
  QM_CLASS(TQRCustomBand, TQRBasePanel)
public:
  explicit TQRCustomBand(TComponent* owner);
  ~TQRCustomBand() override;
  void BeforeDestruction() override;

  virtual void GetBandCaption(String& caption);
  virtual void GetBandName(String& name);
  virtual void SetParentReport(TCustomQuillRep* value);
  virtual void BandHook() {}

  TQRBandType BandType() const { return FBandType; }
  virtual void SetBandType(TQRBandType v);
  bool HasChild() const;
  void SetHasChild(bool v);
  // The child band (a band of type rbChild in the report's list whose ParentBand is this).
  class TQRChildBand* ChildBand() const;
  TQRCustomBand* LinkBand() const { return FLinkBand; }
  // Refused when the chain would come back to this band.
  void SetLinkBand(TQRCustomBand* v);
  TQRBandSize* Size() const { return FSize; }
  // Copies the given size's values and applies them.
  void SetSize(TQRBandSize* s);
  TCustomQuillRep* ParentReport() const { return FParentReport; }

  // Grows the band while its controls print (native units).
  bool CanExpand(double amount);
  bool ExpandBand(double amount, double& newTop, bool& hasExpanded);
  // Own height plus the heights of the LinkBand chain (native units).
  double LinkedHeight() const;
  // Printables placed on the band, in child order.
  void GetPrintables(std::vector<class TQRPrintable*>& list) const;

  // How far the band has grown on its current print (native units; 0 when no run holds it).
  double Expansion() const;
  // Where the band's part of a run was last found (see TQRRunSlot).
  TQRRunSlot& RunSlot() const { return runSlot_; }
  // BeforePrint and AfterPrint run on the run's thread (the report thread when threaded).
  TQRBandAfterPrintEvent AfterPrint;
  bool AlignToBottom = false;
  TQRBandBeforePrintEvent BeforePrint;
  bool ForceNewColumn = false;
  bool ForceNewPage = false;
  bool Arranging = false;
  int LoadedHeight = 0;
  TWeakRef<TQRCustomController> NotifyController;
  // Changes the type for one print call without rebuilding the band list.
  void SetBandTypeQuiet(TQRBandType t) { FBandType = t; }

  void SetBandPixelSize(int width, int height) override;
  void SetBounds(int l, int t, int w, int h) override;
  void SetEnabled(bool v) override;
  void SetParent(TWinControl* p) override;
  void SetZoom(int value) override;
  void PaintRuler(TQRUnit units) override;
  void Loaded() override;

protected:
  void Paint() override;
  // The report re-sorts its bands after a change of type, order or link.
  void RearrangeReport();
  // A header or footer band taken on by this band gets its type and tells this band when it goes.
  void AttachGroupBand(TQRCustomBand* band, TQRBandType type);
  TQRBandType FBandType = rbTitle;
  TWeakRef<TQRCustomBand> FLinkBand;
  TCustomQuillRep* FParentReport = nullptr;
  TQRBandSize* FSize = nullptr;

private:
  mutable TQRRunSlot runSlot_;
};

class TQRBand : public TQRCustomBand {
  QM_CLASS(TQRBand, TQRCustomBand)
public:
  explicit TQRBand(TComponent* owner) : TQRCustomBand(owner) {}
};

class TQRChildBand : public TQRCustomBand {
  QM_CLASS(TQRChildBand, TQRCustomBand)
public:
  explicit TQRChildBand(TComponent* owner);
  TQRCustomBand* ParentBand() const { return FParentBand; }
  // Refused when the chain of parent bands would reach this band.
  void SetParentBand(TQRCustomBand* v);

private:
  TWeakRef<TQRCustomBand> FParentBand;
};

// A band that iterates under a master through its own controller.
class TQRControllerBand : public TQRCustomBand {
  QM_CLASS(TQRControllerBand, TQRCustomBand)
public:
  explicit TQRControllerBand(TComponent* owner);
  ~TQRControllerBand() override;
  virtual void CreateController();
  virtual void AddToReport() {}
  virtual void SetMaster(TComponent* value);
  virtual void RegisterBandVariable();
  virtual void UnregisterBandVariable();
  virtual void GetBandVariable(String& expression) { expression.clear(); }

  TComponent* Master() const { return FMaster; }
  TQRCustomController* Controller() const { return FController; }
  bool PrintBefore() const;
  void SetPrintBefore(bool v);
  bool VariableRegistered = false;

  void SetName(const String& name) override;
  void SetParent(TWinControl* p) override;
  void SetParentReport(TCustomQuillRep* value) override;

protected:
  void ReplaceController(TQRCustomController* c);
  TQRCustomController* FController = nullptr;
  TWeakRef<TComponent> FMaster;
};

class TQRSubDetail;

// The header and footer switches of a sub-detail.
class TQRSubDetailGroupBands : public TPersistent {
  QM_CLASS(TQRSubDetailGroupBands, TPersistent)
public:
  explicit TQRSubDetailGroupBands(TQRSubDetail* owner = nullptr) : Owner(owner) {}
  bool HasHeader() const;
  void SetHasHeader(bool v);
  bool HasFooter() const;
  void SetHasFooter(bool v);
  void Assign(TPersistent* src) override;
  TQRSubDetail* Owner;
};

class TQRSubDetail : public TQRControllerBand {
  QM_CLASS(TQRSubDetail, TQRControllerBand)
public:
  explicit TQRSubDetail(TComponent* owner);
  ~TQRSubDetail() override;

  TQRController* DataController() const;
  TDataSet* DataSet() const;
  void SetDataSet(TDataSet* v);
  TQRCustomBand* HeaderBand() const;
  void SetHeaderBand(TQRCustomBand* v);
  TQRCustomBand* FooterBand() const;
  void SetFooterBand(TQRCustomBand* v);
  bool PrintIfEmpty() const;
  void SetPrintIfEmpty(bool v);
  TQROnNeedDataEvent& OnNeedData();
  TQRSubDetailGroupBands* Bands() const { return FBands; }
  void SetBands(TQRSubDetailGroupBands* v) { FBands->Assign(v); }

  void AddToReport() override;

private:
  TQRSubDetailGroupBands* FBands = nullptr;
};

class TQRLoopBand : public TQRControllerBand {
  QM_CLASS(TQRLoopBand, TQRControllerBand)
public:
  explicit TQRLoopBand(TComponent* owner);
  void CreateController() override;
  void GetBandCaption(String& caption) override;
  void GetBandName(String& name) override;
  void GetBandVariable(String& expression) override;
  int PrintCount() const;
  void SetPrintCount(int v);
  TQRLoopController* LoopController() const;
};

class TQRStringsBand : public TQRControllerBand {
  QM_CLASS(TQRStringsBand, TQRControllerBand)
public:
  explicit TQRStringsBand(TComponent* owner);
  void CreateController() override;
  void GetBandCaption(String& caption) override;
  void GetBandName(String& name) override;
  void GetBandVariable(String& expression) override;
  TStrings* Items() const;
  void SetItems(TStrings* v);
  TQRStringsController* StringsController() const;
};

// A group header: breaks when its expression's value changes.
class TQRGroup : public TQRCustomBand {
  QM_CLASS(TQRGroup, TQRCustomBand)
public:
  explicit TQRGroup(TComponent* owner);
  ~TQRGroup() override;

  const String& Expression() const { return FExpression; }
  void SetExpression(const String& v) { FExpression = v; }
  TQRCustomBand* FooterBand() const { return FFooterBand; }
  void SetFooterBand(TQRCustomBand* v);
  TComponent* Master() const { return FMaster; }
  void SetMaster(TComponent* v);

  void Prepare(TList* dataSets, class TQREvEnvironment* env);
  void Unprepare();
  // The break test on the current record.
  void Check();
  // Stores the current value without testing (inner groups of a break).
  void Force();

  TQREvaluator* Evaluator = nullptr;
  bool ReprintOnNewPage = false;
  // Where the group stands in its report's run (see TQRGroupRun).
  bool Break() const { return groupRun().Break; }
  void SetBreak(bool v) { groupRun().Break = v; }
  bool HeaderPrinted() const { return groupRun().HeaderPrinted; }
  int HeaderPage() const { return groupRun().HeaderPage; }
  void HeaderPrintedOn(int page) {
    groupRun().HeaderPrinted = true;
    groupRun().HeaderPage = page;
  }
  void SetHeaderPrinted(bool v) { groupRun().HeaderPrinted = v; }
  void SetHeaderPage(int page) { groupRun().HeaderPage = page; }
  void ForgetValue() { groupRun().HasValue = false; }

  void SetParent(TWinControl* p) override;

private:
  TQRGroupRun& groupRun() const;
  mutable TQRGroupRun ownRun_;
  mutable TQRRunSlot groupSlot_;
  TQREvResult checked_;  // the value Check read last, its text storage reused row after row
  String FExpression;
  TWeakRef<TQRCustomBand> FFooterBand;
  TWeakRef<TComponent> FMaster;
};

// The report's switches for its standard bands.
class TQuillRepBands : public TPersistent {
  QM_CLASS(TQuillRepBands, TPersistent)
public:
  explicit TQuillRepBands(TCustomQuillRep* report = nullptr) : Report(report) {}
  TQRCustomBand* GetBand(int index) const;
  bool GetHas(int index) const { return GetBand(index) != nullptr; }
  void SetHas(int index, bool v);
  void Assign(TPersistent* src) override;
  TCustomQuillRep* Report;
};

// A name for a new component of owner: base followed by the smallest free number from 1.
// Trailing digits of base are dropped first; blanks are removed so that the result is a name.
String QRUniqueName(TComponent* owner, std::string_view base);
