#pragma once
// The printable graphics: shapes drawn with their own pen and brush, a stored picture and a
// picture read from a blob field. Pictures print at their physical size (their size on the
// 96-pixel-per-inch screen) or stretched to the control, clipped to it.

#include "report/engine/qrprintable.h"

class TDataSet;
class TField;

enum TQRShapeType : uint8_t { qrsRectangle, qrsCircle, qrsVertLine, qrsHorLine, qrsTopAndBottom, qrsRightAndLeft };
const TEnumInfo& QRShapeTypeEnum();

class TQRShape : public TQRPrintable {
  QM_CLASS(TQRShape, TQRPrintable)
public:
  explicit TQRShape(TComponent* owner);
  ~TQRShape() override;

  TQRShapeType Shape() const { return FShape; }
  void SetShape(TQRShapeType v);
  TBrush* Brush() const { return FBrush; }
  void SetBrush(TBrush* v) { FBrush->Assign(v); }
  TPen* Pen() const { return FPen; }
  void SetPen(TPen* v) { FPen->Assign(v); }

  void Print(int ofsX, int ofsY) override;

protected:
  void Paint() override;

private:
  TQRShapeType FShape = qrsRectangle;
  TBrush* FBrush = nullptr;
  TPen* FPen = nullptr;
};

class TQRImage : public TQRPrintable {
  QM_CLASS(TQRImage, TQRPrintable)
public:
  explicit TQRImage(TComponent* owner);
  ~TQRImage() override;

  TPicture* Picture() const { return FPicture; }
  void SetPicture(TPicture* v) { FPicture->Assign(v); }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool v);
  bool Center() const { return FCenter; }
  void SetCenter(bool v);

  void Print(int ofsX, int ofsY) override;

protected:
  void Paint() override;
  void PictureChanged();

private:
  TPicture* FPicture = nullptr;
  bool FAutoSize = false;
  bool FStretch = false;
  bool FCenter = false;
};

class TQRDBImage : public TQRPrintable {
  QM_CLASS(TQRDBImage, TQRPrintable)
public:
  explicit TQRDBImage(TComponent* owner);

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* v);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& v) { FDataField = v; }
  bool Stretch() const { return FStretch; }
  void SetStretch(bool v);
  bool Center() const { return FCenter; }
  void SetCenter(bool v);

  void BeforePrint() override;
  void Print(int ofsX, int ofsY) override;
  void AfterPrint() override;
  void Notification(TComponent* c, TOperation op) override;

protected:
  void Paint() override;

private:
  TField* liveField();
  TDataSet* FDataSet = nullptr;
  String FDataField;
  bool FStretch = false;
  bool FCenter = true;
  bool FieldOK = false;
  int FieldNo = -1;
};

// A bitmap's device-independent bits stretched into r on canvas (colour on colour unless the
// bitmap is monochrome).
void QRPrintBitmap(TCanvas* canvas, const TRect& r, TBitmap* bitmap);
// Draws graphic into the page rectangle r of a control: stretched, or at its physical size
// clipped to r and optionally centred.
void QRPrintPicture(TCanvas* canvas, TQRPrinter* printer, TRect r, TGraphic* graphic, bool stretch, bool center,
                    double nativeWidth, double nativeHeight);
