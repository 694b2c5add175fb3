#pragma once
// Waiting for a window to be on the screen.

#include <functional>

class TCustomForm;

// Runs action once the window system shows form's window (mapped and exposed), at once when it
// does already; dropped when the window is hidden first. A tool window of form waits so, or it
// would stand on the screen alone until form's window comes.
void WhenOnScreen(TCustomForm* form, std::function<void()> action);
