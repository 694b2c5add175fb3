#pragma once
// Two small controls the designer's dialogs place on their forms: a list box that moves and
// hands over its selected items, and a colour chooser with fixed colours and a custom one.

#include "platform/forms/dialogs.h"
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
  // Draws item Index into Rect (the edit part when State holds odComboBoxEdit), for the paint
  // of the owner-drawn list.
  void DrawColorItem(TCanvas* Canvas, int Index, const TRect& Rect, TOwnerDrawState State);

protected:
  // Choosing the last item asks for the custom colour.
  void Change() override;

private:
  void fillItems();
};
