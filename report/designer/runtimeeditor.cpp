#include "report/designer/runtimeeditor.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scopeguard.h"
#include "platform/core/streaming.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/designmode.h"
#include "platform/forms/forms.h"
#include "report/designer/clickcatcher.h"
#include "report/designer/compmover.h"
#include "report/runtime/properties.h"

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

TRuntimeComponentEditor::TRuntimeComponentEditor(TComponent* owner) : TRuntimeComponentLoader(owner) {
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
  TRuntimeComponentLoader::BeforeDestruction();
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
  if (FUndoEnabled && Value && !(FCommandDepth > 0 && FCommandSnapshot)) {
    takeSnapshot(FUndoList);
    if (int(FUndoList.size()) > std::max(0, UndoLevels)) FUndoList.erase(FUndoList.begin());
    bool hadRedo = !FRedoList.empty();
    FRedoList.clear();
    if (FUndoList.size() == 1 || hadRedo) UndoStateChanged();
  }
  if (FCommandDepth > 0 && Value) FCommandSnapshot = true;
  FModified = Value;
}

TRuntimeComponentEditor::CommandScope::CommandScope(TRuntimeComponentEditor* e) : editor_(e) {
  if (editor_->FCommandDepth++ == 0) editor_->FCommandSnapshot = false;
}

TRuntimeComponentEditor::CommandScope::~CommandScope() {
  if (--editor_->FCommandDepth == 0) editor_->FCommandSnapshot = false;
}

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
  TRuntimeComponentLoader::SetParentControl(c);
  attach();
}

// ---------------------------------------------------------------- selection

int TRuntimeComponentEditor::GetSelectionCount() const { return FMover ? FMover->Count() : 0; }

TControl* TRuntimeComponentEditor::GetSelected(int Index) const { return FMover ? FMover->Items(Index) : nullptr; }

std::vector<TControl*> TRuntimeComponentEditor::GetSelectionList() const {
  return FMover ? FMover->Selection() : std::vector<TControl*>();
}

void TRuntimeComponentEditor::ClearSelection() {
  if (FMover) FMover->ClearSilently();
  DoSelectionChanged(nullptr);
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

void TRuntimeComponentEditor::DoSelectionChanged(TObject* Sender) { OnSelectionChanged(Sender); }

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
  bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift);
  switch (Key) {
    case VK_DELETE:
      DeleteSelection();
      break;
    case 'C':
      if (!ctrl) return;
      CopyToClipboard();
      break;
    case VK_INSERT:
      if (ctrl) CopyToClipboard();
      else if (shift) PasteFromClipboard();
      else return;
      break;
    case 'X':
      if (!ctrl) return;
      CutToClipboard();
      break;
    case 'V':
      if (!ctrl) return;
      PasteFromClipboard();
      break;
    default:
      return;
  }
  Key = 0;
}

// ---------------------------------------------------------------- undo

void TRuntimeComponentEditor::writeSnapshot(TMemoryStream* s) {
  // The report tree and its element flags, in binary form (quickest to write and read back).
  TValueRollback<TDataFormat> binary(DataFormat, dfBinary);
  writeTree(parentControl_, s);
  writeTree(propertyAddons_, s);
}

void TRuntimeComponentEditor::takeSnapshot(std::vector<std::unique_ptr<TMemoryStream>>& list) {
  if (!parentControl_) return;
  auto s = std::make_unique<TMemoryStream>();
  writeSnapshot(s.get());
  list.push_back(std::move(s));
}

void TRuntimeComponentEditor::Undo() {
  if (!FActive || !FUndoEnabled || FUndoList.empty() || !parentControl_) return;
  ClearSelection();
  takeSnapshot(FRedoList);
  if (FRedoList.size() == 1) UndoStateChanged();
  std::unique_ptr<TMemoryStream> last = std::move(FUndoList.back());
  FUndoList.pop_back();
  last->SetPosition(0);
  FreeControls();
  // The snapshot leaves out what was at its default then; the report keeps its own object.
  ResetStoredProperties(parentControl_, parentControl_);
  LoadComponents(last.get());
  if (FRedoList.size() == 1 || FUndoList.empty()) UndoStateChanged();
  // Directly: going through SetModified would take a snapshot of the state just restored.
  FModified = true;
}

// ---------------------------------------------------------------- loading

void TRuntimeComponentEditor::LoadComponents(TStream* Stream) {
  TCursorGuard cursor;
  detach();
  auto reattach = ScopeExit([this] { attach(); });
  TRuntimeComponentLoader::LoadComponents(Stream);
  // New groups follow those the report holds already, so they never merge with one.
  GroupCounter = 0;
  for (int i = 0; i < propertyAddons_->ComponentCount(); ++i)
    if (auto* a = DynamicAs<TPropertyAddon>(propertyAddons_->Components(i)))
      if (a->GetComponent()) GroupCounter = std::max(GroupCounter, propertyAddons_->GetIntDef(a->GetComponent(), "GroupID"));
  FModified = false;
}

void TRuntimeComponentEditor::SaveComponents(TStream* Stream) {
  TRuntimeComponentLoader::SaveComponents(Stream);
  FModified = false;
}

void TRuntimeComponentEditor::Clear() {
  ClearSelection();
  GroupCounter = 0;
  TRuntimeComponentLoader::Clear();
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
bool blanksOnly(const String& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i)
    if (!(s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n' || s[i] == '\0')) return false;
  return true;
}
}  // namespace

void TRuntimeComponentEditor::PasteFromClipboard() {
  String text = Clipboard()->AsText();
  if (text.size() < 6 || text.compare(0, 6, "object") != 0) return;
  TWinControl* parent = ParentWinControl();
  if (!parent) return;
  CommandScope command(this);
  SetModified(true);
  TWinControl* target = GetPasteTarget();
  ClearSelection();
  TComponent* owner = parent->Owner();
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
      if (!c->Name().empty() && owner->FindComponent(c->Name())) c->SetName(String());
      owner->InsertComponent(c);
    }
    c->SetParent(target);
    if (c->IsWindowedControl() && owner) ReleaseOwnedComponents(c, owner);
    if (c->Top() > target->Height() + 3) c->SetTop(std::max(0, target->Height() - c->Height()));
    AddToSelection(c);
  }
}

void TRuntimeComponentEditor::CutToClipboard() {
  if (GetSelectionCount() == 0) return;
  CommandScope command(this);
  CopyToClipboard();
  DeleteSelection();
}

void TRuntimeComponentEditor::DeleteSelection() {
  if (GetSelectionCount() == 0) return;
  CommandScope command(this);
  SetModified(true);
  std::vector<TControl*> doomed = GetSelectionList();
  ClearSelectionSilently();
  for (TControl* c : doomed) c->Free();
  ClearSelection();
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
  CommandScope command(this);
  SetModified(true);
  ++GroupCounter;
  for (TControl* c : GetSelectionList()) propertyAddons_->SetInt(c, "GroupID", GroupCounter);
}

// ---------------------------------------------------------------- arranging

void TRuntimeComponentEditor::BringSelectionToFront() {
  if (!FMover) return;
  SetModified(true);
  FMover->BringSelectionToFront();
}

void TRuntimeComponentEditor::SendSelectionToBack() {
  if (!FMover) return;
  SetModified(true);
  FMover->SendSelectionToBack();
}

template <class F>
void TRuntimeComponentEditor::alignEach(F&& place) {
  if (GetSelectionCount() < 2) return;
  CommandScope command(this);
  SetModified(true);
  std::vector<TControl*> sel = GetSelectionList();
  TControl* r = sel.front();
  for (size_t i = 1; i < sel.size(); ++i) {
    TControl* c = sel[i];
    if (propertyAddons_->GetBool(c, "BlockMove")) continue;
    TPoint p = place(r, c);
    c->SetBounds(p.X, p.Y, c->Width(), c->Height());
    c->Invalidate();
  }
  if (r->Parent()) r->Parent()->Invalidate();
  RefreshSelection();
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
  CommandScope command(this);
  SetModified(true);
  int left = int(std::nearbyint((p->Width() - FMover->Width()) / 2.0));
  FMover->SetBounds(left, FMover->Top(), FMover->Width(), FMover->Height());
  RefreshSelection();
}

void TRuntimeComponentEditor::CenterVerticallyInParent() {
  if (GetSelectionCount() < 1 || !FMover) return;
  TWinControl* p = GetSelected(0)->Parent();
  if (!p) return;
  CommandScope command(this);
  SetModified(true);
  int top = p->Height() / 2 - FMover->Height() / 2;
  FMover->SetBounds(FMover->Left(), top, FMover->Width(), FMover->Height());
  RefreshSelection();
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
  alignEach([&](TControl*, TControl* c) {
    int i = int(std::find(sel.begin(), sel.end(), c) - sel.begin());
    return horizontal ? TPoint{lo + i * step, c->Top()} : TPoint{c->Left(), lo + i * step};
  });
}

void TRuntimeComponentEditor::SpaceHorizontally() { space(true); }
void TRuntimeComponentEditor::SpaceVertically() { space(false); }

// ---------------------------------------------------------------- properties

template <class F>
void TRuntimeComponentEditor::eachEditable(F&& apply) {
  if (GetSelectionCount() == 0) {
    if (parentControl_) apply(parentControl_);
  } else {
    for (TControl* c : GetSelectionList())
      if (!propertyAddons_->GetBool(c, "BlockEdit")) apply(c);
  }
  RefreshSelection();
}

void TRuntimeComponentEditor::SetTextAlignment(int Alignment) {
  for (TControl* c : GetSelectionList())
    if (!propertyAddons_->GetBool(c, "BlockEdit") && HasProperty(c, "Alignment")) SetOrdProperty(c, "Alignment", Alignment);
}

namespace {
TFont* fontOf(TComponent* c) { return DynamicAs<TFont>(GetFontProperty(c)); }
}  // namespace

void TRuntimeComponentEditor::SetFontStyle(int Bold, int Underline, int Italic) {
  if (!FActive) return;
  CommandScope command(this);
  SetModified(true);
  eachEditable([&](TComponent* c) {
    TFont* f = fontOf(c);
    if (!f) return;
    TFontStyles s = f->Style();
    auto apply = [&](int change, TFontStyle style) {
      if (change > 0) s.Include(style);
      else if (change < 0) s.Exclude(style);
    };
    apply(Bold, fsBold);
    apply(Italic, fsItalic);
    apply(Underline, fsUnderline);
    f->SetStyle(s);
  });
}

void TRuntimeComponentEditor::SetFontName(const String& Name) {
  if (!FActive) return;
  CommandScope command(this);
  SetModified(true);
  eachEditable([&](TComponent* c) {
    if (TFont* f = fontOf(c)) f->SetName(Name);
  });
}

void TRuntimeComponentEditor::SetFontSize(int Size) {
  if (!FActive) return;
  CommandScope command(this);
  SetModified(true);
  eachEditable([&](TComponent* c) {
    if (TFont* f = fontOf(c)) f->SetSize(Size);
  });
}

void TRuntimeComponentEditor::SetFontColor(TColor Color) {
  if (!FActive) return;
  CommandScope command(this);
  SetModified(true);
  eachEditable([&](TComponent* c) {
    // A shape draws with its pen; its font never shows.
    if (auto* pen = DynamicAs<TPen>(GetObjectProperty(c, "Pen"))) pen->SetColor(Color);
    else if (TFont* f = fontOf(c)) f->SetColor(Color);
  });
}
