#pragma once
// Procedures shared by the designer window, the designer component, the design-time elements and
// the property dialogs: report units, combo fillers, unique names, one-shot evaluation, text
// placeholders and the placement of rotated text.

#include "platform/core/classes.h"
#include "platform/data/dataset.h"
#include "platform/graphics/graphics.h"
#include "report/engine/qrexpr.h"
#include "report/engine/qrpage.h"

class TCustomQuillRep;
class TCustomComboBox;
class TRuntimeComponentLoader;
class TQRPrinterSettings;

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
// The owner's report elements (printables, bands and reports) with a name; only Name when given.
void FillElementsCombo(TCustomComboBox* Combo, const String& Name);

void MakeUniqueComponentName(TComponent* Owner, const String& BaseName, bool TryBaseNameFirst, String& Name);
// The loader (or a descendant) among the components of the report's owner (or of the given one).
TRuntimeComponentLoader* FindReportLoader(TComponent* ReportOrOwner);
void GetReportDataSources(TComponent* ReportOrOwner, TList* List);

// One evaluation against the datasets the report's loader offers; the empty text is an error.
void EvaluateExpression(const String& Expression, TCustomQuillRep* Report, TQREvResult& Result);
bool EvaluateToBoolean(const String& Expression, TCustomQuillRep* Report);
void EvaluateToString(const String& Expression, TCustomQuillRep* Report, String& S);
bool IsNonStringExpression(const String& Expression, TCustomQuillRep* Report);
// The evaluation the placeholder expansion uses (replaceable in tests).
using TExpressionToString = std::function<String(const String& expression)>;

// Asks the text of Key ("[Key]" when missing) with OK and Cancel; true for OK.
bool AskRuntimeMessage(const TStrings* Messages, const String& Key);
int MinInteger(int A, int B);
int MaxInteger(int A, int B);
void AssignPrinterSettings(TQRPrinterSettings* Source, TQRPrinterSettings* Dest);

// "%%expression%%" becomes the expression's value (an unclosed one runs to the line's end); a
// value is never expanded again. Then lines that are "%DEL" alone go, and "%DEL" elsewhere is
// removed.
void ExpandTextPlaceholders(TCustomQuillRep* Report, TStrings* Lines);
void ExpandTextPlaceholders(TStrings* Lines, const TExpressionToString& Evaluate);

// Places text of the element's Degree (tenths of a degree) in Rect; W and H are the text's
// size in screen pixels (the first form measures Text with Font).
void CalcRotatedTextRect(TComponent* Element, TFont* Font, TAlignment Alignment, TRect& Rect, int Zoom, bool Printing,
                         int OffsetX, int OffsetY, const String& Text);
void CalcRotatedTextRectWH(TComponent* Element, int W, int H, TAlignment Alignment, TRect& Rect, int Zoom,
                           bool Printing, int OffsetX, int OffsetY);

// The application's help file for the designer ("QRDUSER.HLP" beside the program when none is
// given) and back.
void SetDesignerHelpFile(const String& HelpFile);
void RestoreHelpFile();
