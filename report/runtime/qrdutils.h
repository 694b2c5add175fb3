#pragma once
// Procedures the design-time report and its elements share: evaluating an expression once on a
// report, expanding "%%" placeholders and "%DEL" lines, placing rotated text, finding a report's
// loader and copying printer settings.

#include <functional>

#include "platform/core/classes.h"
#include "platform/data/dataset.h"
#include "platform/graphics/graphics.h"
#include "report/engine/qrexpr.h"

class TCustomQuillRep;
class TRuntimeComponentLoader;
class TQuillRepPrinterSettings;
class TControl;

// The first component of that class owned by the report's owner (or by the component itself when
// it is no report); the loader is the print-time loader or the designer.
TComponent* FindReportPartner(TComponent* ReportOrOwner, TClass PartnerClass);
TRuntimeComponentLoader* FindReportLoader(TComponent* ReportOrOwner);
// Evaluates once with the datasets of the report's loader and of its run; an error result for
// an empty expression.
void EvaluateExpression(const String& Expression, TCustomQuillRep* Report, TQREvResult& Result);
// The Boolean value; true for any other kind, an error and the empty expression included.
bool EvaluateToBoolean(const String& Expression, TCustomQuillRep* Report);
// A string as it is, an integer in decimal, else the empty string.
void EvaluateToString(const String& Expression, TCustomQuillRep* Report, String& S);
// Replaces every "%%expression%%" by its value (an unclosed one runs to the end of the line),
// then drops the lines that are "%DEL" and deletes the remaining "%DEL" markers. Scanning goes
// on after each inserted value, so a value holding "%%" is not expanded again.
void ExpandTextPlaceholders(TCustomQuillRep* Report, TStrings* Lines);
// Whether any line holds a "%%" or "%DEL" that ExpandTextPlaceholders would act on.
bool HasTextPlaceholders(const TStrings* Lines);
String ExpandLinePlaceholders(TCustomQuillRep* Report, const String& Line);
// The same with another evaluation of the expressions.
String ExpandLinePlaceholders(const String& Line, const std::function<String(const String&)>& Evaluate);
// Start point of rotated text in Rect (left, top); Degree is read from the element by name.
void CalcRotatedTextRect(TControl* Element, TFont* Font, TAlignment Alignment, TRect& Rect, int Zoom, bool Printing,
                         int OffsetX, int OffsetY, const String& Text);
// The same for a text of W x H screen pixels (the printing element carries the start point over
// to the device by its share of the element).
void CalcRotatedTextRectWH(TControl* Element, int W, int H, TAlignment Alignment, TRect& Rect, int Zoom,
                           bool Printing, int OffsetX, int OffsetY);
void AssignPrinterSettings(TQuillRepPrinterSettings* Source, TQuillRepPrinterSettings* Dest);
// The first printer whose name equals Name once upper-cased becomes the printer index; no match,
// an empty name or no printer system leaves the index.
void SelectPrinterByName(TQuillRepPrinterSettings* Settings, const String& Name);
// Rounding of the designer: halves to the even neighbour.
int RoundEven(double v);
