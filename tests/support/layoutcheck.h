#pragma once
// Checks a window's controls as built: a visible control that covers a sibling, lies outside its
// parent, cuts its caption or is a blank button is listed as "Form.Panel.Control ..." text.

#include <functional>
#include <vector>

#include "platform/forms/controls.h"

// The room a control of a library above the platform needs beside its caption; -1 when the
// caller does not know the control.
using CaptionRoom = std::function<int(TControl*)>;

void CheckLayout(TWinControl* parent, std::vector<String>& problems, const CaptionRoom& room = {});
