#pragma once
// Icons beside the GIF picture: the icon clipboard format, a streamable list of icons, and the
// reader of animated cursor files (RIFF "ACON"), whose frames go to a GIF, an icon list, an
// icon or a bitmap strip.

#include <vector>

#include "platform/graphics/graphics.h"

// The clipboard format that carries icons (an icon file's bytes).
uint16_t CF_QXICON();

class TIconList : public TPersistent {
  QM_CLASS(TIconList, TPersistent)
public:
  TIconList();
  ~TIconList() override;
  void Assign(TPersistent* src) override;
  // The raw-byte property "Icons": a 32-bit count, then per icon a 32-bit byte count and the
  // icon file (0 and nothing for an absent or empty icon).
  void DefineProperties(TFiler* filer) override;

  void BeginUpdate() { ++updates_; }
  void EndUpdate();
  // Runs f inside BeginUpdate and EndUpdate; the update ends whatever f does.
  template <class F>
  void Updating(F&& f) {
    BeginUpdate();
    try {
      f();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  virtual void Changed();
  // nullptr for an absent icon.
  virtual TIcon* Get(int index) const;
  virtual int Count() const { return int(icons_.size()); }
  virtual void Put(int index, TIcon* icon);
  virtual int Add(TIcon* icon);
  virtual int AddResource(const String& name);
  virtual void Clear();
  virtual void Delete(int index);
  virtual void Exchange(int a, int b);
  virtual int IndexOf(TIcon* icon) const;
  virtual void Insert(int index, TIcon* icon);
  virtual void InsertResource(int index, const String& name);
  virtual void LoadFromStream(TStream& s);
  virtual void Move(int from, int to);
  virtual void SaveToStream(TStream& s);

  TNotifyEvent OnChange;

private:
  TIcon* adopt(TIcon* icon);
  void check(int index, int limit) const;
  std::vector<TIcon*> icons_;
  int updates_ = 0;
};

// The header of an animated cursor ("anih"): nine 32-bit fields.
struct TAniHeader {
  uint32_t HeaderSize = 0;
  uint32_t Frames = 0;
  uint32_t Steps = 0;
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint32_t BitCount = 0;
  uint32_t Planes = 0;
  uint32_t DisplayRate = 0;  // jiffies of 1/60 s
  uint32_t Flags = 0;        // bit 0: the frames are icon resources
};

struct TAniTag {
  char Id[4] = {0, 0, 0, 0};
  uint32_t Size = 0;
};

// One step of the animation: its icon, hot spot and display rate.
class TIconFrame : public TPersistent {
  QM_CLASS(TIconFrame, TPersistent)
public:
  TIconFrame();
  ~TIconFrame() override;
  void Assign(TPersistent* src) override;
  TIcon* Icon() const { return icon_; }
  bool HasIcon() const { return hasIcon_; }
  bool IsIcon = false;  // the resource was an icon (not a cursor)
  TAniTag Tag;
  TPoint HotSpot;
  uint32_t Rate = 0;  // jiffies
  int Sequence = 0;

private:
  friend class TAnimatedCursorImage;
  TIcon* icon_;
  bool hasIcon_ = false;
};

class TAnimatedCursorImage : public TPersistent {
  QM_CLASS(TAnimatedCursorImage, TPersistent)
public:
  TAnimatedCursorImage();
  ~TAnimatedCursorImage() override;
  void Assign(TPersistent* src) override;

  // Reads everything from the position to the end; EReadError "Stream read error" for data
  // that is not an animated cursor with frames.
  virtual void LoadFromStream(TStream& s);
  // Writing animated cursors is not implemented (the notice, then a silent abort).
  virtual void SaveToStream(TStream& s);
  virtual void LoadFromFile(std::string_view path);
  void Clear();

  int Count() const { return int(frames_.size()); }
  TIcon* Icons(int i) const { return Frames(i)->Icon(); }
  TIconFrame* Frames(int i) const;
  const TAniHeader& Header() const { return header_; }
  const String& Title() const { return title_; }
  const String& Author() const { return author_; }
  uint16_t OriginalColors() const { return colors_; }

  // A strip of every icon side by side (or one above the other), on brush, reduced to
  // Max(OriginalColors, 16) colours when asked. The caller owns it; nullptr without frames.
  TBitmap* MakeStrip(bool vertical, bool reduce, TColor brush) const;

protected:
  void AssignTo(TPersistent* dest) override;

private:
  void parse(const uint8_t* data, size_t size);
  TAniHeader header_;
  String title_;
  String author_;
  std::vector<TIconFrame*> frames_;
  uint16_t colors_ = 0;
};
