#pragma once
// Enhanced metafiles: real ".emf" records, written by TMetafileCanvas and played back onto any
// canvas; Windows metafiles (".wmf", placeable or plain) are read into enhanced records to be
// played. The bytes are kept exactly as recorded or loaded, so saving gives them back unchanged.

#include <memory>
#include <vector>

#include "platform/graphics/graphics.h"

class TMetafile : public TGraphic {
  QM_CLASS(TMetafile, TGraphic)
public:
  TMetafile();
  ~TMetafile() override;
  void Assign(TPersistent* src) override;

  bool Empty() const override;
  // Pixels at the screen's resolution, from the header's frame.
  int Width() const override;
  int Height() const override;
  void SetWidth(int w) override;
  void SetHeight(int h) override;
  // The frame in 0.01 mm.
  int MMWidth() const;
  int MMHeight() const;
  void SetMMWidth(int v);
  void SetMMHeight(int v);
  // False after a Windows metafile was loaded, which is then saved as it came; set, it saves the
  // enhanced metafile it was read into. Only enhanced metafiles are recorded.
  bool Enhanced() const { return enhanced_; }
  void SetEnhanced(bool v) { enhanced_ = v; }
  // The description's two strings (creator, title) from the header.
  String CreatedBy() const;
  String Description() const;
  void Clear();

  // Reads exactly the byte count the header gives (pages may lie back to back in one stream).
  // Anything but a well-formed enhanced or Windows metafile raises EInvalidGraphic.
  void LoadFromStream(TStream& s) override;
  void SaveToStream(TStream& s) override;
  void LoadFromClipboardFormat(uint16_t fmt, const String& data) override;
  void SaveToClipboardFormat(uint16_t& fmt, String& data) override;
  bool Equals(TGraphic* other) override;

  // Plays the records scaled from the frame onto r.
  void Draw(TCanvas* canvas, const TRect& r) override;

  // The metafile's bytes as loaded or recorded ("" when empty).
  const String& Bytes() const { return bytes_; }
  // The enhanced records that are drawn: Bytes(), or what a Windows metafile was read into.
  const String& EnhancedBytes() const;
  // Takes finished bytes (checks them like LoadFromStream).
  void SetBytes(String bytes);

  // Record count, handle count and bounds from the header.
  int RecordCount() const;
  TRect Bounds() const;

  void ReadData(TStream& s) override;
  void WriteData(TStream& s) override;

private:
  struct HeaderCache;
  static std::shared_ptr<HeaderCache> parse(const String& bytes);
  const HeaderCache& header() const;
  void makeEnhanced();
  String bytes_;
  std::shared_ptr<HeaderCache> header_;  // parsed from bytes_ once
  bool windows_ = false;  // bytes_ hold a Windows metafile
  bool enhanced_ = true;
  int mmWidth_ = 0;   // set size for a metafile about to be recorded
  int mmHeight_ = 0;
  friend class TMetafileCanvas;
};

class TMetafileHole;
using TMetafileHoles = std::vector<std::shared_ptr<TMetafileHole>>;

// Records drawing into a metafile. The metafile receives the records when the canvas is
// destroyed. Without a reference device the 96-dpi screen is the reference.
class TMetafileCanvas : public TCanvas {
  QM_CLASS(TMetafileCanvas, TCanvas)
public:
  TMetafileCanvas(TMetafile* metafile, TCanvas* referenceDevice);
  TMetafileCanvas(TMetafile* metafile, TCanvas* referenceDevice, const String& createdBy,
                  const String& description);
  ~TMetafileCanvas() override;

  // A stretch of drawing whose content is known only later (a page total). The records between
  // BeginHole and EndHole keep only their object and state records (so the records after them
  // read as before); what they drew is left out until the hole is filled (FillMetafileHoles).
  void BeginHole();
  std::shared_ptr<TMetafileHole> EndHole();
  // The holes of this metafile so far; their places hold once the canvas has finished it.
  const TMetafileHoles& Holes() const { return holes_; }

private:
  TMetafile* metafile_;
  String createdBy_;
  String description_;
  TMetafileHoles holes_;
};

// A hole of a recorded metafile: where it is, and the drawing state at its start and end.
class TMetafileHole {
public:
  TMetafileHole();
  ~TMetafileHole();
  TMetafileHole(const TMetafileHole&) = delete;
  TMetafileHole& operator=(const TMetafileHole&) = delete;
  // A canvas that draws as the metafile's canvas stood at the start of the hole.
  std::unique_ptr<TCanvas> NewFillCanvas() const;
  // Takes what canvas (from NewFillCanvas) drew as the hole's content. False, and nothing
  // taken, when it ended in another drawing state than the recording did after the hole: the
  // records after the hole would then read differently.
  bool Fill(TCanvas* canvas);
  bool Filled() const;
  // The state needed only until the hole is filled is dropped (many pages hold a hole).
  void Settle();

  struct Impl;
  std::unique_ptr<Impl> impl;
};

// The metafile bytes with the filled holes drawn in (in the bytes' order); a hole not filled
// stays left out.
String FillMetafileHoles(const String& bytes, const TMetafileHoles& holes);

// The texts the metafile draws, in record order, with their reference points (logical units).
struct TMetafileText {
  int X = 0;
  int Y = 0;
  String Text;
};
std::vector<TMetafileText> MetafileTexts(const TMetafile& mf);

// A text as drawing the metafile into a rectangle draws it, in that rectangle's pixels: where its
// baseline starts, its advance along the baseline, its font's ascent and height, and its angle
// in tenths of a degree anticlockwise.
struct TDrawnText {
  String Text;
  double X = 0, Y = 0;
  int Width = 0, Ascent = 0, Height = 0, Angle = 0;
};
// The texts drawing the metafile into r draws, in drawing order, measured as a bitmap draws them.
std::vector<TDrawnText> DrawnTexts(TMetafile& mf, const TRect& r);

// One line per record ("EMR_RECTANGLE 10,10,50,40"), for tests and diagnostics.
String DumpMetafile(const TMetafile& mf);
