#pragma once
// The designer's context menu for a right click on an element: a short fixed list of commands
// whose captions come from the runtime messages. The list is a plain function of the element and
// the selection; showing it returns the chosen command's code.

#include <vector>

#include "platform/core/classes.h"
#include "platform/forms/menus.h"

// Command codes of the menu's entries; separators carry emSeparator.
enum : int {
  emSeparator = -1, emEnabled = 0, emProperties = 1, emOptions = 2, emScripts = 3, emBringToFront = 4,
  emSendToBack = 5, emGroup = 6, emUngroup = 7, emUngroupAll = 8
};

struct TElementMenuEntry {
  int Code = emSeparator;
  String Caption;
  bool Checked = false;
  bool Enabled = true;
  bool operator==(const TElementMenuEntry&) const = default;
};

// The entries, top to bottom; empty when no menu is shown (nothing selected, no scripts).
std::vector<TElementMenuEntry> ElementMenuEntries(TObject* Element, int GroupID, int SelectedCount,
                                                  const TStrings* Messages, bool ScriptsAllowed);

// The menu of one question: each entry's Tag is its command code, and a click keeps it in Chosen
// (-1 until then). It is made for the question and freed after.
class TqrdPopupMenu : public TPopupMenu {
  QM_CLASS(TqrdPopupMenu, TPopupMenu)
public:
  explicit TqrdPopupMenu(TComponent* owner) : TPopupMenu(owner) {}
  int Chosen = -1;
  // Adds an entry; emSeparator adds a separator line.
  void AddEntry(const TElementMenuEntry& Entry);
};

// (PM, var ShowMenu): asked with the filled menu before it shows; ShowMenu false shows nothing.
using TQRDShowPopupMenuEvent = TEvent<TPopupMenu*, bool&>;

// Shows the entries at the screen point (X, Y) and returns the chosen code, -1 when the menu was
// closed without a choice or Ask declined it; 1 (edit properties) without a menu when there is
// nothing to show.
int ShowElementMenu(TObject* Element, int GroupID, int X, int Y, int SelectedCount, const TStrings* Messages,
                    bool ScriptsAllowed, const TQRDShowPopupMenuEvent& Ask = {});
