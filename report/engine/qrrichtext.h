#pragma once
// Rich-text printables: formatted text rendered onto the page from the first character not yet
// printed, stretching the band in 5 mm steps and continuing on the next page.

#include "platform/core/weakref.h"
#include "platform/data/dataset.h"
#include "platform/forms/richedit.h"
#include "report/engine/qrprintable.h"

// The rich edit a rich-text printable holds: a child window one pixel inside it, no border.
class TQRRichEdit : public TRichEdit {
  QM_CLASS(TQRRichEdit, TRichEdit)
public:
  explicit TQRRichEdit(TComponent* owner);
};

class TQRCustomRichText : public TQRPrintable {
  QM_CLASS(TQRCustomRichText, TQRPrintable)
public:
  explicit TQRCustomRichText(TComponent* owner);
  ~TQRCustomRichText() override;

  void Print(int ofsX, int ofsY) override;
  // Sets the inner rich edit's alignment only; the control does not move on the band.
  void SetAlignment(TAlignment value) override;
  TAlignment RichAlignment() const { return FRichEdit->Alignment(); }
  TColor RichColor() const { return FRichEdit->Color(); }
  void SetRichColor(TColor c) { FRichEdit->SetColor(c); }
  TFont* RichFont() const { return FRichEdit->Font(); }
  void SetRichFont(TFont* f) { FRichEdit->SetFont(f); }
  bool AutoStretch() const { return FAutoStretch; }
  void SetAutoStretch(bool v) { FAutoStretch = v; }
  void SetBounds(int l, int t, int w, int h) override;
  // The inner rich edit is part of the control, not a stored child.
  void GetChildren(const TGetChildProc& proc, TComponent* root) override {}

  TQRRichEdit* RichEdit() const { return FRichEdit; }
  TRichEdit* ParentRichEdit() const { return FParentRichEdit; }
  // The first character not yet printed.
  int LastChar() const { return printRun().Position; }

protected:
  // The text printed: the parent rich edit's when set, else the inner one's.
  virtual const TRichDocument& PrintDocument();
  TWeakRef<TRichEdit> FParentRichEdit;

private:
  bool FAutoStretch = false;
  TQRRichEdit* FRichEdit = nullptr;
};

class TQRRichText : public TQRCustomRichText {
  QM_CLASS(TQRRichText, TQRCustomRichText)
public:
  explicit TQRRichText(TComponent* owner) : TQRCustomRichText(owner) {}
  TStrings* Lines() const { return RichEdit()->Lines(); }
  // To the inner rich edit and, when there is one, to the parent rich edit too.
  void SetLines(TStrings* v);
  // Takes the parent's text at once; the parent's current text is what prints.
  void SetParentRichEdit(TRichEdit* v);
};

class TQRDBRichText : public TQRCustomRichText {
  QM_CLASS(TQRDBRichText, TQRCustomRichText)
public:
  explicit TQRDBRichText(TComponent* owner) : TQRCustomRichText(owner) {}
  void BeforePrint() override;
  void Print(int ofsX, int ofsY) override;
  void AfterPrint() override;

  const String& DataField() const { return FDataField; }
  void SetDataField(const String& v) { FDataField = v; }
  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* v);
  // The field while printing, found by name in the open dataset: a dataset closed and opened
  // again during the run (a query whose parameters changed) has new field objects.
  TField* Field() const;

private:
  bool isTextBlob(TField* f) const;
  bool FBound = false;
  String FDataField;
  TWeakRef<TDataSet> FDataSet;
};
