#pragma once
// The one call that makes the report designer complete: the designer's window for the dialog
// component, every dialog the designer opens, the table and query editors, the report expert,
// and the designer's extra functions in the engine's function library. The program makes it at
// start-up; a designer without it raises EReportDesignerNotAvailable naming this call.

void RegisterDesignerDialogs();
