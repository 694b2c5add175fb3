#pragma once
// Small controls the designer window and its dialogs place on their forms: a list box that
// moves and hands over its selected items, a colour chooser with fixed colours and a custom one,
// the ruler above the design area and the design area's scroll box.

#include <vector>

#include "platform/core/weakref.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"

class TqrdListbox : public TListBox {
  QM_CLASS(TqrdListbox, TListBox)
public:
  explicit TqrdListbox(TComponent* owner) : TListBox(owner) {}
  void Click() override;
  void SelectAll();
  // Source's selected items (text and object) go to this list at Index (the end for -1) and
  // leave Source; nothing when Source is this list.
  void TransferSelection(TqrdListbox* Source, int Index);
  // The selected items (the current one without multiple selection) move to Index.
  void MoveSelectionTo(int Index);
  // One place up or down; an item that would leave the list stops the move.
  void MoveSelectionUp();
  void MoveSelectionDown();
  // Fires when a click leaves a current item other than the one last reported.
  TNotifyEvent OnChange;

private:
  void moveBy(int delta);
  int lastReported_ = -1;
};

class TqrdColorCombo : public TComboBox {
  QM_CLASS(TqrdColorCombo, TComboBox)
public:
  static constexpr int ColorCount = 18;     // items 0-17: fixed colours
  static constexpr int CustomItem = 18;     // the last item: the custom colour
  static const TColor FixedColors[ColorCount];

  explicit TqrdColorCombo(TComponent* owner);
  void Loaded() override;
  // The custom colour on the last item, a fixed colour on the others, white without a selection.
  TColor GetSelectedColor() const;
  // The first fixed entry of that colour, else the colour becomes the custom one.
  void SetSelectedColor(TColor Color);
  TColor CustomColor = TColor(0xFFFFFF);
  String NoSelectionText = "(transparent)";
  // Draws item Index into Rect (the edit part when State holds odComboBoxEdit): a swatch, "..."
  // for the custom entry in the list, NoSelectionText in the edit part without a selection.
  void DrawColorItem(TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State);

protected:
  // Choosing the last item asks for the custom colour.
  void Change() override;
  void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State) override {
    DrawColorItem(Canvas(), Index, Rect, State);
  }

private:
  void fillItems();
};

// The design area: the wheel scrolls by WheelMousePixels when nothing else takes it, a child
// at least 10 pixels in view is not scrolled to, and each scroll is reported.
class TqrdScrollbox : public TScrollBox {
  QM_CLASS(TqrdScrollbox, TScrollBox)
public:
  explicit TqrdScrollbox(TComponent* owner) : TScrollBox(owner) {}
  void ScrollInView(TControl* c) override;
  int WheelMousePixels = 38;
  TNotifyEvent OnScrollHorz;
  TNotifyEvent OnScrollVert;

protected:
  void WndProc(TMessage& m) override;

private:
  int wheelRest_ = 0;
};

// Whether a child's rectangle (client coordinates) counts as in view of a client area.
bool ChildCountsAsInView(const TRect& child, int clientWidth, int clientHeight);

// One mark of the ruler: a line at X from Top to the ruler's bottom, and its number (when any)
// written at (X + 2, TextY).
struct TRulerMark {
  int X;
  int Top;
  bool Major;
  String Text;
  int TextY;
};
// The marks of a ruler Width x Height pixels for a unit name ("MM", "Inches", "Characters";
// any other shows none) at PixelsPerInch and Zoom (percent).
std::vector<TRulerMark> RulerMarks(const String& Units, int Width, int Height, int PixelsPerInch, int Zoom);

// The strip above the design area: marks for QReport's units ("Units", "MM" when it has none)
// and zoom ("Zoom", 100 when it has none); both are read by name.
class TqrdRulerPanel : public TPanel {
  QM_CLASS(TqrdRulerPanel, TPanel)
public:
  explicit TqrdRulerPanel(TComponent* owner);
  TColor MajorColor = clBlack;
  TColor MinorColor = clBlack;
  TPenStyle MajorStyle = psSolid;
  TPenStyle MinorStyle = psSolid;
  TComponent* QReport() const { return report_; }
  void SetQReport(TComponent* r);
  // The marks the ruler shows now.
  std::vector<TRulerMark> Marks() const;

protected:
  void Paint() override;

private:
  String units() const;
  TWeakRef<TComponent> report_;
};

using TFileSelectedEvent = TEvent<TObject*, const String&>;

// The recent-files list: file names, most recent first, kept in an INI file's section "History"
// (keys "History1", "History2", ...) and shown as numbered entries at the end of ParentMenu.
class TOpenFileHistory : public TComponent {
  QM_CLASS(TOpenFileHistory, TComponent)
public:
  explicit TOpenFileHistory(TComponent* owner) : TComponent(owner) {}
  void BeforeDestruction() override;

  TMenuItem* ParentMenu() const { return parentMenu_; }
  void SetParentMenu(TMenuItem* m);
  int MaxCount = 5;
  bool Enabled = true;
  bool Visible = true;
  // Fires with the full name of the entry chosen.
  TFileSelectedEvent OnFileSelected;

  const std::vector<String>& Files() const { return files_; }
  // Replaces the list with the keys "History1".. up to the first missing or empty one.
  void LoadFromIni(const String& FileName);
  // Writes the list as "History1".."HistoryN" and deletes the keys above N.
  void SaveToIni(const String& FileName) const;
  // AddName (when not empty) goes to the top, RemoveName (when not empty) leaves the list; the
  // list is then cut to MaxCount.
  void UpdateFiles(const String& RemoveName, const String& AddName);

private:
  void rebuildMenu();
  void clearMenu();
  TWeakRef<TMenuItem> parentMenu_;
  std::vector<TWeakRef<TMenuItem>> entries_;
  std::vector<String> files_;
};

// A file name as a menu shows it: folders dropped from the end of the folder part, replaced by
// "...", until folder part and name have at most 25 characters; "\" and "/" both separate.
String ShortFileName(const String& FileName);
