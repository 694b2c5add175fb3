#pragma once
// The design-time bands: each engine band with the end user's print conditions (a switch, a
// Boolean expression, a page range with a step, not on the first or last page), a band number,
// a background picture for the design view and the user's print events, which run after the
// conditions. Sub-detail and group bands keep their siblings' order equal to their vertical
// order when the user drags them.

#include "report/runtime/designreport.h"
#include "report/engine/qrbands.h"

// What every design band adds; the classes below publish the parts that apply to them.
struct TDesignBandProps {
  virtual ~TDesignBandProps() = default;
  bool EditorEnabled = true;
  bool NotOnFirstPage = false;
  bool NotOnLastPage = false;
  uint16_t StartPageNum = 0;
  uint16_t EndPageNum = 0;
  uint16_t PageStep = 0;
  uint16_t BandNum = 0;
  int DesignBackgroundDX = 0;
  int DesignBackgroundDY = 0;
  // "Expression" (the group publishes it as "PrintExpression").
  String PrintCondition;
  bool CompMoverMoving = false;
  TQRBandBeforePrintEvent UserBeforePrint;
  TQRBandAfterPrintEvent UserAfterPrint;
  // The group's last print decision (read by the GROUPPRINTED function).
  bool LastPrintDecision = false;
  // The band itself when it is a design group (its print condition clears repeated values).
  class TQRDesignGroup* DesignGroup = nullptr;
  TBitmap* Background = nullptr;
};

// The design properties of a band, or nullptr for an engine band.
TDesignBandProps* DesignBandProps(TObject* band);

// Shared behaviour, written once for the six classes.
namespace designband {
void Init(TQRCustomBand* band, TDesignBandProps& p, bool hookBefore);
void Done(TDesignBandProps& p);
void BeforePrint(TQRCustomBand* band, TDesignBandProps& p, bool& PrintBand, bool userEvent);
void AfterPrint(TQRCustomBand* band, TDesignBandProps& p, bool BandPrinted);
bool AcceptsDrop(TObject* Source);
// A field dropped on the band: the designer of the band's report adds its element there.
void DropField(TQRCustomBand* band, TObject* Source, int X, int Y);
// Re-orders the siblings of the same class and master after a drag to a new top; returns
// whether it did anything.
bool Reorder(TQRCustomBand* band, TComponent* master, int newTop);
}  // namespace designband

#define QRD_BAND_COMMON(Name)                                                       \
public:                                                                             \
  explicit Name(TComponent* owner);                                                 \
  ~Name() override;                                                                 \
  TBitmap* DesignBackground() const { return Background; }                    \
  void SetDesignBackground(TBitmap* v);                                             \
  virtual void FieldDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept) { \
    Accept = designband::AcceptsDrop(Source);                                       \
  }                                                                                 \
  virtual void FieldDragDrop(TObject* Sender, TObject* Source, int X, int Y) {      \
    designband::DropField(this, Source, X, Y);                                      \
  }                                                                                 \
                                                                                    \
protected:                                                                          \
  void Paint() override;                                                            \
                                                                                    \
public:

class TQRDesignBand : public TQRBand, public TDesignBandProps {
  QM_CLASS(TQRDesignBand, TQRBand)
  QRD_BAND_COMMON(TQRDesignBand)
};

class TQRDesignLoopband : public TQRLoopBand, public TDesignBandProps {
  QM_CLASS(TQRDesignLoopband, TQRLoopBand)
  QRD_BAND_COMMON(TQRDesignLoopband)
};

class TQRDesignStringsband : public TQRStringsBand, public TDesignBandProps {
  QM_CLASS(TQRDesignStringsband, TQRStringsBand)
  QRD_BAND_COMMON(TQRDesignStringsband)
};

class TQRDesignSubdetail : public TQRSubDetail, public TDesignBandProps {
  QM_CLASS(TQRDesignSubdetail, TQRSubDetail)
  QRD_BAND_COMMON(TQRDesignSubdetail)
  void SetBounds(int l, int t, int w, int h) override;
};

class TQRDesignChildBand : public TQREChildBand, public TDesignBandProps {
  QM_CLASS(TQRDesignChildBand, TQREChildBand)
  QRD_BAND_COMMON(TQRDesignChildBand)
  void DoBeforePrint(TQRCustomBand* Sender, bool& PrintBand) override;
};

class TQRDesignGroup : public TQRGroup, public TDesignBandProps {
  QM_CLASS(TQRDesignGroup, TQRGroup)
  QRD_BAND_COMMON(TQRDesignGroup)
  void SetBounds(int l, int t, int w, int h) override;
};

#undef QRD_BAND_COMMON
