#include "platform/forms/clipbrd.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "platform/forms/forms_p.h"

namespace {
QString mimeOf(uint16_t fmt) {
  if (fmt == CF_TEXT) return "text/plain";
  String name = GetClipboardFormatName(fmt);
  if (name.empty()) name = "cf" + IntToStr(fmt);
  return "application/x-quillmere-" + ToQ(name).toLower().replace(' ', '-');
}

QClipboard* qclip() {
  EnsureQtApplication();
  return QGuiApplication::clipboard();
}

// A copy of what is on the clipboard now, to change and put back.
QMimeData* copyOfCurrent() {
  auto* m = new QMimeData();
  if (const QMimeData* cur = qclip()->mimeData())
    for (const QString& f : cur->formats()) m->setData(f, cur->data(f));
  return m;
}
}  // namespace

String TClipboard::AsText() const { return FromQ(qclip()->text()); }

void TClipboard::SetAsText(const String& text) {
  // Text ends at its first zero byte, as the platform's text format does.
  String s = text.substr(0, text.find('\0'));
  if (s.empty()) {
    Clear();
    return;
  }
  auto* m = new QMimeData();
  m->setText(ToQ(s));
  qclip()->setMimeData(m);
}

bool TClipboard::HasFormat(uint16_t fmt) const {
  const QMimeData* m = qclip()->mimeData();
  if (!m) return false;
  if (fmt == CF_TEXT) return m->hasText() && !m->text().isEmpty();
  if (fmt == CF_BITMAP || fmt == CF_DIB) return m->hasImage() || m->hasFormat(mimeOf(fmt));
  return m->hasFormat(mimeOf(fmt));
}

bool TClipboard::HasPicture() const {
  const QMimeData* m = qclip()->mimeData();
  if (!m) return false;
  for (uint16_t fmt : {uint16_t(CF_BITMAP), uint16_t(CF_ENHMETAFILE), uint16_t(CF_DIB)})
    if (m->hasFormat(mimeOf(fmt))) return true;
  for (uint16_t id = 0xC000; id < 0xC100; ++id) {
    if (GetClipboardFormatName(id).empty()) break;
    if (TPicture::SupportsClipboardFormat(id) && m->hasFormat(mimeOf(id))) return true;
  }
  return false;
}

void TClipboard::Clear() { qclip()->clear(); }

String TClipboard::GetFormatData(uint16_t fmt) const {
  const QMimeData* m = qclip()->mimeData();
  if (!m) return "";
  if (fmt == CF_TEXT) return FromQ(m->text());
  QByteArray b = m->data(mimeOf(fmt));
  return String(b.constData(), size_t(b.size()));
}

void TClipboard::SetFormatData(uint16_t fmt, const String& bytes) {
  QMimeData* m = copyOfCurrent();
  m->setData(mimeOf(fmt), QByteArray(bytes.data(), qsizetype(bytes.size())));
  qclip()->setMimeData(m);
}

void TClipboard::Assign(TPersistent* src) {
  TPicture pic;
  if (auto* p = DynamicAs<TPicture>(src)) pic.Assign(p);
  else if (auto* g = DynamicAs<TGraphic>(src)) pic.SetGraphic(g);
  else throw EConvertError(Format("Cannot assign a %s to a %s", {src ? src->ClassName() : String("nil"), String("TClipboard")}));
  uint16_t fmt = 0;
  String data;
  pic.SaveToClipboardFormat(fmt, data);
  auto* m = new QMimeData();
  m->setData(mimeOf(fmt), QByteArray(data.data(), qsizetype(data.size())));
  qclip()->setMimeData(m);
}

void TClipboard::AssignTo(TPicture* dest) const {
  const QMimeData* m = qclip()->mimeData();
  if (!m) throw EInvalidGraphic("The clipboard holds no picture");
  for (uint16_t fmt : {uint16_t(CF_BITMAP), uint16_t(CF_ENHMETAFILE), uint16_t(CF_DIB)}) {
    if (m->hasFormat(mimeOf(fmt))) {
      dest->LoadFromClipboardFormat(fmt, GetFormatData(fmt));
      return;
    }
  }
  for (const QString& f : m->formats()) {
    if (!f.startsWith("application/x-quillmere-")) continue;
    for (uint16_t id = 0xC000; id < 0xC100; ++id) {
      if (GetClipboardFormatName(id).empty()) break;
      if (mimeOf(id) == f && TPicture::SupportsClipboardFormat(id)) {
        dest->LoadFromClipboardFormat(id, GetFormatData(id));
        return;
      }
    }
  }
  throw EInvalidGraphic("The clipboard holds no picture");
}

TClipboard* Clipboard() {
  static TClipboard c;
  return &c;
}
