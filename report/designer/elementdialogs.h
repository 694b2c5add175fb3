#pragma once
// Which property dialog edits an element: the registry of extra element kinds (each with its own
// insert code, class and editor) and the dispatch of the built-in classes to their dialogs. The
// dialogs themselves live with the designer's dialogs and reach the dispatch through one table,
// whose entries raise EReportDesignerNotAvailable until their dialog is there.

#include <functional>

#include "platform/core/classes.h"

class TControl;
class TBitmap;
class TQRepDesigner;

// (Designer, Control, var EditResult)
using TExtraControlEditProc = std::function<void(TQRepDesigner*, TControl*, bool&)>;

struct TExtraControlEntry {
  uint16_t Code = 0;
  TClass ControlClass = nullptr;
  TExtraControlEditProc Edit;
  TBitmap* Glyph = nullptr;  // owned by the entry
  String Hint;
};

// Adds a kind (taking the glyph); a code already registered is replaced.
void RegisterExtraControl(uint16_t Code, TClass ControlClass, TExtraControlEditProc Edit, TBitmap* Glyph,
                          const String& Hint);
void UnregisterExtraControl(uint16_t Code);
int ExtraControlCount();
const TExtraControlEntry* ExtraControl(int Index);
const TExtraControlEntry* FindExtraControlByCode(uint16_t Code);
// Exactly that class, not a descendant.
const TExtraControlEntry* FindExtraControlByClass(TClass ControlClass);
// A new control of the code's class owned by Owner; nullptr when no entry has the code.
TControl* CreateExtraControl(uint16_t Code, TComponent* Owner);
bool IsExtraControl(TControl* Control);
// The entry's editor's result; false when no entry has the control's class.
bool EditExtraControl(TQRepDesigner* Designer, TControl* Control);

// The property dialogs: each takes the designer, the designer's owner (the window) and the
// element, and answers whether the user confirmed. The band dialog may replace the band by one of
// another kind and hands the new one back.
struct TElementPropertyDialogs {
  using Edit = std::function<bool(TQRepDesigner*, TComponent* Owner, TControl* Element)>;
  std::function<bool(TQRepDesigner*, TControl* Report)> ReportOptions;
  Edit DBText, Shape, Expression, ChildBand, Group, Subdetail, Richtext, DBRichtext, SysData, Image, DBImage, Label,
      Memo;
  std::function<bool(TQRepDesigner*, TComponent* Owner, TControl*& Band)> Band;
};
// The table the dispatch calls; a dialog's module fills its entry when it starts.
TElementPropertyDialogs& ElementPropertyDialogs();

// Runs the first dialog that takes Element: an extra kind's editor, then the report, data field,
// shape, expression, child band, group, sub-detail, rich text, data rich text, system data, image,
// data image, label, memo and any other band, descendants included. Nothing matching leaves
// EditResult as it was.
void EditElementProperties(TQRepDesigner* Designer, TControl*& Element, bool& EditResult);
