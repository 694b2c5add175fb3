#include "report/designer/runtimeeditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/scopeguard.h"
#include "platform/core/streaming.h"
#include "platform/data/dataset.h"
#include "platform/data/statements.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/designmode.h"
#include "platform/forms/forms.h"
#include "report/designer/clickcatcher.h"
#include "report/designer/compmover.h"
#include "report/engine/qrctrls.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"

QM_DEFINE_CLASS(TRuntimeComponentEditor) {
  using E = TRuntimeComponentEditor;
  d.Bool("UndoEnabled", &E::UndoEnabled, &E::SetUndoEnabled, false);
  d.Int("UndoLevels", &E::UndoLevels, 3);
  d.Int("GridSizeX", &E::GridSizeX, 5);
  d.Int("GridSizeY", &E::GridSizeY, 5);
  d.Int("KeyboardMoveX", &E::KeyboardMoveX, 5);
  d.Int("KeyboardMoveY", &E::KeyboardMoveY, 5);
  d.Int("MinElementWidth", &E::MinElementWidth, 10);
  d.Int("MinElementHeight", &E::MinElementHeight, 10);
  d.Event("OnResize", &E::OnResize);
  d.Event("BeforeResize", &E::BeforeResize);
  d.Event("OnKeyDown", &E::OnKeyDown);
  d.Event("OnControlLeftClicked", &E::OnControlLeftClicked);
  d.Event("OnControlDoubleClicked", &E::OnControlDoubleClicked);
  d.Event("OnControlRightClicked", &E::OnControlRightClicked);
  d.Event("OnSelectionChanged", &E::OnSelectionChanged);
  d.Obj<TWinControl>("BoundsRectControl", &E::BoundsRectControl, &E::SetBoundsRectControl);
}

// ---------------------------------------------------------------- construction

TRuntimeComponentEditor::TRuntimeComponentEditor(TComponent* owner) : TReportFileLoader(owner) {
  FClickCatcher = new TMouseClickCatcher(this);
  FClickCatcher->OnClick = [this](TControl* c, TMouseButton b, TShiftState s, int x, int y, bool& h) {
    clickCaught(c, b, s, x, y, h);
  };
  FClickCatcher->OnMultiSelect = [this](TList* l) { multiSelect(l); };
  Mover();
}

TRuntimeComponentEditor::~TRuntimeComponentEditor() = default;

void TRuntimeComponentEditor::BeforeDestruction() {
  if (TMouseClickCatcher* c = FClickCatcher) c->Free();
  if (TRuntimeComponentMover* m = FMover) m->Free();
  FUndoList.clear();
  FRedoList.clear();
  TReportFileLoader::BeforeDestruction();
}

TWinControl* TRuntimeComponentEditor::ParentWinControl() const { return DynamicAs<TWinControl>(ParentControl()); }

void TRuntimeComponentEditor::bindFrame(TRuntimeComponentMover* m) {
  m->OnSelectionChanged = [this](TObject* s) { DoSelectionChanged(s); };
  m->OnControlDoubleClicked = [this](TObject* s) { DoControlDoubleClicked(s); };
  m->OnControlRightClicked = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    DoControlRightClicked(s, b, sh, x, y);
  };
  m->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { ControlMouseDown(s, b, sh, x, y); };
  m->BeforeResize = [this](TObject* s) { DoBeforeResize(s); };
  m->RunEdit = [this](const std::function<void()>& move) {
    TValueRollback<bool> bounds(FBoundsStep, true);
    Edit(move);
  };
  m->OnResize = [this](TObject* s) { DoResize(s); };
  m->OnKeyDown = [this](TObject*, uint16_t& k, TShiftState sh) { KeyDown(k, sh); };
  m->ForwardMouseEvents = FForwardMouseEvents;
}

TRuntimeComponentMover* TRuntimeComponentEditor::Mover() {
  if (!FMover && !Destroying()) {
    auto* m = new TRuntimeComponentMover(this);
    FMover = m;
    bindFrame(m);
    if (FActive) {
      m->SetParentControl(ParentWinControl());
      m->SetEnabled(true);
    }
  }
  return FMover.Get();
}

TCursor TRuntimeComponentEditor::Cursor() const { return FMover ? FMover->Cursor() : crDefault; }

void TRuntimeComponentEditor::SetCursor(TCursor Value) {
  if (TRuntimeComponentMover* m = Mover()) m->SetCursor(Value);
}

// ---------------------------------------------------------------- state

void TRuntimeComponentEditor::SetModified(bool Value) {
  if (Value) {
    Edit([] {});
    return;
  }
  FModified = false;
  EndEditStep();
}

TRuntimeComponentEditor::TEditTarget TRuntimeComponentEditor::SelectionTarget(const String& Property) const {
  TEditTarget t{{}, Property};
  for (TControl* c : GetSelectionList()) t.Elements.push_back(c);
  if (t.Elements.empty()) t.Elements.push_back(parentControl_);
  return t;
}

bool TRuntimeComponentEditor::runEdit(const std::function<bool()>& Change, const TEditTarget& Target, bool Dialog) {
  if (FEditDepth > 0 && !Dialog) {
    // Joins the step being made.
    const bool changed = Change();
    FStepChanged = FStepChanged || changed;
    return changed;
  }
  if (FEditDepth > 0) {
    // A dialog inside another edit (the field list of the datasets dialog): cancelled, it puts
    // back what it wrote itself, and the step being made goes on from there.
    TUndoStep before = snapshotNow();
    const size_t kept = FKeptWrites.size();
    const bool outer = FStepChanged;
    FStepChanged = false;
    bool confirmed = false;
    {
      ++FEditDepth;
      auto leave = ScopeExit([this] { --FEditDepth; });
      auto failed = ScopeFail([this] { FStepChanged = true; });
      confirmed = Change();
    }
    if (!confirmed) {
      // What it keeps through the put-back is a change of the step being made.
      FStepChanged = putBackKeeping(before, kept) || outer;
      return false;
    }
    // Confirmed as it was shown, it adds nothing to the step.
    FStepChanged = outer || !before.Snapshot || !sameAs(before);
    return true;
  }
  auto forgetKept = ScopeExit([this] { FKeptWrites.clear(); });
  const bool joins = !Dialog && !Target.Property.empty() && Target == FLastTarget;
  TUndoStep snapshot;
  snapshot.Zoom = viewZoom();
  // A dialog always has a state to go back to, undo or not.
  if (parentControl_ && (Dialog || (FUndoEnabled && !joins)) &&
      !(!Dialog && FBoundsStep && recordBounds(GetSelectionList(), snapshot.Bounds))) {
    snapshot.Bounds.clear();
    writeSnapshot(snapshot);
  }
  FStepChanged = false;
  bool changed = false;
  TLabelHeights heights;
  if (!FBoundsStep) heights = labelHeights();
  {
    ++FEditDepth;
    auto leave = ScopeExit([this] { --FEditDepth; });
    // A change that fails half-way may have written: its step is kept and the report marked.
    auto failed = ScopeFail([&] {
      if (FUndoEnabled) keepStep(std::move(snapshot));
      FModified = true;
      FLastTarget = {};
    });
    changed = Change();
    if (Dialog && !changed) {
      // Cancelled: everything the dialog wrote goes back but what it keeps, which is the step.
      FStepChanged = false;
      if (!putBackKeeping(snapshot, 0) || sameAs(snapshot)) return false;
      if (FUndoEnabled) keepStep(std::move(snapshot));
      FModified = true;
      FLastTarget = {};
      EditDone();
      return false;
    }
    if (!Dialog) changed = changed || FStepChanged;
    // A size set by the frame is the user's own: only what a change of the text or font grew
    // makes room.
    if (!FBoundsStep) changed = makeRoomBelowGrownLabels(heights) || changed;
  }
  if (!changed) return false;
  // A dialog confirmed without changing anything (OK on what it showed) is no step and leaves
  // the report unmarked: an undo of it would take back nothing, and with a few levels kept it
  // would push out a step that does.
  if (Dialog && snapshot.Snapshot && sameAs(snapshot)) return true;
  if (FUndoEnabled && !joins) keepStep(std::move(snapshot));
  FModified = true;
  FLastTarget = Target;
  EditDone();
  return true;
}

namespace {

// Each element of the report tree with the control that holds it, holders before their elements.
template <class F>
void eachElement(TWinControl* holder, const TComponent* owner, F&& f) {
  for (TControl* c : std::vector<TControl*>(holder->ControlList())) {
    if (c->Owner() != owner) continue;
    f(holder, c);
    if (HoldsElements(c)) eachElement(static_cast<TWinControl*>(c), owner, f);
  }
}

}  // namespace

std::vector<int> ShiftsBelowGrown(const std::vector<TGrownBox>& Boxes) {
  std::vector<size_t> order(Boxes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // A box is pushed only by boxes wholly above it, which come first in this order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const TGrownBox &x = Boxes[a], &y = Boxes[b];
    return x.Top != y.Top ? x.Top < y.Top : x.Height < y.Height;
  });
  std::vector<int> shift(Boxes.size(), 0);
  for (size_t n = 0; n < order.size(); ++n) {
    const TGrownBox& e = Boxes[order[n]];
    for (size_t m = 0; m < n; ++m) {
      const TGrownBox& p = Boxes[order[m]];
      const int push = shift[order[m]] + std::max(0, p.Grown);
      if (push > 0 && e.Top >= p.Top + p.Height && e.Left < p.Left + p.Width && p.Left < e.Left + e.Width)
        shift[order[n]] = std::max(shift[order[n]], push);
    }
  }
  return shift;
}

TRuntimeComponentEditor::TLabelHeights TRuntimeComponentEditor::labelHeights() const {
  TLabelHeights out;
  if (TWinControl* report = ParentWinControl())
    eachElement(report, report->Owner(), [&](TWinControl*, TControl* c) {
      if (c->Is<TQRCustomLabel>()) out[c] = {c->Name(), c->Height()};
    });
  return out;
}

bool TRuntimeComponentEditor::makeRoomBelowGrownLabels(const TLabelHeights& Before) {
  TWinControl* report = ParentWinControl();
  if (!report || Before.empty()) return false;
  // Only live controls are looked up: an element freed by the change is never touched.
  std::vector<TWinControl*> holders;
  std::unordered_map<const TControl*, int> grown;
  eachElement(report, report->Owner(), [&](TWinControl* holder, TControl* c) {
    auto was = Before.find(c);
    if (was == Before.end() || was->second.Name != c->Name() || c->Height() <= was->second.Height) return;
    grown[c] = c->Height() - was->second.Height;
    if (std::find(holders.begin(), holders.end(), holder) == holders.end()) holders.push_back(holder);
  });
  bool moved = false;
  for (TWinControl* holder : holders) {
    std::vector<TControl*> elements;
    std::vector<TGrownBox> boxes;
    for (TControl* c : holder->ControlList()) {
      if (c->Owner() != report->Owner()) continue;
      auto g = grown.find(c);
      const int by = g == grown.end() ? 0 : g->second;
      elements.push_back(c);
      boxes.push_back({c->Left(), c->Top(), c->Width(), c->Height() - by, by});
    }
    const std::vector<int> shift = ShiftsBelowGrown(boxes);
    // The band grows so that what now passes its bottom keeps the gap it had to it.
    const int height = holder->Height();
    int needed = height;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const int bottom = boxes[i].Top + boxes[i].Height;
      const int now = bottom + shift[i] + boxes[i].Grown;
      if (now > height && now > bottom) needed = std::max(needed, now + std::max(0, height - bottom));
    }
    if (holder != report && needed > height) {
      holder->SetBounds(holder->Left(), holder->Top(), holder->Width(), needed);
      // The band's followers take its new height as when the user stretches it; what grew or
      // is pushed down has its place already.
      std::unordered_set<const TControl*> placed;
      for (size_t i = 0; i < elements.size(); ++i)
        if (shift[i] > 0 || boxes[i].Grown > 0) placed.insert(elements[i]);
      FollowBandHeight(holder, holder->Height() - height, MinElementHeight, [&](const TControl* c) {
        return c->Owner() != report->Owner() || placed.count(c) > 0;
      });
      moved = true;
    }
    for (size_t i = 0; i < elements.size(); ++i)
      if (shift[i] > 0) {
        TControl* c = elements[i];
        c->SetBounds(c->Left(), c->Top() + shift[i], c->Width(), c->Height());
        moved = true;
      }
  }
  return moved;
}

void TRuntimeComponentEditor::KeepWrite(const std::function<void()>& Write) {
  Edit(Write);
  if (FEditDepth > 0) FKeptWrites.push_back(Write);
}

bool TRuntimeComponentEditor::putBackKeeping(const TUndoStep& Step, size_t Kept) {
  // Unchanged, nothing is read back and what was kept is in place already.
  if (!Step.Snapshot || sameAs(Step)) return false;
  restoreSnapshot(Step, nullptr);
  const size_t n = FKeptWrites.size();
  for (size_t i = Kept; i < n; ++i) FKeptWrites[i]();
  return n > Kept;
}

void TRuntimeComponentEditor::keepStep(TUndoStep Step) {
  if (!Step.Snapshot && Step.Bounds.empty()) return;
  const bool hadUndo = !FUndoList.empty(), hadRedo = !FRedoList.empty();
  FUndoList.push_back(std::move(Step));
  trimUndo();
  FRedoList.clear();
  if (!hadUndo || hadRedo) UndoStateChanged();
}

void TRuntimeComponentEditor::trimUndo() {
  while (int(FUndoList.size()) > std::max(0, UndoLevels)) FUndoList.erase(FUndoList.begin());
}

void TRuntimeComponentEditor::EditDone() { RefreshSelection(); }

void TRuntimeComponentEditor::SetUndoEnabled(bool Value) { FUndoEnabled = Value; }

void TRuntimeComponentEditor::SetForwardMouseEvents(bool Value) {
  FForwardMouseEvents = Value;
  if (FMover) FMover->ForwardMouseEvents = Value;
  if (FClickCatcher) FClickCatcher->ForwardMouseEvents = Value;
}

TWinControl* TRuntimeComponentEditor::BoundsRectControl() const {
  return FClickCatcher ? FClickCatcher->BoundsRectControl() : nullptr;
}

void TRuntimeComponentEditor::SetBoundsRectControl(TWinControl* c) {
  if (FClickCatcher) FClickCatcher->SetBoundsRectControl(c);
}

void TRuntimeComponentEditor::attach() {
  TWinControl* p = ParentWinControl();
  if (FClickCatcher) {
    FClickCatcher->SetParentControl(p);
    FClickCatcher->SetEnabled(FActive && p);
  }
  if (TRuntimeComponentMover* m = Mover()) {
    m->SetParentControl(p);
    if (!p) m->ClearSilently();
    m->SetEnabled(FActive && p);
  }
}

void TRuntimeComponentEditor::detach() {
  if (FClickCatcher) {
    FClickCatcher->SetEnabled(false);
    FClickCatcher->SetParentControl(nullptr);
  }
  if (FMover) {
    FMover->ClearSilently();
    FMover->SetParentControl(nullptr);
  }
}

void TRuntimeComponentEditor::SetActive(bool Value) {
  FActive = Value;
  if (Value) {
    attach();
  } else {
    if (FClickCatcher) FClickCatcher->SetEnabled(false);
    if (FMover) {
      FMover->ClearSilently();
      FMover->SetEnabled(false);
    }
  }
}

void TRuntimeComponentEditor::SetParentControl(TComponent* c) {
  TReportFileLoader::SetParentControl(c);
  attach();
}

// ---------------------------------------------------------------- selection

int TRuntimeComponentEditor::GetSelectionCount() const { return FMover ? FMover->Count() : 0; }

TControl* TRuntimeComponentEditor::GetSelected(int Index) const { return FMover ? FMover->Items(Index) : nullptr; }

std::vector<TControl*> TRuntimeComponentEditor::GetSelectionList() const {
  return FMover ? FMover->Selection() : std::vector<TControl*>();
}

void TRuntimeComponentEditor::ClearSelection() {
  // The keys stay with the report when the frame goes: Ctrl+V works with nothing selected.
  if (FMover && FMover->Focused()) focusReport();
  if (FMover) FMover->ClearSilently();
  DoSelectionChanged(nullptr);
}

void TRuntimeComponentEditor::focusReport() {
  if (TWinControl* report = ParentWinControl(); report && report->CanFocus()) report->SetFocus();
}

void TRuntimeComponentEditor::ClearSelectionSilently() {
  if (FMover) FMover->ClearSilently();
}

void TRuntimeComponentEditor::AddToSelection(TControl* Control) {
  if (!FActive || !Control) return;
  if (TRuntimeComponentMover* m = Mover()) m->Add(Control);
}

void TRuntimeComponentEditor::SelectControl(bool Clear, TControl* Control) {
  if (Clear && !Control) {
    ClearSelection();
    return;
  }
  if (Clear) ClearSelectionSilently();
  if (Control) AddToSelection(Control);
}

void TRuntimeComponentEditor::RefreshSelection() {
  if (!FMover || FMover->Count() == 0) return;
  FMover->UpdateBounds();
  FMover->Invalidate();
}

// ---------------------------------------------------------------- events

void TRuntimeComponentEditor::DoSelectionChanged(TObject* Sender) {
  EndEditStep();
  OnSelectionChanged(Sender);
}

void TRuntimeComponentEditor::DoControlLeftClicked(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  OnControlLeftClicked(Sender, Button, Shift, X, Y);
}

void TRuntimeComponentEditor::DoBeforeResize(TObject* Sender) {
  SetModified(true);
  BeforeResize(Sender);
}

void TRuntimeComponentEditor::DoResize(TObject* Sender) { OnResize(Sender); }

void TRuntimeComponentEditor::DoControlDoubleClicked(TObject* Sender) { OnControlDoubleClicked(Sender); }

void TRuntimeComponentEditor::ControlMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && DynamicAs<TControl>(Sender)) DoControlLeftClicked(Sender, Button, Shift, X, Y);
}

void TRuntimeComponentEditor::DoControlRightClicked(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  OnControlRightClicked(Sender, Button, Shift, X, Y);
}

void TRuntimeComponentEditor::clickCaught(TControl* Control, TMouseButton Button, TShiftState Shift, int X, int Y,
                                          bool& Handled) {
  if (Button == mbLeft && FForwardMouseEvents) {
    DoControlLeftClicked(Control, Button, Shift, X, Y);
    Handled = true;
    return;
  }
  TPoint screen = Control->ClientToScreen({X, Y});
  if (FMover && FMover->Count() > 0 && FMover->Parent()) {
    // Over the frame's own area the frame decides (its handles, a drag of the selection).
    if (PtInRect(FMover->ClientRect(), FMover->ScreenToClient(screen))) return;
  }
  if (Control == ParentControl()) {
    ClearSelection();
    focusReport();
    if (Button == mbRight) DoControlRightClicked(Control, Button, Shift, X, Y);
    else if (Shift.Contains(ssDouble)) DoControlDoubleClicked(Control);
    Handled = true;
    return;
  }
  bool extend = Shift.Contains(ssShift);
  if (!extend) ClearSelectionSilently();
  AddToSelection(Control);
  if (!extend && FMover && FMover->Parent()) {
    // The frame gets the press too, so a drag starts at once.
    TPoint p = FMover->ScreenToClient(screen);
    uint32_t msg = Button == mbRight ? WM_RBUTTONDOWN : Shift.Contains(ssDouble) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    TShiftState keys = Shift;
    keys.Exclude(ssDouble);
    FMover->Perform(msg, ShiftStateToParam(keys), PointToParam(p));
  }
  Handled = true;
}

void TRuntimeComponentEditor::multiSelect(TList* List) {
  ClearSelectionSilently();
  TRuntimeComponentMover* m = Mover();
  if (!m || !FActive) return;
  int n = List ? List->Count() : 0;
  if (n == 0) {
    DoSelectionChanged(nullptr);
    return;
  }
  // All but the last join without an event; the last one reports the change.
  auto quiet = std::move(m->OnSelectionChanged);
  m->OnSelectionChanged = nullptr;
  for (int i = 0; i + 1 < n; ++i) m->Add(static_cast<TControl*>(List->Get(i)));
  m->OnSelectionChanged = std::move(quiet);
  m->Add(static_cast<TControl*>(List->Get(n - 1)));
}

void TRuntimeComponentEditor::KeyDown(uint16_t& Key, TShiftState Shift) {
  OnKeyDown(FMover, Key, Shift);
  if (Key == VK_DELETE) {
    DeleteSelection();
    Key = 0;
  } else if (ClipboardKey(Key, Shift)) {
    Key = 0;
  }
}

bool TRuntimeComponentEditor::ClipboardKey(uint16_t Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  if ((Key == 'C' && ctrl) || (Key == VK_INSERT && ctrl)) CopyToClipboard();
  else if ((Key == 'V' && ctrl) || (Key == VK_INSERT && shift)) PasteFromClipboard();
  else if (Key == 'X' && ctrl) CutToClipboard();
  else return false;
  return true;
}


// ---------------------------------------------------------------- undo

void TRuntimeComponentEditor::writeSnapshot(TUndoStep& step) {
  // The data module, the report tree and its element flags, in binary form (quickest to write
  // and read back).
  TValueRollback<TDataFormat> binary(DataFormat, dfBinary);
  auto s = std::make_unique<TMemoryStream>();
  // About as large as the last one: written into one buffer (a report with a memo of
  // megabytes would otherwise regrow and copy it on every step).
  if (!FUndoList.empty() && FUndoList.back().Snapshot) s->Reserve(FUndoList.back().Snapshot->Size() + 4096);
  TRuntimeDatamodule* module = GetDatamodule(0);
  writeTree(module, s.get());
  step.ModuleSize = s->Size();
  step.OpenDatasets.clear();
  for (int i = 0; module && i < module->ComponentCount(); ++i)
    if (auto* ds = DynamicAs<TDataSet>(module->Components(i)); ds && ds->Active()) step.OpenDatasets.push_back(ds->Name());
  writeTree(parentControl_, s.get());
  writeTree(propertyAddons_, s.get());
  step.Snapshot = std::move(s);
}

TRuntimeComponentEditor::TUndoStep TRuntimeComponentEditor::snapshotNow() {
  TUndoStep step;
  step.Zoom = viewZoom();
  if (parentControl_) writeSnapshot(step);
  return step;
}

namespace {

bool sameBytes(const TMemoryStream* a, int64_t from, int64_t to, const TMemoryStream* b, int64_t bFrom) {
  const int64_t n = to - from;
  const String &x = a->Bytes(), &y = b->Bytes();
  if (n < 0 || bFrom + n > int64_t(y.size()) || to > int64_t(x.size())) return false;
  return n == 0 || std::memcmp(x.data() + from, y.data() + bFrom, size_t(n)) == 0;
}

}  // namespace

bool TRuntimeComponentEditor::sameAs(const TUndoStep& Step) {
  if (!Step.Snapshot) return false;
  TUndoStep now = snapshotNow();
  return now.Snapshot && now.Snapshot->Bytes() == Step.Snapshot->Bytes() && now.ModuleSize == Step.ModuleSize;
}

void TRuntimeComponentEditor::restoreSnapshot(const TUndoStep& Step, const TUndoStep* Now) {
  TUndoStep written;
  if (!Now) {
    written = snapshotNow();
    Now = &written;
  }
  // The datasets are read anew only when they differ: reading them runs their statements.
  const bool module = !Now->Snapshot || Now->ModuleSize != Step.ModuleSize ||
                      !sameBytes(Now->Snapshot.get(), 0, Now->ModuleSize, Step.Snapshot.get(), 0);
  // The selection keeps what is there again by name.
  std::vector<String> selected;
  for (TControl* c : GetSelectionList())
    if (!c->Name().empty()) selected.push_back(c->Name());
  ClearSelectionSilently();
  // Reading bytes written here: a load's window standing meanwhile does not stop it half-way.
  TStreamWatch whole([] {});
  FreeControls();
  if (module) {
    Step.Snapshot->SetPosition(0);
    TRuntimeDatamodule* m = GetDatamodule(0);
    const String name = m->Name();
    m->DestroyComponents();
    ResetStoredProperties(m, m);
    auto unhook = ScopeExit([this] {
      componentLoader_->BeforeComponentRead = nullptr;
      componentLoader_->AfterComponentRead = nullptr;
    });
    componentLoader_->BeforeComponentRead = [this](TStream* s) { LoadRewrite(s); };
    componentLoader_->AfterComponentRead = [this](TObject* o) {
      AfterDatamoduleRead(o);
      // Read as stored, still loading: none opens (runs its statement) before the report is whole.
      auto* owner = DynamicAs<TComponent>(o);
      for (int i = 0; owner && i < owner->ComponentCount(); ++i)
        if (auto* ds = DynamicAs<TDataSet>(owner->Components(i)); ds && ds->Loading()) ds->SetActive(false);
    };
    componentLoader_->LoadComponent(m, Step.Snapshot.get());
    if (m->Name() != name) m->SetName(name);
  }
  Step.Snapshot->SetPosition(Step.ModuleSize);
  // The snapshot leaves out what was at its default then; the report keeps its own object.
  ResetStoredProperties(parentControl_, parentControl_);
  const bool modified = FModified;
  LoadComponents(Step.Snapshot.get());
  FModified = modified;
  std::vector<String> failed;
  if (module) {
    failed = reopenDatasets(Step.OpenDatasets);
    DatamoduleRestored();
  }
  std::vector<TControl*> again;
  for (const String& n : selected)
    if (TControl* c = namedControl(n)) again.push_back(c);
  if (FActive && !again.empty())
    if (TRuntimeComponentMover* m = Mover()) m->AddAll(again);
  DoSelectionChanged(nullptr);
  if (!failed.empty()) {
    String text = "The report is back as it was, but these of its datasets could not be opened and stay closed:";
    for (const String& f : failed) text += "\n" + f;
    MessageDlg(text, mtWarning, TMsgDlgButtons{mbOK}, 0);
  }
}

std::vector<String> TRuntimeComponentEditor::reopenDatasets(const std::vector<String>& Names) {
  std::vector<String> failed;
  TRuntimeDatamodule* m = GetDatamodule(0);
  if (!m || Names.empty()) return failed;
  // One work: a Cancel in the window of one statement leaves the rest closed too, and a work
  // cancelled around the put-back does not stop these.
  TStatementCancelScope work(NewStatementCancel());
  for (int i = 0; i < m->ComponentCount(); ++i) {
    auto* ds = DynamicAs<TDataSet>(m->Components(i));
    if (!ds || ds->Active() || std::find(Names.begin(), Names.end(), ds->Name()) == Names.end()) continue;
    try {
      ds->Open();
    } catch (const std::exception& e) {
      failed.push_back(ds->Name() + ": " + e.what());
    }
  }
  return failed;
}

int TRuntimeComponentEditor::viewZoom() const {
  return parentControl_ && HasProperty(parentControl_, "Zoom") ? GetOrdProperty(parentControl_, "Zoom") : 0;
}

void TRuntimeComponentEditor::setViewZoom(int Zoom) {
  if (Zoom > 0 && viewZoom() != Zoom) SetOrdProperty(parentControl_, "Zoom", Zoom);
}

void TRuntimeComponentEditor::takeSnapshot(std::vector<TUndoStep>& list) {
  if (!parentControl_) return;
  list.push_back(snapshotNow());
}

TControl* TRuntimeComponentEditor::namedControl(const String& Name) const {
  TComponent* owner = parentControl_ ? parentControl_->Owner() : nullptr;
  return owner && !Name.empty() ? DynamicAs<TControl>(owner->FindComponent(Name)) : nullptr;
}

TRuntimeComponentEditor::TBoundsRecord TRuntimeComponentEditor::boundsOf(TControl* c) {
  const bool has = HasProperty(c, "AutoSize");
  return {c->Name(), c->Left(), c->Top(), c->Width(), c->Height(), has, has && GetBoolProperty(c, "AutoSize")};
}

bool TRuntimeComponentEditor::recordBounds(const std::vector<TControl*>& controls,
                                           std::vector<TBoundsRecord>& out) const {
  auto add = [&](TControl* c) {
    if (namedControl(c->Name()) != c) return false;
    out.push_back(boundsOf(c));
    return true;
  };
  for (TControl* c : controls) {
    if (!add(c)) return false;
    // A band's children may move or stretch with it.
    if (auto* w = DynamicAs<TWinControl>(c))
      for (TControl* child : std::vector<TControl*>(w->ControlList()))
        if (child != FMover.Get() && !add(child)) return false;
  }
  return !out.empty();
}

void TRuntimeComponentEditor::restoreFrom(std::vector<TUndoStep>& from, std::vector<TUndoStep>& to) {
  if (!FActive || !FUndoEnabled || from.empty() || !parentControl_) return;
  const bool hadUndo = !FUndoList.empty(), hadRedo = !FRedoList.empty();
  ClearSelection();
  TUndoStep last = std::move(from.back());
  from.pop_back();
  // Bounds in pixels are put back at the zoom they were taken at; the view then returns to
  // the zoom it shows now.
  const int zoom = viewZoom();
  auto keepZoom = ScopeExit([&] { setViewZoom(zoom); });
  if (last.Snapshot) {
    takeSnapshot(to);
  } else {
    setViewZoom(last.Zoom);
    // The other way back needs the same controls' bounds as they are now.
    TUndoStep now;
    now.Zoom = viewZoom();
    for (const TBoundsRecord& r : last.Bounds) {
      if (TControl* c = namedControl(r.Name)) now.Bounds.push_back(boundsOf(c));
    }
    to.push_back(std::move(now));
  }
  trimUndo();
  if (last.Snapshot) {
    // The state just taken tells whether the data module changed since.
    restoreSnapshot(last, to.empty() ? nullptr : &to.back());
  } else {
    for (const TBoundsRecord& r : last.Bounds) {
      TControl* c = namedControl(r.Name);
      if (!c) continue;
      if (r.HasAutoSize) SetBoolProperty(c, "AutoSize", r.AutoSize);
      c->SetBounds(r.Left, r.Top, r.Width, r.Height);
    }
  }
  if (hadUndo != !FUndoList.empty() || hadRedo != !FRedoList.empty()) UndoStateChanged();
  // Directly: an edit would take a snapshot of the state just restored.
  FModified = true;
  EndEditStep();
}

void TRuntimeComponentEditor::ReplaceReport(const std::function<void()>& Read) {
  if (!parentControl_) return Read();
  TUndoStep kept = snapshotNow();
  const bool modified = FModified;
  const String title = header_->ReportTitle;
  const String userData = header_->UserData()->Bytes();
  // The data modules step aside nameless, so that the new report's references never find them.
  std::vector<std::pair<TRuntimeDatamodule*, String>> modules;
  while (datamodules_.Count() > 0) {
    TRuntimeDatamodule* m = datamodules_.Extract(datamodules_.At(0));
    modules.emplace_back(m, m->Name());
    m->SetName(String());
  }
  auto freeKept = ScopeExit([&] {
    for (auto& m : modules)
      if (m.first) m.first->Free();
  });
  CreateRuntimeDatamodule();
  try {
    Read();
  } catch (...) {
    ClearSelectionSilently();
    datamodules_.Clear();
    for (auto& [m, name] : modules) {
      datamodules_.Add(m);
      m->SetName(name);
      m = nullptr;
    }
    header_->ReportTitle = title;
    header_->UserData()->Bytes() = userData;
    header_->UserData()->SetPosition(0);
    restoreSnapshot(kept, nullptr);
    FModified = modified;
    EndEditStep();
    throw;
  }
  // The steps of the report before would put it back under the new one's name.
  const bool had = !FUndoList.empty() || !FRedoList.empty();
  FUndoList.clear();
  FRedoList.clear();
  if (had) UndoStateChanged();
}

void TRuntimeComponentEditor::Undo() { restoreFrom(FUndoList, FRedoList); }

void TRuntimeComponentEditor::Redo() { restoreFrom(FRedoList, FUndoList); }

// ---------------------------------------------------------------- loading

void TRuntimeComponentEditor::LoadComponents(TStream* Stream) {
  TCursorGuard cursor;
  detach();
  auto reattach = ScopeExit([this] { attach(); });
  TReportFileLoader::LoadComponents(Stream);
  // New groups follow those the report holds already, so they never merge with one.
  GroupCounter = 0;
  for (int i = 0; i < propertyAddons_->ComponentCount(); ++i)
    if (auto* a = DynamicAs<TPropertyAddon>(propertyAddons_->Components(i)))
      if (a->GetComponent()) GroupCounter = std::max(GroupCounter, propertyAddons_->GetIntDef(a->GetComponent(), "GroupID"));
  SetModified(false);
}

void TRuntimeComponentEditor::Clear() {
  ClearSelection();
  GroupCounter = 0;
  TReportFileLoader::Clear();
}

// ---------------------------------------------------------------- clipboard

void TRuntimeComponentEditor::CopyToClipboard() {
  if (GetSelectionCount() == 0) return;
  TMemoryStream text;
  // Owners change while the trees are written: no flag may go with them.
  TValueRollback<bool> keepFlags(propertyAddons_->AutoRemove, false);
  auto saver = std::make_unique<TComponentSaver>(nullptr);
  for (TControl* c : GetSelectionList()) saver->SaveComponent(c, &text);
  Clipboard()->SetAsText(text.Bytes());
}

namespace {
// Blanks as the reader takes them: any control byte.
bool blanksOnly(const String& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) > ' ') return false;
  return true;
}

// Within one paste: the next number to try for each base name, and the places held on the target.
using TFreeNames = std::unordered_map<String, int>;
using TTakenPlaces = std::unordered_set<uint64_t>;
uint64_t placeKey(const TControl* c) { return uint64_t(uint32_t(c->Left())) << 32 | uint32_t(c->Top()); }

}  // namespace

void TRuntimeComponentEditor::PasteFromClipboard() {
  String text = Clipboard()->AsText();
  if (text.size() < 6 || text.compare(0, 6, "object") != 0) return;
  TWinControl* parent = ParentWinControl();
  if (!parent) return;
  // Counted as the reader will read them, whatever the line ends, and only as far as the limit.
  const int64_t has = ReportElementCount();
  const TTextObjectCount count = CountTextObjects(text, std::max<int64_t>(0, MaxPastedElements - has));
  if (has + count.all > MaxPastedElements) {
    MessageDlg(Format("Nothing was pasted: a report holds at most %d elements. This one has %d, so at most %d "
                      "more can be pasted, and the clipboard holds more.",
                      {int64_t(MaxPastedElements), has, std::max<int64_t>(0, MaxPastedElements - has)}),
               mtError, {mbOK}, 0);
    return;
  }
  Edit([&] { pasteObjects(text, parent); });
}

int64_t TRuntimeComponentEditor::ReportElementCount() const {
  int64_t n = 0;
  std::function<void(TComponent*)> below = [&](TComponent* c) {
    std::vector<TComponent*> children;
    c->GetChildControls(children);
    for (TComponent* child : children) {
      if (IsSelectionFrame(child)) continue;
      ++n;
      below(child);
    }
  };
  if (parentControl_) below(parentControl_);
  if (DatamoduleCount() > 0) n += GetDatamodule(0)->ComponentCount();
  return n;
}

void TRuntimeComponentEditor::pasteObjects(const String& text, TWinControl* parent) {
  TWinControl* target = GetPasteTarget();
  ClearSelection();
  TComponent* owner = parent->Owner();
  // Each tree joins the owner as a stream read's components do, without every component the
  // owner has being told; names and places are looked up, not searched: a paste of many
  // elements stays linear.
  auto* arrival = new TComponent(nullptr);
  auto freeArrival = ScopeExit([arrival] { arrival->Free(); });
  std::vector<TControl*> pasted;
  auto select = ScopeExit([&] {
    if (FActive && Mover()) Mover()->AddAll(pasted);
  });
  TFreeNames names;
  TTakenPlaces places;
  std::unordered_map<uint64_t, int> passed;
  for (TControl* other : target->ControlList())
    if (other != FMover) places.insert(placeKey(other));
  TMemoryStream src(text);
  while (!blanksOnly(text, size_t(src.Position()))) {
    TMemoryStream record;
    ObjectTextToResource(src, record);
    record.SetPosition(0);
    TComponent* read = nullptr;
    {
      BeginGlobalLoading();
      auto end = ScopeExit([] { EndGlobalLoading(); });
      // Pasted text is a report's like a file's: its datasets only read.
      read = ReadComponentAny(record, nullptr, [](TReader& r) {
        r.OnSetName = [](TReader*, TComponent* c, String&) { MarkReadingOnly(c); };
      });
      // A part refusing in Loaded (a query that would write) takes the whole element with it.
      auto drop = ScopeFail([&read] { read->Free(); });
      NotifyGlobalLoading();
    }
    auto* c = DynamicAs<TControl>(read);
    if (!c) {
      read->Free();
      continue;
    }
    if (owner) {
      if (c->Name().empty() || owner->FindComponent(c->Name())) c->SetName(freeName(c, owner, nullptr, &names));
      arrival->InsertComponent(c);
      arrival->TransferComponent(c, owner);
    }
    c->SetParent(target);
    if (c->IsWindowedControl() && owner) {
      for (int i = 0; i < c->ComponentCount(); ++i) {
        TComponent* part = c->Components(i);
        if (part->Name().empty() || owner->FindComponent(part->Name()))
          part->SetName(freeName(part, owner, c, &names));
      }
      ReleaseOwnedComponents(c, owner);
    }
    if (c->Top() > target->Height() + 3) c->SetTop(std::max(0, target->Height() - c->Height()));
    if (!HoldsElements(c)) moveOffCovered(c, places, passed);
    places.insert(placeKey(c));
    pasted.push_back(c);
  }
}

String TRuntimeComponentEditor::freeName(TComponent* c, TComponent* owner, TComponent* within,
                                         std::unordered_map<String, int>* next) {
  String base = c->Name();
  while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
  if (base.empty()) {
    base = c->ClassName();
    if (base.size() > 1 && base[0] == 'T') base.erase(0, 1);
  }
  int none = 1;
  int& from = next ? (*next)[base] : none;
  for (int n = std::max(1, from);; ++n) {
    const String name = base + IntToStr(n);
    TComponent* held = owner->FindComponent(name);
    if (!held && within) held = within->FindComponent(name);
    if (!held || held == c) {
      from = n + 1;
      return name;
    }
  }
}

void TRuntimeComponentEditor::moveOffCovered(TControl* c, const std::unordered_set<uint64_t>& taken,
                                             std::unordered_map<uint64_t, int>& passed) {
  const uint64_t from = placeKey(c);
  if (!taken.count(from)) return;
  const int dx = std::max(1, GridSizeX), dy = std::max(1, GridSizeY);
  auto at = [&](int k) { return uint64_t(uint32_t(c->Left() + k * dx)) << 32 | uint32_t(c->Top() + k * dy); };
  // Places are only ever taken during a paste: the steps passed before are still taken.
  int& k = passed[from];
  while (k < 100 && taken.count(at(k))) ++k;
  c->SetBounds(c->Left() + k * dx, c->Top() + k * dy, c->Width(), c->Height());
}

void TRuntimeComponentEditor::CutToClipboard() {
  if (GetSelectionCount() == 0) return;
  CopyToClipboard();
  DeleteSelection();
}

void TRuntimeComponentEditor::DeleteSelection() {
  if (GetSelectionCount() == 0) return;
  Edit([this] {
    std::vector<TControl*> doomed = GetSelectionList();
    ClearSelectionSilently();
    for (TControl* c : doomed) c->Free();
    ClearSelection();
  });
}

TWinControl* TRuntimeComponentEditor::GetPasteTarget() {
  TWinControl* parent = ParentWinControl();
  if (GetSelectionCount() == 0) return parent;
  TControl* first = GetSelected(0);
  if (HoldsElements(first)) return static_cast<TWinControl*>(first);
  return first->Parent() ? first->Parent() : parent;
}

void TRuntimeComponentEditor::GroupSelection() {
  if (GetSelectionCount() == 0) return;
  Edit([this] {
    ++GroupCounter;
    for (TControl* c : GetSelectionList()) propertyAddons_->SetInt(c, "GroupID", GroupCounter);
  });
}

// ---------------------------------------------------------------- arranging

void TRuntimeComponentEditor::BringSelectionToFront() {
  if (!FMover) return;
  Edit([this] { FMover->BringSelectionToFront(); });
}

void TRuntimeComponentEditor::SendSelectionToBack() {
  if (!FMover) return;
  Edit([this] { FMover->SendSelectionToBack(); });
}

template <class F>
void TRuntimeComponentEditor::placeEach(size_t first, F&& place) {
  if (GetSelectionCount() < 2) return;
  // Elements already in place make no step.
  Edit([&] {
    std::vector<TControl*> sel = GetSelectionList();
    bool moved = false;
    for (size_t i = first; i < sel.size(); ++i) {
      TControl* c = sel[i];
      if (propertyAddons_->GetBool(c, "BlockMove")) continue;
      TPoint p = place(i, c);
      if (p.X == c->Left() && p.Y == c->Top()) continue;
      c->SetBounds(p.X, p.Y, c->Width(), c->Height());
      c->Invalidate();
      moved = true;
    }
    if (TWinControl* parent = sel.front()->Parent(); parent && moved) parent->Invalidate();
    return moved;
  });
}

template <class F>
void TRuntimeComponentEditor::alignEach(F&& place) {
  // The first control is the reference and stays.
  TControl* r = GetSelectionCount() > 0 ? GetSelected(0) : nullptr;
  placeEach(1, [&](size_t, TControl* c) { return place(r, c); });
}

void TRuntimeComponentEditor::AlignLefts() {
  alignEach([](TControl* r, TControl* c) { return TPoint{r->Left(), c->Top()}; });
}
void TRuntimeComponentEditor::AlignRights() {
  alignEach([](TControl* r, TControl* c) { return TPoint{r->Left() + r->Width() - c->Width(), c->Top()}; });
}
void TRuntimeComponentEditor::AlignTops() {
  alignEach([](TControl* r, TControl* c) { return TPoint{c->Left(), r->Top()}; });
}
void TRuntimeComponentEditor::AlignBottoms() {
  alignEach([](TControl* r, TControl* c) { return TPoint{c->Left(), r->Top() + r->Height() - c->Height()}; });
}
void TRuntimeComponentEditor::AlignHorizontalCenters() {
  alignEach([](TControl* r, TControl* c) { return TPoint{r->Left() + r->Width() / 2 - c->Width() / 2, c->Top()}; });
}
void TRuntimeComponentEditor::AlignVerticalCenters() {
  alignEach([](TControl* r, TControl* c) { return TPoint{c->Left(), r->Top() + r->Height() / 2 - c->Height() / 2}; });
}

void TRuntimeComponentEditor::CenterHorizontallyInParent() {
  if (GetSelectionCount() < 1 || !FMover) return;
  TWinControl* p = GetSelected(0)->Parent();
  if (!p) return;
  // The frame's move, when it makes one, is the change (none when already centred or blocked).
  Edit([&] {
    int left = int(std::nearbyint((p->Width() - FMover->Width()) / 2.0));
    FMover->SetBounds(left, FMover->Top(), FMover->Width(), FMover->Height());
    return false;
  });
}

void TRuntimeComponentEditor::CenterVerticallyInParent() {
  if (GetSelectionCount() < 1 || !FMover) return;
  TWinControl* p = GetSelected(0)->Parent();
  if (!p) return;
  Edit([&] {
    int top = p->Height() / 2 - FMover->Height() / 2;
    FMover->SetBounds(FMover->Left(), top, FMover->Width(), FMover->Height());
    return false;
  });
}

void TRuntimeComponentEditor::space(bool horizontal) {
  int n = GetSelectionCount();
  if (n < 2) return;
  std::vector<TControl*> sel = GetSelectionList();
  auto pos = [&](TControl* c) { return horizontal ? c->Left() : c->Top(); };
  // Seeded from the first control, so positions beyond any fixed sentinel space correctly.
  int lo = pos(sel.front()), hi = lo;
  for (TControl* c : sel) {
    lo = std::min(lo, pos(c));
    hi = std::max(hi, pos(c));
  }
  int step = (hi - lo) / (n - 1);
  // In selection order, the first control included: it goes to the smallest position.
  placeEach(0, [&](size_t i, TControl* c) {
    const int at = lo + int(i) * step;
    return horizontal ? TPoint{at, c->Top()} : TPoint{c->Left(), at};
  });
}

void TRuntimeComponentEditor::SpaceHorizontally() { space(true); }
void TRuntimeComponentEditor::SpaceVertically() { space(false); }

// ---------------------------------------------------------------- properties

template <class F>
void TRuntimeComponentEditor::eachEditable(const String& Property, F&& apply) {
  if (!FActive) return;
  // apply answers whether it changed the element; a value that is there already makes no step
  // (and leaves an element following its band's font as it is).
  Edit(
      [&] {
        if (GetSelectionCount() == 0) return parentControl_ && apply(parentControl_);
        bool changed = false;
        for (TControl* c : GetSelectionList())
          if (!propertyAddons_->GetBool(c, "BlockEdit")) changed = apply(c) || changed;
        return changed;
      },
      SelectionTarget(Property));
}

void TRuntimeComponentEditor::SetTextAlignment(int Alignment) {
  if (GetSelectionCount() == 0) return;
  Edit(
      [&] {
        bool changed = false;
        for (TControl* c : GetSelectionList())
          if (!propertyAddons_->GetBool(c, "BlockEdit") && HasProperty(c, "Alignment") &&
              GetOrdProperty(c, "Alignment") != Alignment) {
            SetOrdProperty(c, "Alignment", Alignment);
            changed = true;
          }
        return changed;
      },
      SelectionTarget("Alignment"));
}

namespace {
TFont* fontOf(TComponent* c) { return DynamicAs<TFont>(GetFontProperty(c)); }
}  // namespace

void TRuntimeComponentEditor::SetFontStyle(int Bold, int Underline, int Italic) {
  // Style buttons add up rather than replace a value: each press is a step of its own.
  eachEditable("", [&](TComponent* c) {
    TFont* f = fontOf(c);
    if (!f) return false;
    TFontStyles s = f->Style();
    auto apply = [&](int change, TFontStyle style) {
      if (change > 0) s.Include(style);
      else if (change < 0) s.Exclude(style);
    };
    apply(Bold, fsBold);
    apply(Italic, fsItalic);
    apply(Underline, fsUnderline);
    if (s == f->Style()) return false;
    f->SetStyle(s);
    return true;
  });
}

void TRuntimeComponentEditor::SetFontName(const String& Name) {
  eachEditable("Font.Name", [&](TComponent* c) {
    TFont* f = fontOf(c);
    if (!f || f->Name() == Name) return false;
    f->SetName(Name);
    return true;
  });
}

void TRuntimeComponentEditor::SetFontSize(int Size) {
  eachEditable("Font.Size", [&](TComponent* c) {
    TFont* f = fontOf(c);
    if (!f || f->Size() == Size) return false;
    f->SetSize(Size);
    return true;
  });
}

void TRuntimeComponentEditor::SetFontColor(TColor Color) {
  eachEditable("Font.Color", [&](TComponent* c) {
    // A shape draws with its pen; its font never shows.
    if (auto* pen = DynamicAs<TPen>(GetObjectProperty(c, "Pen"))) {
      if (pen->Color() == Color) return false;
      pen->SetColor(Color);
      return true;
    }
    TFont* f = fontOf(c);
    if (!f || f->Color() == Color) return false;
    f->SetColor(Color);
    return true;
  });
}
