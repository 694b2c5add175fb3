#pragma once
// The program's start-up: the splash window, then every application window and the data module,
// created once by class name and owned by the application until the program ends.

#include <vector>

#include "platform/core/sysutils.h"

class TComponent;

// The classes of the objects the program creates, in creation order; the first becomes the
// main window.
const std::vector<String>& ApplicationClassNames();

// Shows the splash window and processes events until its timer has fired once, then hides and
// frees it.
void ShowSplashUntilTimerFires();

// Creates the objects of ApplicationClassNames() that are registered, in order, with the
// application as owner; classes not built yet are skipped. Returns what was created.
std::vector<TComponent*> CreateApplicationObjects();

// Fills the format settings from the user's locale and lets the report engine's default page
// follow its measurement system. Start-up calls it before any window exists.
void LoadRegionalSettings();

// Destroys the application's forms and data modules, newest first (then any window left without
// an owner), so that their OnDestroy handlers run, temporary files go and settings are written.
void DestroyApplicationObjects();

// The whole program: title, splash, objects, message loop, teardown. Returns the exit code.
int RunQuillmere(int argc, char** argv);
