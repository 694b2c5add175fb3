#pragma once
// The design-time elements: each engine printable with what the designer's property dialogs
// set - text rotated by an angle, elements that follow or grow with a stretching band, data
// fields that suppress repeated values, blank zeros or map values to display texts, pictures
// loaded from a file named in a field, and "%%" placeholders and "%DEL" lines expanded at print
// time.

#include "report/runtime/designreport.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrrichtext.h"
#include "report/engine/qrshapes.h"

class TQRDesignDBImage;
using TQRDDBImageBeforePrintEvent = TEvent<TQRDesignDBImage*, TPicture*>;

// Band-following, common to every element.
struct TDesignElementProps {
  virtual ~TDesignElementProps() = default;
  bool StretchHeightWithBand = false;
  bool FixBottomPosition = false;
};
TDesignElementProps* DesignElementProps(TObject* element);

// Rotation in tenths of a degree, counter-clockwise; 0 prints as the engine's label.
struct TDesignRotation {
  uint16_t FDegree = 0;
};

class TQRDesignLabel : public TQRLabel, public TDesignElementProps, public TDesignRotation {
  QM_CLASS(TQRDesignLabel, TQRLabel)
public:
  explicit TQRDesignLabel(TComponent* owner);
  uint16_t Degree() const { return FDegree; }
  void SetDegree(uint16_t v);
  void FormatLines() override;
  void Print(int ofsX, int ofsY) override;

protected:
  void Paint() override;
};

class TQRDesignExpr : public TQRExpr, public TDesignElementProps, public TDesignRotation {
  QM_CLASS(TQRDesignExpr, TQRExpr)
public:
  explicit TQRDesignExpr(TComponent* owner);
  uint16_t Degree() const { return FDegree; }
  void SetDegree(uint16_t v);
  void Print(int ofsX, int ofsY) override;
  // With AutoSize the design caption is the expression (50 characters and "...").
  void ShowExpressionAsCaption();

protected:
  void Paint() override;
};

class TQRDesignDBText : public TQRDBText, public TDesignElementProps {
  QM_CLASS(TQRDesignDBText, TQRDBText)
public:
  explicit TQRDesignDBText(TComponent* owner);
  ~TQRDesignDBText() override;
  void Print(int ofsX, int ofsY) override;
  // The value step of the print (mapping, suppression, blanking, the user's handler).
  void MapValue(String& Value);
  void ForgetLastValue() { LastValue.clear(); }

  bool SuppressRepeatedValues = false;
  bool ReprintOnNewPage = false;
  bool ReprintOnNewGroup = false;
  bool BlankIfZero = false;
  TStrings* MapList() const { return FMapList; }
  void SetMapList(TStrings* v) { FMapList->Assign(v); }
  String LastValue;
  int LastPage = 0;

private:
  TStrings* FMapList;

protected:
  void Paint() override;
  // The value step runs before the user's handler, and only when it has something to do.
  bool RewritesPrintText() const override;
  void RewritePrintText(String& value) override;
};

class TQRDesignSysdata : public TQRSysData, public TDesignElementProps {
  QM_CLASS(TQRDesignSysdata, TQRSysData)
public:
  explicit TQRDesignSysdata(TComponent* owner) : TQRSysData(owner) {}
  void Print(int ofsX, int ofsY) override;

protected:
  void Paint() override;
};

class TQRDesignMemo : public TQRMemo, public TDesignElementProps {
  QM_CLASS(TQRDesignMemo, TQRMemo)
public:
  explicit TQRDesignMemo(TComponent* owner) : TQRMemo(owner) {}
  void Print(int ofsX, int ofsY) override;
  void AfterPrint() override;

protected:
  void Paint() override;

private:
  void restoreLines();
  // Printed in the run under way, and whether its lines were expanded (savedLines_ the design ones).
  bool printed_ = false, expandedPending_ = false;
  TStringList savedLines_;
};

class TQRDesignShape : public TQRShape, public TDesignElementProps {
  QM_CLASS(TQRDesignShape, TQRShape)
public:
  explicit TQRDesignShape(TComponent* owner) : TQRShape(owner) {}
  void Print(int ofsX, int ofsY) override;

protected:
  void Paint() override;
};

class TQRDesignImage : public TQRImage, public TDesignElementProps {
  QM_CLASS(TQRDesignImage, TQRImage)
public:
  explicit TQRDesignImage(TComponent* owner) : TQRImage(owner) {}
  void Print(int ofsX, int ofsY) override;
  String Filename;

protected:
  void Paint() override;
};

class TQRDesignDBImage : public TQRDBImage, public TDesignElementProps {
  QM_CLASS(TQRDesignDBImage, TQRDBImage)
public:
  explicit TQRDesignDBImage(TComponent* owner) : TQRDBImage(owner) {}
  void Print(int ofsX, int ofsY) override;
  // Fills Picture from the bound field: a blob, or a file named in the field (".BMP" added
  // when the name has no extension; the name's case is not significant).
  void LoadFieldPicture(TPicture* Picture);
  TQRDDBImageBeforePrintEvent UserBeforePrint;

protected:
  void Paint() override;
};

class TQRDesignRichtext : public TQRRichText, public TDesignElementProps {
  QM_CLASS(TQRDesignRichtext, TQRRichText)
public:
  explicit TQRDesignRichtext(TComponent* owner);
  void Print(int ofsX, int ofsY) override;
  void AfterPrint() override;
  void DefineProperties(TFiler* filer) override;
  bool EditorEnabled = true;

private:
  bool expandedPending_ = false;
  TRichDocument savedDocument_;

protected:
  void Paint() override;
};

class TQRDesignDBRichtext : public TQRDBRichText, public TDesignElementProps {
  QM_CLASS(TQRDesignDBRichtext, TQRDBRichText)
public:
  explicit TQRDesignDBRichtext(TComponent* owner);
  void Print(int ofsX, int ofsY) override;
  bool EditorEnabled = true;

protected:
  void Paint() override;
};

// The rich-text placeholder rule: each "%%expression%%" is replaced by its value (an unclosed
// marker is dropped), then "%DEL" lines and markers go. Works on the plain text positions of
// the document so that formatting stays.
void ExpandRichTextPlaceholders(TCustomQuillRep* Report, TRichEdit* Edit);
