#pragma once
// Turning report layout forms (a form holding an engine report, stored binary or as text) into
// report files: the engine's and add-on libraries' report classes become the design-time classes,
// event-handler assignments are dropped, the datasets move into the report's run-time data module
// and a designer component writes the file.

#include <vector>

#include "platform/core/classes.h"

class TReader;

// Swallows every error the component reader reports, so a stored property the new class does not
// have is skipped instead of ending the read.
class TReaderErrorClass : public TComponent {
  QM_CLASS(TReaderErrorClass, TComponent)
public:
  explicit TReaderErrorClass(TComponent* owner) : TComponent(owner) {}
  void _ReaderError(TReader* Reader, const String& Message, bool& Handled);
};

struct TClassNamePair {
  const char* OldName;
  const char* NewName;
};
// The class-name rewrites, in the order they are applied.
const std::vector<TClassNamePair>& FormClassNameTable();

// Replaces every occurrence of OldName (any letter case) not preceded by a character from "0" to
// "z", so only whole class names change, never the tail of a longer identifier.
void ReplaceClassName(String& Line, const String& OldName, const String& NewName);
// The filtering of one form text: handler lines dropped, class names rewritten; with Wrap the text
// holds only the report component, which becomes the one component of a form.
String FilterFormTextString(const String& Text, bool Wrap);
void FilterFormText(const String& Source, const String& Target, bool Wrap);

// The file's first byte is 255 (a binary form resource).
bool IsBinaryFormFile(const String& FileName);
// A binary form resource to component text and back.
void FormFileToText(const String& Source, const String& Target);
void FormTextToFile(const String& Source, const String& Target);
// Reads a binary form resource into Root, skipping what cannot be read.
void ReadFormFile(const String& FileName, TComponent* Root);
// Copies into Form the datasets and data sources of other modules that its components use (and
// those they link to), re-pointing every link to the copies, so the report file carries its data.
void CopyOutsideDataComponents(TComponent* Form);
// A report file's fields are made anew from its datasets when it loads, so the display format of
// a stored field (a currency field: the money mask) becomes the mask of the data elements showing
// it that have none.
void KeepFieldFormats(TComponent* Form);
// Moves the form's datasets and data sources into Datamodule, keeping every reference to them.
void MoveDataComponents(TComponent* Form, TComponent* Datamodule);

// Converts SourceFile into the report file TargetFile (empty: SourceFile with ".QR2"). Wrap: the
// source holds only the report component. True when the report file was written; a failure (a
// source that holds no report too) leaves an existing target as it was and is reported in a
// message box.
bool ConvertFormToReport(const String& SourceFile, const String& TargetFile, bool Wrap);
