#pragma once
// The date edit, standing for now on a plain edit (no popup calendar yet): its text is the date
// in the control's format, read and written through the date utilities.

#include "platform/forms/stdctrls.h"

class TDateEdit : public TCustomEdit {
  QM_CLASS(TDateEdit, TCustomEdit)
public:
  explicit TDateEdit(TComponent* owner);
  // The text parsed in the control's format; a text that does not parse gives the null date.
  TDateTime Date() const;
  // A valid date shows in the control's format; anything else (the null date too) empties it.
  void SetDate(TDateTime v);
  // The format the text is read and written in ("DD/MM/YYYY" and the like).
  String DateFormat() const;
  int NumGlyphs = 2;
  TColor PopupColor = clWindow;
  String DialogTitle;
};

// A date as text in a format of "DD", "MM", "YY"/"YYYY" fields and "/" separators.
String FormatDateByMask(const String& format, TDateTime date);
