#pragma once
// Comma-separated text as the program writes and reads it: a value holding a comma, a double
// quote or a line break is quoted ("" stands for a quote); every other value is written as it is.

#include <vector>

#include "platform/core/sysutils.h"

String CsvQuote(std::string_view value);
String CsvJoin(const std::vector<String>& values);
// Splits one record. Only a value that begins with a quote is read as quoted; a quote anywhere
// else is an ordinary character, so files written by other programs keep their text.
std::vector<String> CsvSplit(std::string_view record);
// Splits a whole file into records: lines end in CR LF or LF, a quoted value may span lines
// when its closing quote ends the value (a stray quote is an ordinary character), and empty
// lines are skipped.
std::vector<String> CsvRecords(std::string_view text);
