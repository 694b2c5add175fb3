#pragma once
// The report creator: turns the report expert's choices into a layout (list, single form, form,
// mailing labels) with fixed pixel arithmetic from the fonts and the fields' display widths. The
// builders are plain methods; every class-specific step is a virtual operation, so the engine's
// creator and the designer's (which makes design-time classes through the designer's control
// factory and tells the designer of each new component) share them.

#include "platform/core/weakref.h"
#include "platform/forms/printers.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrpage.h"
#include "report/engine/qrshapes.h"

class TDataSet;
class TFont;
class TQuillRep;
class TQRLabel;
class TQRDBText;
class TQRShape;
class TQRLoopBand;
class TQRepDesigner;

// x rounded to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double x);

class TQuillreportCreator : public TComponent {
  QM_CLASS(TQuillreportCreator, TComponent)
public:
  explicit TQuillreportCreator(TComponent* owner) : TComponent(owner) {}

  // The target; while it is not set every builder does nothing.
  TQuillRep* Report() const;
  void SetReport(TQuillRep* r);

  virtual void ClearReport();
  virtual void ComponentCreated(TControl* Control) {}
  virtual String GetFieldName(TDataSet* DataSet, const String& Text) { return Text; }
  virtual TQRLoopBand* CreateLoopBand();
  virtual TQRCustomBand* CreateBand(TQRBandType BandType);
  virtual TQRLabel* CreateLabel(TWinControl* Parent);
  virtual TQRDBText* CreateDBText(TWinControl* Parent);
  virtual TQRShape* CreateShape(TWinControl* Parent);
  // Height -1 keeps the band's own height.
  virtual TQRCustomBand* AddBand(TQRBandType BandType, int Height);
  virtual TQRLoopBand* AddLoopBand(int Height);
  virtual TQRDBText* AddDBText(TWinControl* Parent, TDataSet* DataSet, const String& FieldName, int Left, int Top,
                               TFont* Font);
  virtual TQRLabel* AddLabel(TWinControl* Parent, const String& Caption, int Left, int Top, TFont* Font);
  virtual TQRShape* AddShape(TWinControl* Parent, TQRShapeType Shape, int Left, int Top, int Width, int Height);

  // Fields are the chosen entries as the expert shows them (display labels); the fonts are only
  // copied.
  void CreateListReport(TDataSet* DataSet, const TStrings* Fields, const String& Title, bool PageHeader,
                        bool TitleBand, bool PageFooter, bool Summary, bool HorizontalLines, bool VerticalLines,
                        bool BoxLines, TFont* DataFont, TFont* HeaderFont);
  void CreateSingleFormReport(TDataSet* DataSet, const TStrings* Fields, const String& Title, bool HorizontalLines,
                              bool VerticalLines, bool BoxLines, TFont* DataFont, TFont* HeaderFont);
  // A DetailHeight of 0 or less lets the builder compute the height.
  void CreateFormReport(TDataSet* DataSet, const TStrings* Fields, const String& Title, bool PageHeader,
                        bool TitleBand, bool PageFooter, bool Summary, bool HorizontalLines, bool VerticalLines,
                        bool BoxLines, TFont* DataFont, TFont* HeaderFont, bool ForceNewPage, double DetailHeight);
  // Lengths in the report's units; the label width follows from the page and the columns.
  void CreateLabelReport(TDataSet* DataSet, const TStrings* Fields, const String& Title, bool HorizontalLines,
                         bool VerticalLines, bool BoxLines, TFont* DataFont, TFont* HeaderFont, double LabelWidth,
                         double LabelHeight, int Columns, double ColumnSpace, int Rows, double RowSpace,
                         double LeftMargin, double TopMargin, double RightMargin, double BottomMargin,
                         TQRPaperSize PaperSize, double PaperWidth, double PaperLength,
                         TPrinterOrientation Orientation);

  // The list layout's widest column table.
  static constexpr int MaxListColumns = 200;

protected:
  // The report's owner, which owns every created band and element.
  TComponent* ElementOwner() const;
  void NameElement(TComponent* Element, const String& Prefix);
  void NameBand(TQRCustomBand* Band, const String& Name);
  // The title band with the title, the page footer and the summary, each when asked for.
  void AddTitleFooterSummary(const String& Title, TFont* HeaderFont, bool TitleBand, bool PageFooter, bool Summary);
  void SetBandUnitsHeight(TQRCustomBand* Band, double Height);

private:
  TWeakRef<TComponent> FReport;
};

// Makes the designer's classes through its control factory and tells the designer of each new
// band and element (AfterReportComponentCreated).
class TQRDReportCreator : public TQuillreportCreator {
  QM_CLASS(TQRDReportCreator, TQuillreportCreator)
public:
  explicit TQRDReportCreator(TComponent* owner) : TQuillreportCreator(owner) {}

  TQRepDesigner* Designer() const;
  void SetDesigner(TQRepDesigner* d);

  void ComponentCreated(TControl* Control) override;
  // The name of the first field (in field order) whose display label is Text, else Text.
  String GetFieldName(TDataSet* DataSet, const String& Text) override;
  TQRLoopBand* CreateLoopBand() override;
  TQRCustomBand* CreateBand(TQRBandType BandType) override;
  TQRLabel* CreateLabel(TWinControl* Parent) override;
  TQRDBText* CreateDBText(TWinControl* Parent) override;
  TQRShape* CreateShape(TWinControl* Parent) override;

private:
  TWeakRef<TComponent> FDesigner;
};
