#pragma once
// A PDF 1.4 writer for documents whose pages show bitmaps (the export of previewed pages).

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/classes.h"

class TBitmap;

// Kept for stored settings; the writer draws no text.
class TPDFFont : public TPersistent {
  QM_CLASS(TPDFFont, TPersistent)
public:
  uint8_t Style = 4;
  int Size = 12;
};

class TPrintPDF1 : public TComponent {
  QM_CLASS(TPrintPDF1, TComponent)
public:
  explicit TPrintPDF1(TComponent* owner);
  ~TPrintPDF1() override;

  String FileName;
  String TITLE;
  int PageWidth = 612;
  int PageHeight = 792;
  int LineWidth = 1;
  String Author;
  String Creator;
  String Keywords;
  String Subject;
  String Producer;
  bool Compress = true;
  int PageNumber() const { return pageNumber_; }
  TPDFFont* Font() const { return font_; }

  void BeginDoc();
  // Places the bitmap at (X, Y) points, Y measured down from the top, scaled to fit the page
  // with its proportions kept. Pixels are taken as the bitmap stores them (blue, green, red).
  void DrawImage(int X, int Y, TBitmap* bitmap);
  // The same from rows of width x 3 bytes in blue-green-red order, top row first.
  void DrawImageRows(int X, int Y, int width, int height, const std::function<const uint8_t*(int row)>& rowBGR);
  // A grey picture from rows of width bytes, one a pixel: a third of the data of a colour one.
  void DrawGrayImageRows(int X, int Y, int width, int height, const std::function<const uint8_t*(int row)>& rowGray);
  // Invisible text over a text of the page image, so the document can be searched and its text
  // extracted as the page shows it: its baseline starts at (X, Y) points from the page's top
  // left and runs Width points, turned Angle degrees anticlockwise; its font is Size points.
  void TextOut(double X, double Y, double Width, double Size, double Angle, const String& text);
  void NewPage();
  // Writes the file; raises EInvalidOperation when no document was begun.
  void EndDoc();

private:
  void appendObject();
  void beginContent();
  void endContent();
  void writeLine(TMemoryStream& s, std::string_view line);
  void writeOut(std::string_view bytes);
  void drawImage(int X, int Y, int width, int height, int channels, const std::function<const uint8_t*(int row)>& rows);
  String literal(std::string_view text) const;
  void removeTempFiles();

  TPDFFont* font_;
  bool open_ = false;
  int pageNumber_ = 0;
  int objectCount_ = 0;
  int64_t offset_ = 0;
  int imageCount_ = 0;
  TMemoryStream doc_, obj_, content_;
  std::vector<int64_t> offsets_;
  std::vector<int> contents_;
  std::vector<String> tempFiles_;
  int64_t contentHeader_ = 0;
  std::FILE* out_ = nullptr;  // the document's file while EndDoc writes it
  std::unique_ptr<class TPDFImageWorkers> workers_;
};
