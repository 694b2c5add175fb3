#pragma once
// Mailing-label formats: the ".QLF" collection files beside the program (first line the
// collection's name, then one format a line: ten fields each ended by ";", lengths in centimetres
// with "," as the only decimal separator), the parse of one format line, the margins and spaces
// a chosen format gives, and the small preview of a label sheet.

#include <functional>
#include <vector>

#include "platform/core/classes.h"
#include "report/engine/qrpage.h"

class TCanvas;

struct LabelFormatRec {
  String Name;
  double TopMargin = 0;
  double LeftMargin = 0;
  double LabelWidth = 0;
  double LabelHeight = 0;
  int Columns = 0;
  int Rows = 0;
  double VerticalPitch = 0;
  double HorizontalPitch = 0;
  TQRPaperSize PaperSize = TQRPaperSize::Default;
  uint8_t Orientation = 0;  // 0 portrait, 1 landscape
  double PaperWidth = 0;
  double PaperLength = 0;
};

// Millimetres to the report's units.
using TMillimetresToUnits = std::function<double(double)>;

// What a label file may give: lengths from 0 to a page's largest (100 m), and the columns and
// rows the expert's counters hold.
constexpr double LabelFormatMaxCm = 10000;
constexpr int LabelFormatMaxCount = 100;

// True when every field converted; otherwise false with Rec partly filled. Rec is cleared first.
// A value beyond the range above refuses the line too, and Refusal (when given) says which and
// why; it stays empty for a line that does not parse. The "," separator is read locally; no
// process-wide setting changes.
bool ParseLabelFormat(const String& Line, const TMillimetresToUnits& ToUnits, LabelFormatRec& Rec,
                      String* Refusal = nullptr);

// One collection file: its first line as shown and the file's name (without folder).
struct TLabelFormatCollection {
  String Title;
  String FileName;
};
// The ".QLF" files of Folder (ignoring case of the extension), sorted by title ignoring case. A
// file that cannot be read is left out and the listing goes on.
std::vector<TLabelFormatCollection> ListLabelFormatFiles(const String& Folder);
// The format lines of a collection file (its lines without the first); an empty or unreadable
// file gives none (false when it cannot be read).
bool ReadLabelFormatLines(const String& Path, TStrings* Lines);
// "Name (W x H)", each length cut to two decimals and written shortest with the locale's separator.
String LabelFormatEntry(const LabelFormatRec& Rec);
// The shortest general text of a number with the locale's decimal separator.
String FormatLabelNumber(double Value);
// A length field read leniently: empty, a lone "." or "-", or text that is no number give 0;
// "," and "." both count as the decimal separator.
double ReadLenientLength(const String& Text);

// What a format puts in the expert's fields, sheet extents in the report's units (landscape
// already exchanged).
struct TLabelFormatFields {
  double TopMargin, LeftMargin, BottomMargin, RightMargin;
  double LabelWidth, LabelHeight;
  int Columns, Rows;
  double ColumnSpace, RowSpace;
};
TLabelFormatFields LabelFormatFields(const LabelFormatRec& Rec, double SheetWidth, double SheetLength);

// The preview of a sheet in an image of ImageWidth x ImageHeight pixels. Paper extents and
// lengths are screen pixels at 100 % (before the preview's scale).
struct TLabelPreviewSheet {
  int ImageWidth = 0, ImageHeight = 0;
  int PaperWidth = 0, PaperLength = 0;
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
  double LabelWidth = 0, LabelHeight = 0, ColumnSpace = 0, RowSpace = 0;
  int Columns = 0, Rows = 0;
};
// A paper without extent draws the background only.
void DrawLabelPreview(TCanvas* Canvas, const TLabelPreviewSheet& Sheet);
