#pragma once
// The printable text controls: a label that breaks its text into lines and stretches its band
// across pages, the memo, and the controls that choose their text at print time (data field,
// expression, calculated field, system data).

#include <climits>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "platform/core/weakref.h"
#include "report/engine/qrexpr.h"
#include "report/engine/qrprintable.h"

class TDataSet;
class TField;
class TQRBand;
class TDataSource;

using TQRLabelOnPrintEvent = TEvent<TObject*, String&>;

class TQRCustomLabel : public TQRPrintable {
  QM_CLASS(TQRCustomLabel, TQRPrintable)
public:
  explicit TQRCustomLabel(TComponent* owner);
  ~TQRCustomLabel() override;

  virtual bool GetCaptionBased() const { return CaptionBased; }
  // Formats FormattedLines from the caption or Lines; widens the control with AutoSize.
  // Lines are formatted as far as they are asked for (the box on the design surface, the page
  // of a run), so a text of megabytes costs what is seen of it; auto-size formats them all.
  // Formatting is kept while the text, font, width and settings are as they were, so painting
  // or printing the same text again formats nothing.
  virtual void FormatLines();
  // Whether the alignment mirrors (right-to-left mode) and the text reads right to left.
  virtual bool UseRightToLeftAlignment() const { return BiDiMode == bdRightToLeft; }
  bool UseRightToLeftReading() const { return BiDiMode != bdLeftToRight; }

  // The Caption writer: stores, refreshes the print copy, formats and repaints.
  String GetText() const override { return text_; }
  // The caption where it is kept (GetText's copy of one of megabytes costs its length).
  const String& CaptionRef() const { return text_; }
  void SetText(const String& s) override;
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  // Stores the switch without formatting again (the label editor's way).
  void SetAutoSizeQuiet(bool v) {
    FAutoSize = v;
    SafeRepaint();
  }
  bool AutoStretch() const { return FAutoStretch; }
  void SetAutoStretch(bool v);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v);
  TStrings* Lines() const { return FLines; }
  void SetLines(TStrings* v);
  // Every formatted line.
  TStrings* FormattedLines();

  // Prints the formatted lines from CurrentLine on in the given place (native units).
  void PrintToCanvas(TCanvas* canvas, bool mayStretch, double left, double top, double width, double height,
                     double lineHeight);

  void BeforePrint() override;
  void Print(int ofsX, int ofsY) override;
  void SetAlignment(TAlignment value) override;
  void AfterPrint() override;
  void SetName(const String& name) override;
  void SetParent(TWinControl* p) override;
  void Loaded() override;
  void DefineProperties(TFiler* filer) override;

  bool CaptionBased = true;
  // The run fills this control's text in at its end (its report keeps the list).
  bool Deferring = false;
  // The next formatted line to print.
  int CurrentLine() const { return printRun().Position; }
  // The text a print shows (the caption, or what the print chose); a change of it is counted,
  // so kept formatting is known current without comparing a text of megabytes.
  const String& PrintCaption() const { return printCaption_; }
  void SetPrintCaption(String s) {
    if (s == printCaption_) return;
    printCaption_ = std::move(s);
    ++captionChanges_;
  }
  // The point size read from the stream ("FontSize"), 0 when none was read.
  int FontSize = 0;
  bool AutoSizing = false;
  TQRLabelOnPrintEvent OnPrint;
  // Measures a text's width in pixels in place of the report (tests inject a fixed width).
  std::function<int(const String&)> MeasureWidth;

protected:
  void Paint() override;
  void FontChanged() override;
  void PaintToCanvas(TCanvas* canvas, const TRect& r, int lineHeight);
  // The control's pixel bounds, read from its size so that a run off the UI thread sees them.
  int pixelLeft() const;
  int pixelTop() const;
  int pixelWidth() const;
  int pixelHeight() const;
  struct PixelBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
  };
  // All four at once; a run reads the same lengths for every print (a design element's are put
  // back after each), so the last conversion is kept.
  PixelBounds pixelBounds();
  // The bounds now are passed in: they cost a conversion each to read.
  void setPixelBounds(int left, int width, int height, const PixelBounds& now);
  void setCaptionOnly(const String& s) {
    text_ = s;
    SetPrintCaption(s);
  }
  // Whether a print may change the text before it is formatted (OnPrint here), and the change.
  virtual bool RewritesPrintText() const { return OnPrint.Assigned(); }
  virtual void RewritePrintText(String& value) { OnPrint(this, value); }

private:
  // A width past atMost may come back as any width past it: a long line stops being measured there.
  int measure(const String& s, int64_t atMost = INT_MAX);
  int measureText(std::string_view s, int64_t atMost);
  int measurePieces(std::string_view s, int64_t atMost);
  int measureShort(const String& s);
  // Sizes the control to its formatted lines (auto-size, the one-line height).
  void sizeToLines();
  int oneLineHeight();
  // What the formatted lines were made from.
  enum class Source : uint8_t { None, Caption, Lines };
  struct FormatKey {
    Source source = Source::None;
    bool autoSize = false, wordWrap = false, measurer = false;
    int width = 0, zoom = 0;
    uint64_t font = 0, linesChanged = 0, captionChanges = 0;
    const void* report = nullptr;
    bool operator==(const FormatKey&) const = default;
  };
  FormatKey formatKey();
  // Whether the lines formatted so far are those the text and settings give now.
  bool formattingCurrent(const FormatKey& k);
  // Keeps the formatting when it is current, else starts it afresh.
  void ensureFormatting();
  void resetFormatting(const FormatKey& k);
  // Lines changed since they were formatted: their lines were read in place, so they go.
  bool linesChangedUnderneath() const {
    return keyValid_ && key_.source == Source::Lines && FLines->ChangeCount() != key_.linesChanged;
  }
  bool formatUntil(int lines);
  bool formatSource(std::string_view src, int lines);
  bool hasLine(int n);
  void addWord(String w);
  bool wordFits(const String& w, int width);
  int wordWidth(const String& w);
  void startLine(String w);
  size_t fittingPrefix(const String& w, int width, bool strict);
  bool canPrint();
  void printLine(int n);
  bool printOneLine(TCanvas* canvas, TQRPrinter* p, double left, double top, double width, double height,
                    double lineHeight, TQRPrintableRun& run);
  void takeFont(TCanvas* c);

  String printCaption_;
  uint64_t captionChanges_ = 0;
  bool FAutoSize = true;
  bool FAutoStretch = false;
  bool FWordWrap = true;
  TStringList* FLines = nullptr;
  // The formatted lines from first on (a stretching run lets the printed ones go, so a paragraph
  // of megabytes keeps a page of lines). A line that is a whole paragraph refers to its text
  // where it is (an entry of Lines, the caption's copy) instead of copying it. Entries past the
  // count keep their storage for the next formatting.
  struct LineList {
    struct Line {
      String own;
      const char* at = nullptr;
      size_t size = 0;
      bool refers = false;
      std::string_view text() const { return refers ? std::string_view(at, size) : std::string_view(own); }
    };
    std::vector<Line> items;
    int first = 0, count = 0;
    void clear();
    // A copy of s, or with refer s itself, which then stays as it is while the line is kept.
    Line& add(std::string_view s, bool refer = false);
    void setOne(std::string_view s, bool refer);
    void dropBefore(int n);
    const Line& line(int i) const { return items[size_t(i - first)]; }
    std::string_view operator[](int i) const { return line(i).text(); }
  } lines_;
  // A copy of the lines for FormattedLines.
  TStrings* FFormattedLines = nullptr;
  // Where formatting stands: the caption's copy or the entry of Lines (read in place), the
  // position in it, and whether a paragraph is half done (and where it ends); more is false once
  // the source is used up.
  struct FormatCursor {
    bool more = false, caption = false, asIs = false, inParagraph = false;
    int index = 0;
    size_t at = 0, end = 0;
  } cursor_;
  // The caption the lines were formatted from (they may refer to it).
  String captionText_;
  // Whether s is captionText_ whole, where it lies (a line referring to the caption's one line).
  bool isCaptionCopy(std::string_view s) const {
    return s.data() == captionText_.data() && s.size() == captionText_.size();
  }
  FormatKey key_;
  bool keyValid_ = false;
  // The widest formatted line's width once every line is measured, else -1.
  int widest_ = -1;
  // Line being built and whether its paragraph is finished; a paragraph taken whole.
  String line_, whole_;
  bool paragraphDone_ = false;
  int lineWidth_ = 0, linePieces_ = 0, wrapWidth_ = 0;
  std::unordered_map<String, int> wordWidths_;

  // State of one PrintToCanvas call.
  struct PrintState {
    TCanvas* Canvas = nullptr;
    bool MayStretch = false;
    double Left = 0, Top = 0, Width = 0, Height = 0, LineHeight = 0;
    double X = 0, Y = 0, Bottom = 0, Expansion = 0;
    bool HasExpanded = false;
    int Printed = 0;
    unsigned Options = 0;
    TAlignment Align = taLeftJustify;
    bool Clipped = false;
  } ps_;
  // A text height measured once per font and scale: every control prints many times.
  struct HeightCache {
    String name;
    uint64_t stamp = 0;
    int height = 0, ppi = 0;
    uint32_t style = 0;
    double scale = 0;
    const void* device = nullptr;
    bool valid = false;
    double value = 0;
    template <class F> double get(const TFont* f, int ppi, double scale, const void* device, F&& measure);
  };
  // The line height on the page canvas (tenths of a millimetre) and the one-line height of the
  // report's measure (pixels).
  double pageLineHeight(TCanvas* c, TQRPrinter* p);
  HeightCache pageLine_, oneLine_;
  struct PixelCache {
    TQRPrintableSize::TLengths from{};
    int ppi = 0, zoom = 0;
    bool valid = false;
    PixelBounds px;
  } pixelCache_;
  struct {
    uint64_t own = 0, canvas = 0;
  } fontMatch_;
  // The text printOneLine measured last and its width, with what the width depends on.
  struct LastMeasure {
    String text;
    uint64_t font = 0;
    int zoom = 0, width = 0;
    const void* report = nullptr;
    bool valid = false;
  } lastMeasure_;
};

class TQRLabel : public TQRCustomLabel {
  QM_CLASS(TQRLabel, TQRCustomLabel)
public:
  explicit TQRLabel(TComponent* owner);
  TQRPrintableEditorFactory GetEditorClass() override;
};

class TQRMemo : public TQRCustomLabel {
  QM_CLASS(TQRMemo, TQRCustomLabel)
public:
  explicit TQRMemo(TComponent* owner);
  bool GetCaptionBased() const override { return false; }
  void Print(int ofsX, int ofsY) override;

protected:
  void Paint() override;
};

// A dataset field, its text chosen by the field's class and Mask.
class TQRDBText : public TQRCustomLabel {
  QM_CLASS(TQRDBText, TQRCustomLabel)
public:
  explicit TQRDBText(TComponent* owner);
  bool GetCaptionBased() const override { return !IsMemo; }
  bool UseRightToLeftAlignment() const override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* v);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& v);
  const String& Mask() const { return FMask; }
  void SetMask(const String& v) { FMask = v; }

  void BeforePrint() override;
  void Print(int ofsX, int ofsY) override;
  void AfterPrint() override;
  void Notification(TComponent* c, TOperation op) override;

  // The text Print gives the current record (empty without a usable field).
  String FieldText();

  bool FieldOK = false;
  int FieldNo = -1;
  bool IsMemo = false;

private:
  // The live field of the open dataset, found again by name when the dataset's fields changed.
  TField* liveField();
  enum class FieldKind : uint8_t { Blob, String, Integer, Float, DateTime, Other };
  String fieldText(TField* f, FieldKind kind);
  FieldKind kindOf(TField* f);
  TDataSet* FDataSet = nullptr;
  String FDataField;
  String FMask;
  TClass kindClass_ = nullptr;
  FieldKind kind_ = FieldKind::Other;
  TNumberMask numberMask_;
};

class TQRExpr : public TQRCustomLabel {
  QM_CLASS(TQRExpr, TQRCustomLabel)
public:
  explicit TQRExpr(TComponent* owner);
  ~TQRExpr() override;

  const String& Expression() const { return FExpression; }
  void SetExpression(const String& v);
  const String& Mask() const { return FMask; }
  void SetMask(const String& v);
  TComponent* Master() const { return FMaster; }
  void SetMaster(TComponent* v);
  bool ResetAfterPrint = false;

  void BeforePrint() override;
  void Print(int ofsX, int ofsY) override;
  void AfterPrint() override;
  void ReportNotify(TObject* sender, int code) override;

  TQREvResult GetValue();
  void Reset();
  // The value as the control prints it.
  String ValueText();
  TQREvaluator* Evaluator() const { return FEvaluator; }

private:
  TQREvaluator* FEvaluator = nullptr;
  String FExpression;
  String FMask;
  TWeakRef<TComponent> FMaster;
};

enum TQRCalcOperation : uint8_t { qrcSum, qrcCount, qrcMax, qrcMin, qrcAverage };
const TEnumInfo& QRCalcOperationEnum();

class TQRDBCalc : public TQRExpr {
  QM_CLASS(TQRDBCalc, TQRExpr)
public:
  explicit TQRDBCalc(TComponent* owner);
  const String& DataField() const { return FDataField; }
  void SetDataField(const String& v);
  TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(TDataSource* v);
  TQRCalcOperation Operation() const { return FOperation; }
  void SetOperation(TQRCalcOperation v);
  TQRBand* ResetBand() const { return FResetBand; }
  void SetResetBand(TQRBand* v);

private:
  String FDataField;
  TWeakRef<TDataSource> FDataSource;
  TQRCalcOperation FOperation = qrcSum;
  TWeakRef<TQRBand> FResetBand;
};

enum TQRSysDataType : uint8_t {
  qrsTime, qrsDate, qrsDateTime, qrsPageNumber, qrsReportTitle, qrsDetailCount, qrsDetailNo
};
const TEnumInfo& QRSysDataTypeEnum();

class TQRSysData : public TQRCustomLabel {
  QM_CLASS(TQRSysData, TQRCustomLabel)
public:
  explicit TQRSysData(TComponent* owner);
  TQRSysDataType Data() const { return FData; }
  void SetData(TQRSysDataType v);
  // The prefix, published as "Text".
  const String& TextPrefix() const { return FText; }
  void SetTextPrefix(const String& v);
  void Print(int ofsX, int ofsY) override;
  void AfterPrint() override;
  // The value after the prefix for the report's current state.
  String DataText();

private:
  void setDesignCaption();
  TQRSysDataType FData = qrsTime;
  String FText;
};
