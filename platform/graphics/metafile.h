#pragma once
// Enhanced metafiles: real ".emf" records, written by TMetafileCanvas and played back onto any
// canvas; Windows metafiles (".wmf", placeable or plain) are read into enhanced records to be
// played. The bytes are kept exactly as recorded or loaded, so saving gives them back unchanged.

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

// Records drawing into a metafile. The metafile receives the records when the canvas is
// destroyed. Without a reference device the 96-dpi screen is the reference.
class TMetafileCanvas : public TCanvas {
  QM_CLASS(TMetafileCanvas, TCanvas)
public:
  TMetafileCanvas(TMetafile* metafile, TCanvas* referenceDevice);
  TMetafileCanvas(TMetafile* metafile, TCanvas* referenceDevice, const String& createdBy,
                  const String& description);
  ~TMetafileCanvas() override;

private:
  TMetafile* metafile_;
  String createdBy_;
  String description_;
};

// The texts the metafile draws, in record order, with their reference points (logical units).
struct TMetafileText {
  int X = 0;
  int Y = 0;
  String Text;
};
std::vector<TMetafileText> MetafileTexts(const TMetafile& mf);

// One line per record ("EMR_RECTANGLE 10,10,50,40"), for tests and diagnostics.
String DumpMetafile(const TMetafile& mf);
