#include "app/pdfwriter.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <zlib.h>

#include "platform/graphics/graphics.h"

namespace {

const char* const kDefaultAuthor = "Quillmere Creator";

const char* const kFonts[14] = {"Helvetica",     "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
                                "Courier",       "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
                                "Times-Roman",   "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
                                "Symbol",        "ZapfDingbats"};

// Deflate at the default level. Page images take the run-length strategy: a page is mostly
// long runs of one colour, which it finds at a fraction of the time of a full match search.
String deflate(std::string_view data, int strategy = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, strategy) != Z_OK) throw EStreamError("Compression error");
  String out(deflateBound(&z, uLong(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  int rc = ::deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw EStreamError("Compression error");
  return out;
}

String pad2(int v) { return v < 10 ? "0" + IntToStr(v) : IntToStr(v); }

// A number with at most the given decimals, trailing zeros dropped, and always a point (the
// user's locale has no say in a file format).
String number(double v, int decimals = 2) {
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  int64_t units = std::llround(std::clamp(v, -1e12, 1e12) * double(scale));
  String out = units < 0 ? "-" : "";
  uint64_t u = units < 0 ? uint64_t(-units) : uint64_t(units);
  out += IntToStr(int64_t(u / uint64_t(scale)));
  String frac = IntToStr(int64_t(u % uint64_t(scale)));
  frac = String(size_t(decimals) - std::min(frac.size(), size_t(decimals)), '0') + frac;
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  if (!frac.empty()) out += "." + frac;
  return out;
}

}  // namespace

// A few threads that compress and stage page images while the caller draws the next pages. At
// most a few images wait, so memory does not grow with the page count. The first failure is
// raised again by the next Add or by Finish.
class TPDFImageWorkers {
public:
  TPDFImageWorkers() {
    unsigned n = std::max(1u, std::min(3u, std::thread::hardware_concurrency()));
    for (unsigned k = 0; k < n; ++k) threads_.emplace_back([this] { loop(); });
  }
  ~TPDFImageWorkers() {
    {
      std::lock_guard<std::mutex> l(m_);
      stop_ = true;
      jobs_.clear();
    }
    work_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  void Add(std::function<void()> job) {
    std::unique_lock<std::mutex> l(m_);
    done_.wait(l, [&] { return jobs_.size() < threads_.size() || error_; });
    rethrow();
    jobs_.push_back(std::move(job));
    work_.notify_one();
  }
  void Finish() {
    std::unique_lock<std::mutex> l(m_);
    done_.wait(l, [&] { return (jobs_.empty() && running_ == 0) || error_; });
    rethrow();
  }

private:
  void rethrow() {
    if (!error_) return;
    std::exception_ptr e = error_;
    error_ = nullptr;
    std::rethrow_exception(e);
  }
  void loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> l(m_);
        work_.wait(l, [&] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        ++running_;
      }
      std::exception_ptr failed;
      try {
        job();
      } catch (...) {
        failed = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> l(m_);
        --running_;
        if (failed && !error_) error_ = failed;
      }
      done_.notify_all();
    }
  }
  std::mutex m_;
  std::condition_variable work_, done_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::exception_ptr error_;
  int running_ = 0;
  bool stop_ = false;
};

QM_DEFINE_CLASS(TPDFFont) {}

QM_DEFINE_CLASS(TPrintPDF1) {
  d.Str("FileName", &TPrintPDF1::FileName);
  d.Str("TITLE", &TPrintPDF1::TITLE);
  d.Int("PageNumber", &TPrintPDF1::PageNumber, nullptr);
  d.Int("PageWidth", &TPrintPDF1::PageWidth, 612);
  d.Int("PageHeight", &TPrintPDF1::PageHeight, 792);
  d.Int("LineWidth", &TPrintPDF1::LineWidth, 1);
  d.Str("Author", &TPrintPDF1::Author);
  d.Str("Creator", &TPrintPDF1::Creator);
  d.Str("Keywords", &TPrintPDF1::Keywords);
  d.Str("Subject", &TPrintPDF1::Subject);
  d.Str("Producer", &TPrintPDF1::Producer);
  d.Obj<TPDFFont>("Font", &TPrintPDF1::Font, nullptr);
  d.Bool("Compress", &TPrintPDF1::Compress, true);
}

static TClassRegistration registration{TPrintPDF1::StaticClass()};

TPrintPDF1::TPrintPDF1(TComponent* owner)
    : TComponent(owner), Author(kDefaultAuthor), Creator(kDefaultAuthor), Producer(kDefaultAuthor), font_(new TPDFFont) {}

TPrintPDF1::~TPrintPDF1() {
  removeTempFiles();
  delete font_;
}

void TPrintPDF1::removeTempFiles() {
  workers_.reset();  // no image is written any more
  for (const String& f : tempFiles_) DeleteFile(f);
  tempFiles_.clear();
}

void TPrintPDF1::writeLine(TMemoryStream& s, std::string_view line) {
  s.WriteString(line);
  s.WriteString("\r\n");
}

// ASCII text as a literal string; anything else as UTF-16BE with a byte-order mark.
String TPrintPDF1::literal(std::string_view text) const {
  bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    String r = "(";
    for (char c : text) {
      if (c == '\\' || c == '(' || c == ')') r += '\\';
      r += c;
    }
    return r + ")";
  }
  String hex = "<FEFF";
  for (char32_t cp : Utf8ToU32(text)) {
    auto unit = [&](unsigned u) { hex += IntToHex(u, 4); };
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + unsigned(cp >> 10));
      unit(0xDC00 + unsigned(cp & 0x3FF));
    } else {
      unit(unsigned(cp));
    }
  }
  return hex + ">";
}

void TPrintPDF1::appendObject() {
  offset_ += obj_.Size();
  offsets_.push_back(offset_);
  if (out_) {
    writeOut(obj_.Bytes());
  } else {
    doc_.Seek(0, soEnd);
    doc_.WriteBuffer(obj_.Memory(), obj_.Size());
  }
  obj_.Clear();
}

void TPrintPDF1::writeOut(std::string_view bytes) {
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size())
    throw EWriteError(Format("Cannot write file %s", {FileName}));
}

void TPrintPDF1::beginContent() {
  obj_.Clear();
  int n = ++objectCount_;
  contents_.push_back(n);
  writeLine(obj_, IntToStr(n) + " 0 obj");
  writeLine(obj_, "<< /Length " + IntToStr(n + 1) + " 0 R");
  if (Compress) writeLine(obj_, "/Filter [/FlateDecode]");
  writeLine(obj_, " >>");
  contentHeader_ = obj_.Size();
  writeLine(obj_, "stream");
}

void TPrintPDF1::endContent() {
  const String& ops = content_.Bytes();
  if (Compress) obj_.WriteString(deflate(ops));
  else obj_.WriteString(ops);
  content_.Clear();
  writeLine(obj_, "endstream");
  writeLine(obj_, "endobj");
  int64_t length = obj_.Size() - contentHeader_ - 27;
  appendObject();
  int n = ++objectCount_;
  writeLine(obj_, IntToStr(n) + " 0 obj");
  writeLine(obj_, IntToStr(length));
  writeLine(obj_, "endobj");
  appendObject();
}

void TPrintPDF1::BeginDoc() {
  removeTempFiles();
  doc_.Clear();
  obj_.Clear();
  content_.Clear();
  offsets_.clear();
  contents_.clear();
  pageNumber_ = 1;
  objectCount_ = 0;
  imageCount_ = 0;
  offset_ = 0;
  open_ = true;

  writeLine(doc_, "%PDF-1.4");
  offset_ = doc_.Size();
  offsets_.push_back(offset_);

  int y, m, d, h, mi, s, ms;
  TDateTime now = Now();
  DecodeDate(now, y, m, d);
  DecodeTime(now, h, mi, s, ms);
  String stamp = IntToStr(y) + pad2(m) + pad2(d) + pad2(h) + pad2(mi) + pad2(s);

  int n = ++objectCount_;
  writeLine(obj_, IntToStr(n) + " 0 obj");
  writeLine(obj_, "<<");
  writeLine(obj_, "/Producer " + literal(Producer));
  writeLine(obj_, "/Author " + literal(Author));
  writeLine(obj_, "/CreationDate (D:" + stamp + ")");
  writeLine(obj_, "/Creator " + literal(Creator));
  writeLine(obj_, "/Keywords " + literal(Keywords));
  writeLine(obj_, "/Subject " + literal(Subject));
  writeLine(obj_, "/Title " + literal(TITLE));
  writeLine(obj_, "/ModDate ()");
  writeLine(obj_, ">>");
  writeLine(obj_, "endobj");
  appendObject();
  beginContent();
}

void TPrintPDF1::DrawImageRows(int X, int Y, int width, int height,
                               const std::function<const uint8_t*(int row)>& rowBGR) {
  drawImage(X, Y, width, height, 3, rowBGR);
}

void TPrintPDF1::DrawGrayImageRows(int X, int Y, int width, int height,
                                   const std::function<const uint8_t*(int row)>& rowGray) {
  drawImage(X, Y, width, height, 1, rowGray);
}

void TPrintPDF1::drawImage(int X, int Y, int width, int height, int channels,
                           const std::function<const uint8_t*(int row)>& rows) {
  if (!open_) throw EInvalidOperation("The PDF document has not been begun");
  if (width <= 0 || height <= 0) return;  // nothing to show, and no empty image object
  int i = ++imageCount_;

  // Fit the page and keep the proportions: a page image is never cut or stretched.
  // Integer arithmetic, so the limiting side meets the page edge exactly.
  int64_t W, H;
  if (int64_t(width) * PageHeight <= int64_t(height) * PageWidth) {
    H = PageHeight;
    W = int64_t(width) * PageHeight / height;
  } else {
    W = PageWidth;
    H = int64_t(height) * PageWidth / width;
  }
  writeLine(content_, "q");
  writeLine(content_, IntToStr(W) + " 0 0 " + IntToStr(H) + " " + IntToStr(X) + " " + IntToStr(PageHeight - Y - H) + " cm");
  writeLine(content_, "/Im" + IntToStr(i) + " Do");
  writeLine(content_, "Q");

  auto data = std::make_shared<String>();
  data->reserve(size_t(width) * size_t(channels) * size_t(height));
  for (int r = 0; r < height; ++r) data->append(reinterpret_cast<const char*>(rows(r)), size_t(width) * size_t(channels));

  // Staged in the system's temporary folder under a unique name, so the working folder is
  // never written and a user's file is never overwritten.
  String path = CreateTempFile("~tmpim");
  tempFiles_.push_back(path);
  // Compressing is most of an export's work: it runs beside the drawing of the next pages.
  bool compress = Compress;
  if (!workers_) workers_ = std::make_unique<TPDFImageWorkers>();
  workers_->Add([data, path, compress, width, height, channels, i] {
    String bytes = compress ? deflate(*data, Z_RLE) : std::move(*data);
    String head = "<< /Type /XObject\r\n/Subtype /Image\r\n/Width " + IntToStr(width) + "\r\n/Height " +
                  IntToStr(height) + "\r\n" + (channels == 1 ? "/ColorSpace /DeviceGray" : "/ColorSpace /DeviceRGB") +
                  "\r\n/BitsPerComponent 8\r\n/Length " + IntToStr(int64_t(bytes.size())) + "\r\n/Name /Im" +
                  IntToStr(i) + "\r\n" + (compress ? "/Filter [/FlateDecode]\r\n" : "") + ">>\r\nstream\r\n";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
              std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) throw EWriteError(Format("Cannot write file %s", {path}));
  });
}

void TPrintPDF1::DrawImage(int X, int Y, TBitmap* bitmap) {
  if (!bitmap) return;
  // Rows are read as 24-bit device-independent rows, whatever the bitmap's own format.
  TBitmap* rows = bitmap;
  std::unique_ptr<TBitmap> copy;
  if (bitmap->PixelFormat() != pf24bit) {
    copy = std::make_unique<TBitmap>();
    copy->Assign(bitmap);
    copy->SetPixelFormat(pf24bit);
    rows = copy.get();
  }
  DrawImageRows(X, Y, rows->Width(), rows->Height(),
                [rows](int r) { return static_cast<const uint8_t*>(rows->ScanLine(r)); });
}

void TPrintPDF1::TextOut(double X, double Y, double Width, double Size, double Angle, const String& text) {
  if (!open_) throw EInvalidOperation("The PDF document has not been begun");
  // The standard fonts take WinAnsi bytes: Latin-1 code points pass, others become "?".
  String bytes;
  int glyphs = 0;
  for (char32_t c : Utf8ToU32(text)) {
    char b = c < 256 ? char(c) : '?';
    if (b == '(' || b == ')' || b == '\\') bytes += '\\';
    if (b == '\r' || b == '\n') b = ' ';
    bytes += b;
    ++glyphs;
  }
  if (glyphs == 0 || !(Width > 0) || !(Size > 0)) return;
  // Courier, every glyph 0.6 em wide, stretched to the drawn width: the text lies over the
  // drawn one from its first to its last character, whatever the drawn font.
  const double scaling = 100 * Width / (0.6 * Size * glyphs);
  const double a = Angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
  writeLine(content_, "BT /F5 " + number(Size) + " Tf 3 Tr " + number(scaling) + " Tz " + number(c, 4) + " " +
                          number(s, 4) + " " + number(-s, 4) + " " + number(c, 4) + " " + number(X) + " " +
                          number(PageHeight - Y) + " Tm (" + bytes + ") Tj ET");
}

void TPrintPDF1::NewPage() {
  if (!open_) throw EInvalidOperation("The PDF document has not been begun");
  endContent();
  ++pageNumber_;
  beginContent();
}

void TPrintPDF1::EndDoc() {
  if (!open_) throw EInvalidOperation("The PDF document has not been begun");
  struct Cleanup {
    TPrintPDF1* w;
    ~Cleanup() {
      w->removeTempFiles();
      w->open_ = false;
    }
  } cleanup{this};

  endContent();
  if (workers_) workers_->Finish();
  const int P = pageNumber_;
  const int N = imageCount_;

  // The rest goes straight to a file beside the target, one page image at a time, so the
  // document is never held in memory whole; the target is replaced only when it is complete.
  String target = NativePath(FileName);
  RemoveDeadSaveLeftovers(ExtractFileDir(target));
  String tmp = SaveTempName(target);
  out_ = std::fopen(tmp.c_str(), "wb");
  if (!out_) throw EFCreateError(Format("Cannot create file %s", {FileName}));
  struct Output {
    TPrintPDF1* w;
    String tmp;
    bool done = false;
    ~Output() {
      if (w->out_) std::fclose(w->out_);
      w->out_ = nullptr;
      if (!done) DeleteFile(tmp);
    }
  } output{this, tmp};
  writeOut(doc_.Bytes());
  doc_.Clear();

  int outlines = ++objectCount_;
  writeLine(obj_, IntToStr(outlines) + " 0 obj");
  writeLine(obj_, "<< /Type /Outlines");
  writeLine(obj_, "/Count 0");
  writeLine(obj_, ">>");
  writeLine(obj_, "endobj");
  appendObject();

  std::vector<int> fonts;
  for (int f = 0; f < 14; ++f) {
    int n = ++objectCount_;
    fonts.push_back(n);
    writeLine(obj_, IntToStr(n) + " 0 obj");
    writeLine(obj_, "<< /Type /Font");
    writeLine(obj_, "/Subtype /Type1");
    writeLine(obj_, "/Name /F" + IntToStr(f + 1));
    writeLine(obj_, "/BaseFont /" + String(kFonts[f]));
    writeLine(obj_, "/Encoding /WinAnsiEncoding");
    writeLine(obj_, ">>");
    writeLine(obj_, "endobj");
    appendObject();
  }

  int pages = ++objectCount_;
  int firstPage = 2 * P + 18 + N + 1;
  writeLine(obj_, IntToStr(pages) + " 0 obj");
  writeLine(obj_, "<< /Type /Pages");
  writeLine(obj_, "/Kids [");
  for (int k = 0; k < P; ++k) writeLine(obj_, IntToStr(firstPage + k) + " 0 R");
  writeLine(obj_, "]");
  writeLine(obj_, "/Count " + IntToStr(P));
  writeLine(obj_, ">>");
  writeLine(obj_, "endobj");
  appendObject();

  int resources = ++objectCount_;
  writeLine(obj_, IntToStr(resources) + " 0 obj");
  writeLine(obj_, "<< /ProcSet [ /PDF /Text /ImageC]");
  writeLine(obj_, "/XObject << ");
  for (int i = 1; i <= N; ++i) writeLine(obj_, "/Im" + IntToStr(i) + " " + IntToStr(resources + i) + " 0 R");
  writeLine(obj_, ">>");
  writeLine(obj_, "/Font << ");
  for (int f = 0; f < 14; ++f) writeLine(obj_, "/F" + IntToStr(f + 1) + " " + IntToStr(fonts[size_t(f)]) + " 0 R");
  writeLine(obj_, ">>");
  writeLine(obj_, ">>");
  writeLine(obj_, "endobj");
  appendObject();

  for (int i = 1; i <= N; ++i) {
    int n = ++objectCount_;
    writeLine(obj_, IntToStr(n) + " 0 obj");
    TMemoryStream img;
    img.LoadFromFile(tempFiles_[size_t(i - 1)]);
    img.SaveToStream(obj_);
    writeLine(obj_, "\r\nendstream");
    writeLine(obj_, "endobj");
    appendObject();
    DeleteFile(tempFiles_[size_t(i - 1)]);
  }

  for (int k = 0; k < P; ++k) {
    int n = ++objectCount_;
    writeLine(obj_, IntToStr(n) + " 0 obj");
    writeLine(obj_, "<< /Type /Page");
    writeLine(obj_, "/Parent " + IntToStr(pages) + " 0 R");
    writeLine(obj_, "/MediaBox [ 0 0 " + IntToStr(PageWidth) + " " + IntToStr(PageHeight) + "]");
    writeLine(obj_, "/Contents " + IntToStr(contents_[size_t(k)]) + " 0 R");
    writeLine(obj_, "/Resources " + IntToStr(resources) + " 0 R");
    writeLine(obj_, ">>");
    writeLine(obj_, "endobj");
    appendObject();
  }

  int catalog = ++objectCount_;
  writeLine(obj_, IntToStr(catalog) + " 0 obj");
  writeLine(obj_, "<< /Type /Catalog");
  writeLine(obj_, "/Pages " + IntToStr(pages) + " 0 R");
  writeLine(obj_, "/Outlines " + IntToStr(outlines) + " 0 R");
  writeLine(obj_, ">>");
  writeLine(obj_, "endobj");
  appendObject();

  int size = catalog + 1;
  doc_.Clear();
  writeLine(doc_, "xref");
  writeLine(doc_, "0 " + IntToStr(size));
  writeLine(doc_, "0000000000 65535 f");
  for (int k = 0; k < size - 1; ++k) {
    String off = IntToStr(offsets_[size_t(k)]);
    writeLine(doc_, String(10 - std::min<size_t>(10, off.size()), '0') + off + " 00000 n");
  }
  writeLine(doc_, "trailer");
  writeLine(doc_, "<< /Size " + IntToStr(size));
  writeLine(doc_, "/Root " + IntToStr(catalog) + " 0 R");
  writeLine(doc_, "/Info 1 0 R");
  writeLine(doc_, ">>");
  writeLine(doc_, "startxref");
  writeLine(doc_, IntToStr(offsets_.back()));
  writeLine(doc_, "%%EOF");
  writeOut(doc_.Bytes());
  doc_.Clear();

  bool flushed = std::fflush(out_) == 0 && ::fsync(fileno(out_)) == 0;
  bool closed = std::fclose(out_) == 0;
  out_ = nullptr;
  if (!flushed || !closed || !RenameFile(tmp, target)) throw EWriteError(Format("Cannot write file %s", {FileName}));
  output.done = true;
}
