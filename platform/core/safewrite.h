#pragma once
// Saving a file beside others' eyes: the new file's permissions follow a model file from its
// creation on, and a failure says why.

#include <string>
#include <string_view>

using String = std::string;

// SafeWriteFile whose new file has, from its creation on, the permissions (and owner, where
// allowed) of modeOf when that file exists (a backup copy as private as its report).
void SafeWriteFileLike(std::string_view path, std::string_view bytes, std::string_view modeOf);
// "text (reason)": the system's reason for errno value err, as file errors show it.
String WithSystemReason(const String& text, int err);
