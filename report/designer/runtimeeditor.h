#pragma once
// The runtime component editor: the loader turned into the editor of a report shown at run time.
// It selects elements with the mouse and the keyboard through its selection frame and click
// catcher, copies, cuts, pastes and deletes them through the clipboard as component stream text,
// aligns, spaces, restyles and groups them, and keeps snapshots for undo.
//
// Every change of the report goes through Edit: one undo step per command, the report marked
// modified and the selection refreshed, whoever makes the change (commands, the frame's moves,
// the clipboard, the tool bars, the dialogs).

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/weakref.h"
#include "platform/forms/controls.h"
#include "report/runtime/reportfileloader.h"

class TMouseClickCatcher;
class TRuntimeComponentMover;

// The most elements a report holds after a paste, as a report file may (MaxReportElements): its
// elements at every depth and its data module's. A larger paste is refused with a message before
// anything is read.
constexpr int MaxPastedElements = MaxReportElements;

// An element's box in its band before a change, and by how much the change made it taller.
struct TGrownBox {
  int Left, Top, Width, Height, Grown;
};
// How far each box moves down so that what lay wholly below a grown box and overlaps it
// sideways, and what lies below that in turn, keeps its gap to it; what a box already overlapped
// stays where it is.
std::vector<int> ShiftsBelowGrown(const std::vector<TGrownBox>& Boxes);

// A component as a kept write finds it again (TRuntimeComponentEditor::KeepWrite): itself while
// it lives, else the one of its name in its owner, since a put-back reads the report anew.
template <class T>
class TFoundAgain {
public:
  explicit TFoundAgain(T* c) : FLive(c), FOwner(c ? c->Owner() : nullptr), FName(c ? c->Name() : String()) {}
  T* Get() const {
    if (T* c = FLive.Get()) return c;
    return FOwner && !FName.empty() ? DynamicAs<T>(FOwner->FindComponent(FName)) : nullptr;
  }

private:
  TWeakRef<T> FLive;
  TWeakRef<TComponent> FOwner;
  String FName;
};

class TRuntimeComponentEditor : public TReportFileLoader {
  QM_CLASS(TRuntimeComponentEditor, TReportFileLoader)
public:
  explicit TRuntimeComponentEditor(TComponent* owner);
  ~TRuntimeComponentEditor() override;
  void BeforeDestruction() override;

  bool Modified() const { return FModified; }
  // True: an (empty) edit, so with undo on a snapshot is kept first; inside an edit it joins it.
  // False: the report counts as saved.
  virtual void SetModified(bool Value);
  void MarkModified() override { SetModified(true); }
  void MarkSaved() override { SetModified(false); }

  // What an edit changes: the next edit of the same property of the same elements, with nothing
  // between, joins its undo step (a word typed into the font bar is one step).
  struct TEditTarget {
    std::vector<const TObject*> Elements;
    String Property;
    bool operator==(const TEditTarget&) const = default;
  };
  // The selection (or the report when nothing is selected) and Property.
  TEditTarget SelectionTarget(const String& Property) const;

  // The one way a change reaches the report: takes the undo snapshot, runs Change, marks the
  // report modified and refreshes. Change may return false for "nothing changed" (a cancelled
  // dialog): then no step is kept, unless an edit inside it changed something. An edit made
  // inside another joins its step; a failing change keeps its step and passes the error on.
  template <class F> bool Edit(F&& Change, const TEditTarget& Target = {}) {
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>)
      return runEdit([&] { Change(); return true; }, Target, false);
    else
      return runEdit([&] { return bool(Change()); }, Target, false);
  }
  // A dialog's run as one edit of the report and its data module: Change gives whether the
  // dialog was confirmed. Confirmed, what it wrote is one undo step (none when it changed
  // nothing); otherwise everything it wrote is put back and no step is kept, also when it runs
  // inside another edit or dialog. The result is whether it was confirmed. Elements
  // and datasets put back are read anew: a caller looks them up again rather than keep pointers
  // across a cancelled dialog.
  template <class F> bool EditDialog(F&& Change) { return runEdit([&] { return bool(Change()); }, {}, true); }
  // A write a dialog makes before its OK that stays whatever closes the dialog (a new data
  // field's only dataset, the value mapping, a band made by a button): made now, as part of the
  // edit being made, and made again after a put-back of this dialog or of one it runs in, so a
  // cancelled dialog keeps it as one undo step and the report marked. Write finds what it
  // changes anew each time (by name), since a put-back reads the report again.
  void KeepWrite(const std::function<void()>& Write);
  // The next edit starts a step of its own even on the same property (the user left the edit box).
  void EndEditStep() { FLastTarget = {}; }

  TNotifyEvent OnResize;
  TNotifyEvent BeforeResize;
  TKeyEvent OnKeyDown;
  TMouseEvent OnControlLeftClicked;
  TNotifyEvent OnControlDoubleClicked;
  TMouseEvent OnControlRightClicked;
  TNotifyEvent OnSelectionChanged;

  // Editing on: the frame is attached to the report and clicks are caught.
  bool Active() const { return FActive; }
  void SetActive(bool Value);
  bool UndoEnabled() const { return FUndoEnabled; }
  virtual void SetUndoEnabled(bool Value);
  int UndoLevels = 3;
  // While set, left clicks on elements go to OnControlLeftClicked instead of selecting (inserting).
  bool ForwardMouseEvents() const { return FForwardMouseEvents; }
  void SetForwardMouseEvents(bool Value);
  // Only clicks inside this control's client area are caught (the visible part of the report).
  TWinControl* BoundsRectControl() const;
  void SetBoundsRectControl(TWinControl* c);
  // The last group number given out; after a load, the largest "GroupID" of the report.
  int GroupCounter = 0;

  TMouseClickCatcher* ClickCatcher() const { return FClickCatcher.Get(); }
  // The selection frame; made again when the report took the old one with a band it freed.
  TRuntimeComponentMover* Mover();
  TWinControl* ParentWinControl() const;
  // The cursor over the frame.
  TCursor Cursor() const;
  void SetCursor(TCursor Value);

  // Steps of moving and sizing and the smallest element; the frame of an editor uses these.
  int GridSizeX = 5;
  int GridSizeY = 5;
  int KeyboardMoveX = 5;
  int KeyboardMoveY = 5;
  int MinElementWidth = 10;
  int MinElementHeight = 10;

  // The selection (in the order the elements were selected; the first is the reference of the
  // align commands).
  int GetSelectionCount() const;
  TControl* GetSelected(int Index) const;
  std::vector<TControl*> GetSelectionList() const;
  void ClearSelection();
  void ClearSelectionSilently();
  // Only while Active: adds the control with its group and fires OnSelectionChanged.
  void AddToSelection(TControl* Control);
  void SelectControl(bool Clear, TControl* Control);
  void RefreshSelection();

  // Snapshots held: undo restores the last, whose state before the undo goes to the redo list.
  int UndoCount() const { return int(FUndoList.size()); }
  int RedoCount() const { return int(FRedoList.size()); }
  void Undo();
  // Brings back the state the last undo left; a new edit forgets what could be redone.
  void Redo();

  void BringSelectionToFront();
  void SendSelectionToBack();
  void AlignLefts();
  void AlignRights();
  void AlignTops();
  void AlignBottoms();
  void AlignHorizontalCenters();
  void AlignVerticalCenters();
  void CenterHorizontallyInParent();
  void CenterVerticallyInParent();
  void SpaceHorizontally();
  void SpaceVertically();
  // 0 left, 1 right, 2 centre, on elements that publish "Alignment" (not those with "BlockEdit").
  void SetTextAlignment(int Alignment);
  // +1 adds the style, -1 removes it, 0 keeps it.
  void SetFontStyle(int Bold, int Underline, int Italic);
  void SetFontName(const String& Name);
  void SetFontColor(TColor Color);
  void SetFontSize(int Size);

  virtual TWinControl* GetPasteTarget();
  virtual void DoSelectionChanged(TObject* Sender);
  virtual void DoControlLeftClicked(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void DoBeforeResize(TObject* Sender);
  virtual void DoResize(TObject* Sender);
  virtual void DoControlDoubleClicked(TObject* Sender);
  virtual void ControlMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void DoControlRightClicked(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  // Called when the undo or the redo list changes between empty and not empty.
  virtual void UndoStateChanged() {}
  // Called after an undo, a redo or a cancelled dialog read the data module back.
  virtual void DatamoduleRestored() {}
  // After each edit: the frame fits the selection again.
  virtual void EditDone();
  virtual void CopyToClipboard();
  virtual void PasteFromClipboard();
  // The elements a save of the report writes, as a read of its file counts them: the report's
  // at every depth and its data module's.
  int64_t ReportElementCount() const;
  virtual void CutToClipboard();
  virtual void DeleteSelection();
  virtual void GroupSelection();

  // The frame's key-down: OnKeyDown first, then Delete and the clipboard keys.
  void KeyDown(uint16_t& Key, TShiftState Shift);
  // Ctrl+C/Ctrl+Insert, Ctrl+X, Ctrl+V/Shift+Insert, with or without a selection (the design
  // report's keys too). True when the key was one of them.
  bool ClipboardKey(uint16_t Key, TShiftState Shift);

  void SetParentControl(TComponent* c) override;
  void LoadComponents(TStream* Stream) override;
  void Clear() override;

protected:
  // Reads another report in this one's place through Read, all or nothing: should Read fail, the
  // report, its flags and header are read back as they were and its data module, kept aside
  // meanwhile with its datasets as they stood, takes its place again, so no query runs for it.
  void ReplaceReport(const std::function<void()>& Read);

private:
  // An undo step: the report and its data module as they were or, for a move or resize of named
  // elements, only their bounds (and AutoSize) and those of their children, so that a drag step
  // does not copy a report holding a memo of megabytes.
  struct TBoundsRecord {
    String Name;
    int Left, Top, Width, Height;
    bool HasAutoSize, AutoSize;
  };
  struct TUndoStep {
    // The data module's tree, then the report's tree and its element flags.
    std::unique_ptr<TMemoryStream> Snapshot;
    int64_t ModuleSize = 0;
    // The datasets of the data module open when it was taken: a put-back opens them again once
    // the whole report is read.
    std::vector<String> OpenDatasets;
    std::vector<TBoundsRecord> Bounds;
    int Zoom = 0;  // the view's zoom the bounds were taken at
  };
  bool runEdit(const std::function<bool()>& Change, const TEditTarget& Target, bool Dialog);
  // Whether the report and its data module are as the snapshot holds them.
  bool sameAs(const TUndoStep& Step);
  // Puts the report (and the data module when it differs from Now's) back as Step holds it.
  // Now: the state as it is (nullptr: written here). Everything is read before any dataset opens
  // again; one that then fails or is cancelled stays closed, named in one message.
  void restoreSnapshot(const TUndoStep& Step, const TUndoStep* Now);
  // Opens the named datasets of the data module as one work of its own; the failures, named.
  std::vector<String> reopenDatasets(const std::vector<String>& Names);
  TUndoStep snapshotNow();
  // The labels' heights before a change, and, after it, what lies below the labels it made
  // taller moved down by their growth (their bands grown to hold it), so that the larger text
  // neither prints under nor over what followed it.
  struct TLabelHeight {
    String Name;
    int Height;
  };
  using TLabelHeights = std::unordered_map<const TControl*, TLabelHeight>;
  TLabelHeights labelHeights() const;
  bool makeRoomBelowGrownLabels(const TLabelHeights& Before);
  void keepStep(TUndoStep Step);
  void restoreFrom(std::vector<TUndoStep>& from, std::vector<TUndoStep>& to);
  void trimUndo();
  void takeSnapshot(std::vector<TUndoStep>& list);
  void writeSnapshot(TUndoStep& step);
  // The report's zoom (0 when it has none): a view, which undo and redo leave as it is.
  int viewZoom() const;
  void setViewZoom(int Zoom);
  // The bounds of the controls and their children as they are; false when one has no name of
  // its own in the owner (then the step keeps the whole report).
  bool recordBounds(const std::vector<TControl*>& controls, std::vector<TBoundsRecord>& out) const;
  TControl* namedControl(const String& Name) const;
  static TBoundsRecord boundsOf(TControl* c);
  void bindFrame(TRuntimeComponentMover* m);
  void attach();
  void detach();
  void clickCaught(TControl* Control, TMouseButton Button, TShiftState Shift, int X, int Y, bool& Handled);
  void multiSelect(TList* List);
  template <class F> void placeEach(size_t first, F&& place);
  template <class F> void alignEach(F&& place);
  void space(bool horizontal);
  template <class F> void eachEditable(const String& Property, F&& apply);
  void pasteObjects(const String& text, TWinControl* parent);
  void focusReport();
  // A name of c's kind (its own name less the number, or its class's) that neither owner nor
  // within has. With next, the numbers tried go on from those found taken before.
  static String freeName(TComponent* c, TComponent* owner, TComponent* within,
                         std::unordered_map<String, int>* next = nullptr);
  // A pasted element that would lie exactly over another (taken: the places held, by placeKey)
  // moves on by the grid step. passed keeps, for each place of this paste, the steps from it
  // found taken, so that many elements pasted onto one place are not each walked past the others.
  void moveOffCovered(TControl* c, const std::unordered_set<uint64_t>& taken,
                      std::unordered_map<uint64_t, int>& passed);

  bool FModified = false;
  bool FActive = false;
  bool FUndoEnabled = false;
  bool FForwardMouseEvents = false;
  int FEditDepth = 0;
  bool FStepChanged = false;
  // The writes kept through a put-back within the outermost edit being made (KeepWrite).
  std::vector<std::function<void()>> FKeptWrites;
  // Put back to Step, then the writes kept since Kept made again; true when there were some.
  bool putBackKeeping(const TUndoStep& Step, size_t Kept);
  TEditTarget FLastTarget;
  TWeakRef<TMouseClickCatcher> FClickCatcher;
  TWeakRef<TRuntimeComponentMover> FMover;
  bool FBoundsStep = false;  // the edit being started moves or resizes the selection
  std::vector<TUndoStep> FUndoList;
  std::vector<TUndoStep> FRedoList;
};
