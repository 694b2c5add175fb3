#pragma once
// Folders of the user's own files, as the desktop names them.

#include "platform/core/sysutils.h"

// The user's documents folder, where a file dialog of the user's own files starts; the home
// folder when there is none.
String DocumentsFolder();
