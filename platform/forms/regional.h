#pragma once
// The user's regional settings: number, currency and date formats, names and the measurement
// system, read from the user's locale (LC_ALL, LC_NUMERIC, LC_TIME, LC_MONETARY,
// LC_MEASUREMENT, LANG) once at start-up. Everything else reads them from FormatSettings().

#include "platform/core/sysutils.h"

// The settings of the locale named like "de_DE" or "de_DE.UTF-8"; "" is the user's locale.
TFormatSettings LocaleFormatSettings(std::string_view localeName = "");

// Puts the user's locale into FormatSettings() (the program does this once before any window).
void LoadUserFormatSettings();
