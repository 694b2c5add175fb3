#pragma once
// The designer window's share of the settings file (report/runtime/printersettings.h): it writes
// the user, editor, display and data-field list sections when it closes and reads them, with the
// general and printer sections, when it is created.

#include "report/runtime/printersettings.h"

class TQRepDesigner;

// Writes the User, Editor, Display and Datafieldlist sections into the user's file; every other
// section stays. A file that cannot be written is left alone without a message.
void SaveDesignerSettings(TQRepDesigner* Designer);
// Reads the same keys; a missing file or key keeps the current value.
void LoadDesignerSettings(TQRepDesigner* Designer);
// Everything the designer window reads when it is created; HelpFile is emptied first.
void LoadAllDesignerSettings(TQRepDesigner* Designer, String& HelpFile);
