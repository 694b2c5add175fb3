#pragma once
// Calendar arithmetic and the conversions between dates and the text of a date field. Every
// function reads the format settings in force at the moment it is called. Positions are 1-based.

#include "platform/core/sysutils.h"

enum TDateFieldOrder { dfoMDY, dfoDMY, dfoYMD };

// Years of the two-digit window that lie before the current year.
constexpr int YearWindowOffset = 60;
constexpr TDateTime NullDate = 0.0;
// Whether the short date format had a four-digit year when the program started.
extern bool DefaultFourDigitYear;

bool IsLeapYear(int year);
int DaysPerMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
bool IsValidDateTime(TDateTime value);
int CurrentYear();
int ExpandTwoDigitYear(int year);

void SkipBlanks(const String& text, int& pos);
bool ReadNumber(const String& text, int maxLength, int& pos, int& number);
bool ReadSeparator(const String& text, int& pos, const String& sep);  // sep may be several code points
void SkipToDigit(const String& text, int& pos);

TDateFieldOrder DateOrderFromFormat(const String& format);
int MonthFromLongName(const String& text, int maxLen);
void ExtractFormatField(const String& format, const String& text, char letter, int count, int& value,
                        int blank, int def);
bool ParseDateByFormat(const String& format, const String& text, int& day, int& month, int& year);
bool ParseSeparatedDate(const String& text, const String& format, int& pos, int& year, int& month, int& day);
bool TryTextToDate(const String& format, const String& text, TDateTime& date);
// Raises EConvertError "''%s'' is not a valid date".
TDateTime TextToDateStrict(const String& format, const String& text);
TDateTime TextToDateOrDefault(const String& format, const String& text, TDateTime def);
String DefaultDateFormat(bool fourDigitYear);
String DefaultDateMask(char blanksChar, bool fourDigitYear);
