#pragma once
// The designer's dialogs: the registry of extra element kinds (each with its own insert code,
// class and editor), the dispatch of the built-in classes to their property dialogs, and the
// datasets, element options, frame and report expert entries. The dialogs themselves live in the
// dialogs library above and fill one table through RegisterDesignerDialogs(); until then every
// entry raises EReportDesignerNotAvailable naming that call.

#include <functional>

#include "platform/core/classes.h"

class TControl;
class TBitmap;
class TDesignQuillReport;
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

// The dialogs: each property dialog takes the designer, the designer's owner (the window) and the
// element, and answers whether the user confirmed. The band dialog may replace the band by one of
// another kind and hands the new one back. The report expert answers whether it made a report.
struct TDesignerDialogs {
  using Edit = std::function<bool(TQRepDesigner*, TComponent* Owner, TControl* Element)>;
  std::function<bool(TQRepDesigner*, TControl* Report)> ReportOptions;
  Edit DBText, Shape, Expression, ChildBand, Group, Subdetail, Richtext, DBRichtext, SysData, Image, DBImage, Label,
      Memo;
  std::function<bool(TQRepDesigner*, TComponent* Owner, TControl*& Band)> Band;
  std::function<bool(TQRepDesigner*, TDesignQuillReport* Report)> ReportDatasets;
  std::function<bool(TQRepDesigner*, TControl* Element)> ElementOptions;
  std::function<void(TQRepDesigner*)> Frame;
  std::function<bool(TQRepDesigner*)> ReportExpert;
};
// The table the entries call; RegisterDesignerDialogs() fills it.
TDesignerDialogs& DesignerDialogs();

// The modal "Datasets" dialog of Report; the caller rebuilds the data-field list afterwards.
bool EditReportDatasets(TQRepDesigner* Designer, TDesignQuillReport* Report);
// The element options dialog (name, bounds, element flags); true on OK.
bool EditElementOptions(TQRepDesigner* Designer, TControl* Element);
// The frame dialog for the designer's selection (the report's frame without one).
void EditFrame(TQRepDesigner* Designer);
// Starts a new report through the report expert; the designer's modified flag tells whether the
// expert made one.
void RunReportExpert(TQRepDesigner* Designer);

// Runs the first dialog that takes Element: an extra kind's editor, then the report, data field,
// shape, expression, child band, group, sub-detail, rich text, data rich text, system data, image,
// data image, label, memo and any other band, descendants included. Nothing matching leaves
// EditResult as it was.
void EditElementProperties(TQRepDesigner* Designer, TControl*& Element, bool& EditResult);
