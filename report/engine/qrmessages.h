#pragma once
// The report engine's user-visible texts. Every text is looked up when it is used, so a
// translation installed with SetQRMessage replaces it without code changes.

#include "platform/core/sysutils.h"

enum TQRMsg : int {
  // Expression evaluation
  SqrConversionError,
  SqrDivisionByZero,
  SqrInvalidFormat,
  SqrInvalidSqrtArgument,
  SqrInvalidNot,
  SqrTrue,
  SqrFalse,
  SqrEvaluatorNotPrepared,
  SqrMissingArgumentFor,  // %s
  SqrMultiply,
  SqrDivide,
  SqrAdd,
  SqrSubtract,
  SqrBoolean,
  SqrString,
  SqrNumeric,
  SqrCannotDivideByZero,
  SqrOperatorNotCompatible,  // %s %s
  SqrCannotOperate,          // %s %s
  SqrFieldUnknownType,       // %s
  SqrIllegalNumericChar,     // %s
  SqrMissing,                // %s
  SqrUnknownFunction,        // %s
  SqrErrorInExpression,      // %s
  SqrRecursiveCalls,
  SqrTooManyArguments,
  SqrWrongArguments,  // %s
  SqrUnknownType,
  // Descriptions of the built-in functions
  SqrDescIf,
  SqrDescStr,
  SqrDescUpper,
  SqrDescLower,
  SqrDescPretty,
  SqrDescTime,
  SqrDescDate,
  SqrDescCopy,
  SqrDescSum,
  SqrDescCount,
  SqrDescMax,
  SqrDescMin,
  SqrDescAverage,
  SqrDescBoolean,
  SqrDescInt,
  SqrDescFrac,
  SqrDescSqrt,
  SqrDescDiv,
  SqrDescTypeOf,
  SqrDescFormatNumeric,
  SqrBuiltInVendor,
  // Expression builder and variable editor
  SqrName,
  SqrExpression,
  SqrArgNumeric,  // %d
  SqrArgLogical,  // %d
  SqrArgText,     // %d
  SqrArgValue,    // %d
  SqrEnterParameter,  // %d %s
  SqrErrorPrefix,
  SqrNoErrors,
  // System data kinds and the empty choice
  SqrSysTime,
  SqrSysDate,
  SqrSysDateTime,
  SqrSysPageNumber,
  SqrSysReportTitle,
  SqrSysDetailCount,
  SqrSysDetailNo,
  SqrNone,
  // Band captions, in band-type order
  SqrTitleCaption,
  SqrPageHeaderCaption,
  SqrDetailCaption,
  SqrPageFooterCaption,
  SqrSummaryCaption,
  SqrGroupHeaderCaption,
  SqrGroupFooterCaption,
  SqrSubDetailCaption,
  SqrColumnHeaderCaption,
  SqrOverlayCaption,
  SqrChildCaption,
  // Band names, in band-type order
  SqrTitleBandName,
  SqrPageHeaderBandName,
  SqrDetailBandName,
  SqrPageFooterBandName,
  SqrSummaryBandName,
  SqrGroupHeaderBandName,
  SqrGroupFooterBandName,
  SqrSubDetailBandName,
  SqrColumnHeaderBandName,
  SqrOverlayBandName,
  SqrChildBandName,
  SqrLoopBandName,
  SqrLoopBandCaption,
  SqrStringsBandName,
  SqrStringsBandCaption,
  SqrCircularLinking,
  // Printer object, page store and preview
  SqrIllegalNewPage,
  SqrPrinterNotReady,
  SqrSaveReport,
  SqrLoadReport,
  SqrReportFileFilter,
  SqrFileDoesNotExist,
  SqrPage,
  SqrOf,
  // Progress window
  SqrCompleted,
  // Paper sizes, in paper-size order
  SqrPaperFirst,
  SqrPaperLast = SqrPaperFirst + 27,
  // The progress window while a statement runs long
  SqrQueryRunning,
  SqrQueryWaiting,

  SqrMessageCount
};

// The text in force for id (a translation when one is installed, else the built-in text).
String QRMessage(TQRMsg id);
// The built-in text.
const char* QRDefaultMessage(TQRMsg id);
// Installs a translation of one text; ResetQRMessages restores every built-in text.
void SetQRMessage(TQRMsg id, const String& text);
void ResetQRMessages();

// Band captions and names indexed by band type (0 = title ... 10 = child); "" out of range.
String QRBandCaption(int bandType);
String QRBandName(int bandType);
