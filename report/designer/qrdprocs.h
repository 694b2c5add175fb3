#pragma once
// Procedures shared by the designer window, the designer component and the property dialogs:
// report units, combo fillers, unique names and lookups (evaluation, placeholders and rotated
// text are in qrdutils.h).

#include "platform/core/classes.h"
#include "platform/data/dataset.h"
#include "platform/graphics/graphics.h"
#include "report/engine/qrexpr.h"
#include "report/runtime/qrdutils.h"
#include "report/engine/qrpage.h"

class TCustomQuillRep;
class TCustomComboBox;
class TRuntimeComponentLoader;
class TQRPrinterSettings;
class TQRepDesigner;
class TDataSource;

// Turns Value between report units through native units (pixels scale with the report's zoom,
// characters with the report font's size).
double ConvertReportUnits(TCustomQuillRep* Report, TQRUnit FromUnit, TQRUnit ToUnit, bool Horizontal, double Value);

void FillFontCombo(TCustomComboBox* Combo);
void FillBrushStyleCombo(TBrush* Brush, TCustomComboBox* Combo, TRuntimeComponentLoader* Loader);
void FillPenModeCombo(TPen* Pen, TCustomComboBox* Combo, TRuntimeComponentLoader* Loader);
void FillPenStyleCombo(TPen* Pen, TCustomComboBox* Combo, TRuntimeComponentLoader* Loader);
TBrushStyle BrushStyleFromCombo(TCustomComboBox* Combo);
TPenMode PenModeFromCombo(TCustomComboBox* Combo);
TPenStyle PenStyleFromCombo(TCustomComboBox* Combo);
// The designer's report (its dataset's name, or "Report") and its controller bands but Band;
// Band's master is selected, else the report.
void FillMasterCombo(TQRepDesigner* Designer, TCustomComboBox* Combo, TComponent* Band);
// The display labels of the fields the designer offers: visible, not named with a leading "__"
// (field or component name) and not refused by its OnShowDatafield. The last field whose name or
// label equals FieldName (ignoring case) is selected, else the first; sorted when the designer
// sorts data fields.
void FillFieldCombo(TQRepDesigner* Designer, TCustomComboBox* Combo, TDataSet* DataSet, const String& FieldName);
// The same again, keeping the current item selected. Form is not read.
void RefillFieldCombo(TQRepDesigner* Designer, TComponent* Form, TCustomComboBox* Combo, TDataSet* DataSet);
// Prefix + display label of each offered field, with the field as object when asked.
void AddFieldsToStrings(TQRepDesigner* Designer, TStrings* Strings, TDataSet* DataSet, const String& Prefix,
                        bool WithObjects);
// The designer's data-field list window, owned by and placed inside the designer's owner (only a
// windowed owner gets one), captioned "Datafield", 20 pixels from the right of the owner's client
// area and 60 from its top, and filled.
void CreateDatafieldListWindow(TQRepDesigner* Designer);
// The owner's report elements (printables, bands and reports) with a name; only Name when given.
void FillElementsCombo(TCustomComboBox* Combo, const String& Name);

void MakeUniqueComponentName(TComponent* Owner, const String& BaseName, bool TryBaseNameFirst, String& Name);
void GetReportDataSources(TComponent* ReportOrOwner, TList* List);
// The first designer owned by the report's owner (or by the component itself when it is no report).
TQRepDesigner* FindReportDesigner(TComponent* ReportOrOwner);
// The designer's first data source; without one it shows "No Databases Available" through the
// designer's messages and answers nothing.
TDataSource* GetFirstDataSource(TComponent* ReportOrOwner);

bool IsNonStringExpression(const String& Expression, TCustomQuillRep* Report);

// Asks the text of Key ("[Key]" when missing) with OK and Cancel; true for OK.
bool AskRuntimeMessage(const TStrings* Messages, const String& Key);
int MinInteger(int A, int B);
int MaxInteger(int A, int B);

// The designer's manual that the program ships ("" when it cannot be had as a file).
String DesignerManualFile();
// Puts the designer's help file in effect (HelpFile, else the designer's manual) until the
// registration goes: each designer window holds its own, and the program's file comes back when
// the last one goes, whatever the order.
THookRegistration SetDesignerHelpFile(const String& HelpFile);
