#pragma once
// Plugs the designer into the print runtime below it: the window that the designer dialog
// component opens. The program makes this call once at start-up (through the dialogs'
// registration); a program without it previews reports but cannot edit them.

void RegisterReportDesigner();
