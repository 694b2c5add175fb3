#include "report/engine/qrcontroller.h"

#include "platform/data/dbtables.h"
#include "report/engine/qrenvironment.h"
#include "report/engine/qrprintable.h"
#include "report/engine/quillrep.h"

// ---------------------------------------------------------------- TQRCustomController

QM_DEFINE_CLASS(TQRCustomController) {}

TQRCustomController::TQRCustomController(TComponent* parent) : TComponent(nullptr), ParentObject(parent) {
  MasterObject = this;
}

TQRCustomController::~TQRCustomController() = default;

void TQRCustomController::SetMaster(TComponent* value) {
  if (value == this) return;
  if (value && !value->Is<TCustomQuillRep>() && !value->Is<TQRCustomController>() &&
      !value->Is<TQRControllerBand>())
    return;
  FMaster = value;
}

void TQRCustomController::AddNotifyClient(TQRPrintable* client) { NotifyList.push_back(client); }

void TQRCustomController::NotifyClients(int code) {
  for (TQRPrintable* p : NotifyList) p->ReportNotify(this, code);
}

bool TQRCustomController::Cancelled() const { return ParentReport && ParentReport->Cancelled; }

bool TQRCustomController::RunStopped() const {
  if (!ParentReport) return false;
  // Lets the window messages through (at most every 15 ms), among them a Cancel.
  ParentReport->pumpMessages();
  return ParentReport->Cancelled || (ParentReport->QRPrinter && ParentReport->QRPrinter->Aborted());
}

void TQRCustomController::PrintBand(TQRCustomBand* band) {
  if (ParentReport && band) ParentReport->PrintBand(band);
}

void TQRCustomController::BuildLists() {
  if (Destroying()) return;
  BeforeList.clear();
  AfterList.clear();
  Groups.clear();
  auto scan = [this](TComponent* holder) {
    if (!holder) return;
    for (int i = 0; i < holder->ComponentCount(); ++i) {
      TComponent* c = holder->Components(i);
      TQRCustomController* sub = nullptr;
      if (auto* cb = DynamicAs<TQRControllerBand>(c)) sub = cb->Controller();
      else if (auto* cc = DynamicAs<TQRCustomController>(c)) sub = cc;
      if (sub && sub != this && sub->Master() == MasterObject && !c->Destroying()) {
        sub->ParentReport = ParentReport;
        (sub->PrintBefore() ? BeforeList : AfterList).push_back(sub);
        sub->BuildLists();
      } else if (auto* g = DynamicAs<TQRGroup>(c)) {
        if (g->Master() == MasterObject && !g->Destroying()) {
          Groups.push_back(g);
          g->SetParentReport(ParentReport);
        }
      }
    }
  };
  TComponent* holder = MasterObject;
  if (auto* mc = DynamicAs<TQRCustomController>(MasterObject)) holder = mc->ParentObject;
  if (holder) scan(holder->Owner());
  scan(MasterObject);
  RegisterDataSet();
}

void TQRCustomController::Prepare() {
  NotifyList.clear();
  for (auto* c : BeforeList) c->Prepare();
  for (auto* c : AfterList) c->Prepare();
  if (ParentReport) {
    for (TQRGroup* g : Groups) g->Prepare(ParentReport->AllDataSets, ParentReport->Functions());
    Variable = ParentObject ? ParentReport->Functions()->GetConstant(ParentObject->Name()) : nullptr;
  }
}

void TQRCustomController::Unprepare() {
  for (auto* c : BeforeList) c->Unprepare();
  for (auto* c : AfterList) c->Unprepare();
  for (TQRGroup* g : Groups) g->Unprepare();
  Variable = nullptr;
}

void TQRCustomController::UpdateVariable() {
  if (!Variable || !ParentReport) return;
  TQREvResult r;
  GetValue(r);
  ParentReport->Functions()->SetResultValue(Variable, r);
}

void TQRCustomController::Execute() {
  if (PrintIfEmpty) PrintEmpty();
}

void TQRCustomController::PrintEmpty() {
  ExecuteBefore();
  ExecuteAfter();
}

void TQRCustomController::ExecuteBefore() {
  for (auto* c : BeforeList) c->Execute();
}

void TQRCustomController::ExecuteAfter() {
  for (auto* c : AfterList) c->Execute();
}

void TQRCustomController::AddBands(std::vector<TQRCustomBand*>& list) {
  for (auto* c : BeforeList) c->AddBands(list);
  for (auto* c : AfterList) c->AddBands(list);
}

bool TQRCustomController::CheckGroups() {
  size_t k = 0;
  for (; k < Groups.size(); ++k) {
    Groups[k]->Check();
    if (Groups[k]->Break()) break;
  }
  if (k == Groups.size()) return false;
  for (size_t i = k + 1; i < Groups.size(); ++i) Groups[i]->Force();
  return true;
}

void TQRCustomController::PrintGroupHeaders() {
  for (TQRGroup* g : Groups) {
    if (!g->Break()) continue;
    PrintBand(g);
    g->HeaderPrintedOn(ParentReport ? ParentReport->PageNumber() : 0);
  }
}

void TQRCustomController::PrintGroupFooters() {
  for (auto it = Groups.rbegin(); it != Groups.rend(); ++it) {
    TQRGroup* g = *it;
    if (!g->Break()) continue;
    if (g->FooterBand()) PrintBand(g->FooterBand());
    g->SetHeaderPrinted(false);
  }
}

void TQRCustomController::CheckReprint() {
  for (TQRGroup* g : Groups)
    if (g->Break()) return;  // its header is about to print anyway
  for (auto* c : BeforeList) c->CheckReprint();
  int page = ParentReport ? ParentReport->PageNumber() : 0;
  size_t k = 0;
  for (; k < Groups.size(); ++k) {
    TQRGroup* g = Groups[k];
    if (g->ReprintOnNewPage && g->HeaderPrinted() && page != g->HeaderPage()) {
      g->SetBreak(true);
      g->SetHeaderPage(page);
      break;
    }
    g->SetBreak(false);
  }
  if (k < Groups.size()) {
    for (size_t i = k + 1; i < Groups.size(); ++i) Groups[i]->Force();
    PrintGroupHeaders();
  }
  for (auto* c : AfterList) c->CheckReprint();
}

// ---------------------------------------------------------------- TQRController

QM_DEFINE_CLASS(TQRController) {}

TQRController::TQRController(TComponent* parent) : TQRCustomController(parent) {}

void TQRController::SetDataSet(TDataSet* v) {
  FDataSet = v;
}

void TQRController::SetDetailBand(TQRCustomBand* b) { DetailBand = b; }
void TQRController::SetHeaderBand(TQRCustomBand* b) { HeaderBand = b; }
void TQRController::SetFooterBand(TQRCustomBand* b) { FooterBand = b; }

void TQRController::AddBands(std::vector<TQRCustomBand*>& list) {
  if (HeaderBand) list.push_back(HeaderBand);
  for (TQRGroup* g : Groups) list.push_back(g);
  for (auto* c : BeforeList) c->AddBands(list);
  if (DetailBand) list.push_back(DetailBand);
  for (auto* c : AfterList) c->AddBands(list);
  for (auto it = Groups.rbegin(); it != Groups.rend(); ++it)
    if ((*it)->FooterBand()) list.push_back((*it)->FooterBand());
  if (FooterBand) list.push_back(FooterBand);
}

void TQRController::RegisterDataSet() {
  if (FDataSet && FDataSet->Active() && ParentReport && ParentReport->AllDataSets &&
      ParentReport->AllDataSets->IndexOf(FDataSet) < 0)
    ParentReport->AllDataSets->Add(FDataSet);
}

void TQRController::Prepare() {
  TQRCustomController::Prepare();
  ParamsUseVariables = false;
  auto* q = DynamicAs<TQuery>(FDataSet);
  if (q && ParentReport && q->Params()->Count() > 0) {
    TQREvEnvironment* env = ParentReport->Functions();
    for (int i = 0; i < q->Params()->Count(); ++i) {
      auto* p = static_cast<TParam*>(q->Params()->Items(i));
      if (env->IndexOf(UpperCase(p->Name)) >= 0) {
        ParamsUseVariables = true;
        break;
      }
    }
  }
}

void TQRController::SetParamsFromVariables() {
  auto* q = DynamicAs<TQuery>(FDataSet);
  if (!q || !ParentReport) return;
  TQREvEnvironment* env = ParentReport->Functions();
  q->Close();
  for (int i = 0; i < q->Params()->Count(); ++i) {
    auto* p = static_cast<TParam*>(q->Params()->Items(i));
    if (env->IndexOf(UpperCase(p->Name)) < 0) continue;
    TQREvResult r = env->EvaluateVariable(p->Name);
    switch (p->DataType) {
      case ftString: case ftFixedChar: case ftWideString:
        if (r.Kind == resString) p->SetAsString(r.StrResult);
        break;
      case ftSmallint: case ftInteger: case ftWord:
        if (r.Kind == resInt) p->SetAsInteger(r.IntResult);
        break;
      case ftBoolean:
        if (r.Kind == resBool) p->SetAsBoolean(r.BooResult);
        break;
      case ftFloat: case ftCurrency: case ftBCD:
        if (r.Kind == resDouble) p->SetAsFloat(r.DblResult);
        break;
      case ftDate: case ftTime: case ftDateTime:
        if (r.Kind == resString) {
          TDateTime d;
          bool ok = p->DataType == ftDate   ? TryStrToDate(r.StrResult, d)
                    : p->DataType == ftTime ? TryStrToTime(r.StrResult, d)
                                            : TryStrToDateTime(r.StrResult, d);
          if (ok) {
            if (p->DataType == ftDate) p->SetAsDate(d);
            else if (p->DataType == ftTime) p->SetAsTime(d);
            else p->SetAsDateTime(d);
          }
        }
        break;
      default: break;
    }
  }
  q->Open();
}

void TQRController::PrintEmpty() {
  if (HeaderBand) PrintBand(HeaderBand);
  ExecuteBefore();
  if (DetailBand) PrintBand(DetailBand);
  ExecuteAfter();
  if (FooterBand) PrintBand(FooterBand);
}

namespace {

// A run reads its dataset forward (a group footer looks one row back), so the dataset keeps
// only a window of rows behind the cursor while the run goes; what it kept before comes back.
// A pass that counts pages keeps up to 16 MB of rows for the run after it to read again (once
// its first row is gone, 1 MB like the run); the run itself lets go of them past 1 MB, so its
// rows cycle through memory already in use.
class TForwardRead {
public:
  TForwardRead(TDataSet* ds, bool counting) : ds_(ds), saved_(ds ? ds->RowWindow() : 0) {
    if (ds_ && saved_ == 0) ds_->SetRowWindow(kRowsBehind, counting ? 16 << 20 : 1 << 20);
  }
  ~TForwardRead() {
    if (ds_ && saved_ == 0) ds_->SetRowWindow(0);
  }
  TForwardRead(const TForwardRead&) = delete;
  TForwardRead& operator=(const TForwardRead&) = delete;

private:
  static constexpr int kRowsBehind = 1000;
  TWeakRef<TDataSet> ds_;
  int saved_;
};

}  // namespace

void TQRController::Execute() {
  for (TQRGroup* g : Groups) g->ForgetValue();
  if ((!FDataSet || !FDataSet->Active()) && !OnNeedData.Assigned()) {
    if (PrintIfEmpty) PrintEmpty();
    return;
  }
  if (!ParentReport) {
    if (PrintIfEmpty) PrintEmpty();
    return;
  }
  TCustomQuillRep* rep = ParentReport;
  auto* quill = DynamicAs<TQuillRep>(rep);
  bool moreData = true;
  bool hasData = FDataSet && FDataSet->Active();
  int recordCount = 0;
  const bool counting = rep->QRPrinter && rep->QRPrinter->CountOnly();
  TForwardRead forward(hasData ? FDataSet.Get() : nullptr, counting);
  if (hasData) {
    if (ParamsUseVariables) SetParamsFromVariables();
    FDataSet->First();
    moreData = !FDataSet->Eof();
    // Only for the progress, which a pass that just counts pages does not show.
    if (quill && !counting) recordCount = quill->RecordCount();
    if (!moreData && PrintIfEmpty) PrintEmpty();
  } else if (OnNeedData.Assigned()) {
    OnNeedData(MasterObject, moreData);
  }
  RecordNumber = 0;
  if (DetailBand) DetailBand->NotifyController = this;
  if (!moreData) return;
  rep->pumpMessages();
  if (rep->Cancelled) return;
  bool masterIsReport = MasterObject == rep;
  if (HeaderBand) {
    PrintBand(HeaderBand);
    if (masterIsReport) rep->RunState()->PageBreakSkip = true;
  }
  if (rep->PageNumber() < 2 && masterIsReport) {
    TQRCustomBand* ch = rep->BandOfType(rbColumnHeader);
    if (ch && ch->Enabled()) {
      PrintBand(ch);
      rep->RunState()->PageBreakSkip = true;
    }
  }
  CheckGroups();
  bool reportDataSet = quill && hasData && quill->DataSet() == FDataSet;
  int shownPercent = -1;
  while (moreData) {
    rep->pumpMessages();
    if (rep->Cancelled || (rep->QRPrinter && rep->QRPrinter->Aborted())) return;
    ++RecordNumber;
    PrintGroupHeaders();
    ExecuteBefore();
    if (DetailBand) PrintBand(DetailBand);
    ExecuteAfter();
    if (hasData) {
      FDataSet->Next();
      moreData = !FDataSet->Eof();
    } else {
      moreData = false;
      if (OnNeedData.Assigned()) OnNeedData(MasterObject, moreData);
    }
    if (CheckGroups()) {
      // The footers print with the values of the group's last record.
      if (hasData) FDataSet->Prior();
      PrintGroupFooters();
      if (hasData) FDataSet->Next();
    }
    // Told only when the percentage moves: each telling posts to the preview (from a report
    // thread through the UI thread's queue).
    if (reportDataSet && recordCount != 0 && rep->QRPrinter) {
      int percent = int(int64_t(RecordNumber) * 100 / recordCount);
      if (percent != shownPercent) {
        shownPercent = percent;
        rep->QRPrinter->SetProgress(percent);
      }
    }
  }
  if (rep->Cancelled || (rep->QRPrinter && rep->QRPrinter->Aborted())) return;
  for (TQRGroup* g : Groups) g->SetBreak(!g->Break());
  PrintGroupFooters();
  if (FooterBand) {
    if (rep->PageNumber() == 0) rep->NewPage();
    PrintBand(FooterBand);
  }
}

// ---------------------------------------------------------------- loop and strings controllers

QM_DEFINE_CLASS(TQRLoopController) {}

TQRLoopController::TQRLoopController(TComponent* parent) : TQRCustomController(parent) {}

void TQRLoopController::GetValue(TQREvResult& result) { result = TQREvResult::Int(Index); }

void TQRLoopController::Execute() {
  for (Index = 0; Index < PrintCount; ++Index) {
    if (RunStopped()) break;
    UpdateVariable();
    ExecuteBefore();
    PrintBand(Band);
    ExecuteAfter();
  }
  Index = 0;
  UpdateVariable();
}

void TQRLoopController::AddBands(std::vector<TQRCustomBand*>& list) {
  for (auto* c : BeforeList) c->AddBands(list);
  if (Band) list.push_back(Band);
  for (auto* c : AfterList) c->AddBands(list);
}

QM_DEFINE_CLASS(TQRStringsController) {}

TQRStringsController::TQRStringsController(TComponent* parent) : TQRCustomController(parent) {
  Items = new TStringList();
}

TQRStringsController::~TQRStringsController() { delete Items; }

void TQRStringsController::GetValue(TQREvResult& result) {
  if (Index >= 0 && Index < Items->Count()) result = TQREvResult::Str(Items->Get(Index));
  else result = TQREvResult::Str("");
}

void TQRStringsController::Execute() {
  for (Index = 0; Index < Items->Count(); ++Index) {
    if (RunStopped()) break;
    UpdateVariable();
    ExecuteBefore();
    PrintBand(Band);
    ExecuteAfter();
  }
  Index = -1;
}

void TQRStringsController::AddBands(std::vector<TQRCustomBand*>& list) {
  for (auto* c : BeforeList) c->AddBands(list);
  if (Band) list.push_back(Band);
  for (auto* c : AfterList) c->AddBands(list);
}
