#pragma once
// The texts the designer shows at run time, as key=text lines looked up by key (ignoring case,
// the first line wins); a language file may replace the lines.

#include "platform/core/classes.h"

extern const int DesignerRuntimeMessageCount;
extern const int PrintFormRuntimeMessageCount;
// The designer window's 137 lines and a last line holding one blank.
void FillDesignerRuntimeMessages(TStrings* Messages);
// The print form's list: the first 132 lines.
void FillPrintFormRuntimeMessages(TStrings* Messages);
