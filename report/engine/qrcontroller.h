#pragma once
// Controllers: the iteration behind the report and every repeating band. A controller prints its
// detail band once per record (or pass, or string) with its groups, and the controllers nested
// under it before or after the detail band.

#include <vector>

#include "platform/core/weakref.h"
#include "report/engine/qrbands.h"

class TQRPrintable;
class TQREvElement;

class TQRCustomController : public TComponent {
  QM_CLASS(TQRCustomController, TComponent)
public:
  // Created without an owner; parent is the band or report the controller belongs to.
  explicit TQRCustomController(TComponent* parent);
  ~TQRCustomController() override;

  virtual void GetValue(TQREvResult& result) { result = TQREvResult::Error(""); }
  virtual void BuildLists();
  virtual void Execute();
  virtual void Prepare();
  virtual void Unprepare();
  virtual void ExecuteAfter();
  virtual void ExecuteBefore();
  virtual void PrintEmpty();
  virtual void AddBands(std::vector<TQRCustomBand*>& list);
  virtual void RegisterDataSet() {}
  virtual void SetPrintBefore(bool value) { FPrintBefore = value; }
  virtual void UpdateVariable();

  TComponent* Master() const { return FMaster; }
  // Only a report, a controller or a controller band is taken; the controller itself is not.
  void SetMaster(TComponent* value);
  bool PrintBefore() const { return FPrintBefore; }

  void AddNotifyClient(TQRPrintable* client);
  void NotifyClients(int code);
  // Prints the headers of groups marked to reprint, on a new page (recursively).
  void CheckReprint();

  TComponent* ParentObject = nullptr;
  std::vector<TQRCustomController*> AfterList;
  std::vector<TQRCustomController*> BeforeList;
  std::vector<TQRGroup*> Groups;
  bool PrintIfEmpty = true;
  TComponent* MasterObject = nullptr;
  TCustomQuillRep* ParentReport = nullptr;
  std::vector<TQRPrintable*> NotifyList;
  TQREvElement* Variable = nullptr;

protected:
  bool CheckGroups();
  void PrintGroupHeaders();
  void PrintGroupFooters();
  void PrintBand(TQRCustomBand* band);
  bool Cancelled() const;
  // Pumps the run's messages and answers whether it was cancelled or its output aborted; loops
  // ask it every pass, so no loop outlives a Cancel.
  bool RunStopped() const;
  TWeakRef<TComponent> FMaster;
  bool FPrintBefore = false;
};

class TQRController : public TQRCustomController {
  QM_CLASS(TQRController, TQRCustomController)
public:
  explicit TQRController(TComponent* parent);

  void Execute() override;
  void Prepare() override;
  void PrintEmpty() override;
  void AddBands(std::vector<TQRCustomBand*>& list) override;
  void RegisterDataSet() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* v);
  TWeakRef<TQRCustomBand> DetailBand;
  TWeakRef<TQRCustomBand> FooterBand;
  TWeakRef<TQRCustomBand> HeaderBand;
  void SetDetailBand(TQRCustomBand* b);
  void SetHeaderBand(TQRCustomBand* b);
  void SetFooterBand(TQRCustomBand* b);
  TQROnNeedDataEvent OnNeedData;
  int RecordNumber = 0;
  bool ParamsUseVariables = false;

private:
  void SetParamsFromVariables();
  TWeakRef<TDataSet> FDataSet;
};

class TQRLoopController : public TQRCustomController {
  QM_CLASS(TQRLoopController, TQRCustomController)
public:
  explicit TQRLoopController(TComponent* parent);
  void GetValue(TQREvResult& result) override;
  void Execute() override;
  void AddBands(std::vector<TQRCustomBand*>& list) override;
  int Index = 0;
  int PrintCount = 1;
  TQRCustomBand* Band = nullptr;
};

class TQRStringsController : public TQRCustomController {
  QM_CLASS(TQRStringsController, TQRCustomController)
public:
  explicit TQRStringsController(TComponent* parent);
  ~TQRStringsController() override;
  void GetValue(TQREvResult& result) override;
  void Execute() override;
  void AddBands(std::vector<TQRCustomBand*>& list) override;
  TStringList* Items = nullptr;
  int Index = -1;
  TQRCustomBand* Band = nullptr;
};
