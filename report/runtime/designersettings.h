#pragma once
// The designer settings file "QRDESIGNER.INI". An administrator's presets live in the program's
// folder, which users cannot write on Linux; each user's own file lives in the user's
// configuration folder and wins key by key. The file name matches ignoring case in both folders.
// The designer window writes the user, editor, display and data-field list sections when it
// closes; the print form reads the general and printer sections for every report it loads.

#include "platform/core/classes.h"

class TRuntimeComponentLoader;
class TQRepDesigner;

extern const char* const DesignerSettingsFileName;

// The two folders the file is looked for in; empty means the program's folder and the user's
// configuration folder. Tests point them elsewhere.
void SetDesignerSettingsFolders(const String& ProgramFolder, const String& ConfigFolder);
// With a trailing separator.
String DesignerProgramFolder();
String DesignerConfigFolder();
// The administrator's file and the user's file (the user's may not exist yet).
String DesignerPresetsFile();
String DesignerUserSettingsFile();

// Writes the User, Editor, Display and Datafieldlist sections into the user's file; every other
// section stays. A file that cannot be written is left alone without a message.
void SaveDesignerSettings(TQRepDesigner* Designer);
// Reads the same keys; a missing file or key keeps the current value.
void LoadDesignerSettings(TQRepDesigner* Designer);
// The General keys SaveLoadPrinterSetup, UseDatamodules and Languagefile and the Printer section,
// into a print-time loader or a designer and the report it loads into.
void LoadPrinterSettings(TRuntimeComponentLoader* Loader);
// Everything the designer window reads when it is created; HelpFile is emptied first.
void LoadAllDesignerSettings(TQRepDesigner* Designer, String& HelpFile);
