// Printers: CUPS queues (listed and fed through the CUPS library, described by Qt's print
// support), PDF files, and the recording printer.

#include "platform/forms/printers.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/core/sysutils.h"
#include "platform/core/threads.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms_p.h"
#include "platform/forms/printers_p.h"
#include "platform/graphics/canvas_p.h"
#include "platform/graphics/metafile.h"

const TEnumInfo& PrinterOrientationEnum() {
  static const TEnumInfo e{"TPrinterOrientation", {"poPortrait", "poLandscape"}};
  return e;
}

// ---------------------------------------------------------------- duplex and paper sources

QPrinter::DuplexMode QtDuplexMode(int duplex) {
  switch (duplex) {
    case DMDUP_VERTICAL: return QPrinter::DuplexLongSide;
    case DMDUP_HORIZONTAL: return QPrinter::DuplexShortSide;
    default: return QPrinter::DuplexNone;
  }
}

int DuplexCodeOf(QPrinter::DuplexMode mode) {
  switch (mode) {
    case QPrinter::DuplexNone: return DMDUP_SIMPLEX;
    case QPrinter::DuplexShortSide: return DMDUP_HORIZONTAL;
    default: return DMDUP_VERTICAL;  // long side, and what "auto" turns into for a portrait page
  }
}

namespace {
const std::pair<int, QPrinter::PaperSource> kSources[] = {
    {DMBIN_UPPER, QPrinter::Upper},         {DMBIN_LOWER, QPrinter::Lower},
    {DMBIN_MIDDLE, QPrinter::Middle},       {DMBIN_MANUAL, QPrinter::Manual},
    {DMBIN_ENVELOPE, QPrinter::Envelope},   {DMBIN_ENVMANUAL, QPrinter::EnvelopeManual},
    {DMBIN_AUTO, QPrinter::Auto},           {DMBIN_TRACTOR, QPrinter::Tractor},
    {DMBIN_SMALLFMT, QPrinter::SmallFormat}, {DMBIN_LARGEFMT, QPrinter::LargeFormat},
    {DMBIN_LARGECAPACITY, QPrinter::LargeCapacity}, {DMBIN_CASSETTE, QPrinter::Cassette},
};
}  // namespace

QPrinter::PaperSource QtPaperSource(int bin) {
  for (const auto& [code, source] : kSources)
    if (code == bin) return source;
  return QPrinter::Auto;
}

int BinCodeOf(QPrinter::PaperSource source) {
  for (const auto& [code, src] : kSources)
    if (src == source) return code;
  return DMBIN_AUTO;
}

// ---------------------------------------------------------------- paper codes

namespace {

struct PaperCode {
  double Width;   // millimetres, portrait
  double Length;
  QPageSize::PageSizeId Id;
};

// Codes 1..26.
const PaperCode kPaperCodes[26] = {
    {215.9, 279.4, QPageSize::Letter},      {215.9, 279.4, QPageSize::Letter},     {279.4, 431.8, QPageSize::Tabloid},
    {431.8, 279.4, QPageSize::Ledger},      {215.9, 355.6, QPageSize::Legal},      {139.7, 215.9, QPageSize::Statement},
    {190.5, 254, QPageSize::Executive}, {297, 420, QPageSize::A3},           {210, 297, QPageSize::A4},
    {210, 297, QPageSize::A4},              {148, 210, QPageSize::A5},             {250, 354, QPageSize::JisB4},
    {182, 257, QPageSize::JisB5},           {215.9, 330.2, QPageSize::Folio},      {215, 275, QPageSize::Quarto},
    {254, 355.6, QPageSize::Imperial10x14}, {279.4, 431.8, QPageSize::Tabloid},    {215.9, 279, QPageSize::Note},
    {98.43, 225.4, QPageSize::Envelope9},   {104.8, 241.3, QPageSize::Envelope10}, {114.3, 263.5, QPageSize::Envelope11},
    {101.6, 279.4, QPageSize::Envelope12},  {127, 292.1, QPageSize::Envelope14},   {431.8, 558.8, QPageSize::AnsiC},
    {558.8, 863.6, QPageSize::AnsiD},       {863.6, 1117.6, QPageSize::AnsiE},
};

// The code of a Qt page size: the first code naming it, or 0.
int CodeOfPageSize(const QPageSize& size) {
  for (int i = 0; i < 26; ++i)
    if (kPaperCodes[i].Id == size.id()) return i + 1;
  // Sizes Qt does not know by id: match the millimetres.
  QSizeF mm = size.size(QPageSize::Millimeter);
  for (int i = 0; i < 26; ++i)
    if (std::abs(mm.width() - kPaperCodes[i].Width) < 1 && std::abs(mm.height() - kPaperCodes[i].Length) < 1) return i + 1;
  return 0;
}

QPageSize PageSizeOf(const TPrinterDeviceSettings& s) {
  if (s.PaperCode >= 1 && s.PaperCode <= 26) {
    const PaperCode& p = kPaperCodes[s.PaperCode - 1];
    // The table's own millimetres where Qt's size differs (the ledger is the tabloid turned).
    QPageSize byId(p.Id);
    QSizeF mm = byId.size(QPageSize::Millimeter);
    if (std::abs(mm.width() - p.Width) < 1 && std::abs(mm.height() - p.Length) < 1) return byId;
    return QPageSize(QSizeF(p.Width, p.Length), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  }
  if (s.PaperWidth > 0 && s.PaperLength > 0)
    return QPageSize(QSizeF(s.PaperWidth / 10.0, s.PaperLength / 10.0), QPageSize::Millimeter, QString(),
                     QPageSize::ExactMatch);
  return QPageSize(QPageSize::A4);
}

// Millimetres of the sheet for settings (portrait).
QSizeF SheetMillimetres(const TPrinterDeviceSettings& s) { return PageSizeOf(s).size(QPageSize::Millimeter); }

int Px(double mm, int dpi) { return int(std::lround(mm * dpi / 25.4)); }

TPrinterGeometry GeometryFor(const TPrinterDeviceSettings& s, int xdpi, int ydpi, double offXmm, double offYmm,
                             double rightMm, double bottomMm) {
  QSizeF mm = SheetMillimetres(s);
  double w = mm.width(), h = mm.height();
  if (s.Orientation == poLandscape) std::swap(w, h);
  TPrinterGeometry g;
  g.XPixelsPerInch = xdpi;
  g.YPixelsPerInch = ydpi;
  g.PhysicalWidth = Px(w, xdpi);
  g.PhysicalHeight = Px(h, ydpi);
  g.PhysicalOffsetX = Px(offXmm, xdpi);
  g.PhysicalOffsetY = Px(offYmm, ydpi);
  g.PageWidth = std::max(1, g.PhysicalWidth - g.PhysicalOffsetX - Px(rightMm, xdpi));
  g.PageHeight = std::max(1, g.PhysicalHeight - g.PhysicalOffsetY - Px(bottomMm, ydpi));
  return g;
}

// ---------------------------------------------------------------- PDF output

// Why a write failed, in the user's words.
String WriteFailure(int err) {
  if (err == ENOSPC || err == EDQUOT) return "the disk is full";
  return std::strerror(err);
}

// The PDF engine takes a fresh 10 MB buffer for every page it compresses and gives it back: with
// the allocator's defaults each page maps and unmaps it (page faults every time) and trims the
// heap. While any job is open the thresholds stand above that, so the buffers stay in the heap;
// the defaults return when the last job ends.
class TJobAllocatorSettings {
public:
  TJobAllocatorSettings() {
    std::lock_guard<std::mutex> g(lock());
    if (users()++ == 0) {
      mallopt(M_MMAP_THRESHOLD, kJobThreshold);
      mallopt(M_TRIM_THRESHOLD, 2 * kJobThreshold);
    }
  }
  ~TJobAllocatorSettings() {
    std::lock_guard<std::mutex> g(lock());
    if (--users() == 0) {
      mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
      mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
    }
  }
  TJobAllocatorSettings(const TJobAllocatorSettings&) = delete;
  TJobAllocatorSettings& operator=(const TJobAllocatorSettings&) = delete;

private:
  static constexpr int kJobThreshold = 32 << 20;
  static constexpr int kDefaultThreshold = 128 << 10;  // the allocator's own
  static std::mutex& lock() {
    static std::mutex m;
    return m;
  }
  static int& users() {
    static int n = 0;
    return n;
  }
};

// The PDF engine does not report failed writes: this device keeps the first one, so a job on a
// full disk is known to have failed.
class TPdfFileDevice : public QIODevice {
public:
  explicit TPdfFileDevice(int fd) : fd_(fd) { open(QIODevice::WriteOnly); }
  ~TPdfFileDevice() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool isSequential() const override { return true; }
  int Error() const { return error_; }
  bool Flush() {
    flushBuffer();
    return error_ == 0;
  }
  // Flushes to the disk and closes; false when anything failed on the way.
  bool Finish() {
    if (fd_ < 0) return error_ == 0;
    flushBuffer();
    if (!error_ && ::fsync(fd_) != 0) error_ = errno;
    if (::close(fd_) != 0 && !error_) error_ = errno;
    fd_ = -1;
    QIODevice::close();
    return error_ == 0;
  }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 len) override {
    if (error_) return -1;
    // Small pieces (the engine writes objects a few bytes at a time) are gathered; a large one
    // (a page's compressed stream) goes to the file as it is, not copied once more.
    if (buffer_.size() + size_t(len) < kGather) {
      buffer_.append(data, size_t(len));
    } else {
      flushBuffer();
      writeAll(data, size_t(len));
    }
    return error_ ? -1 : len;
  }

private:
  static constexpr size_t kGather = 65536;
  void writeAll(const char* data, size_t size) {
    size_t done = 0;
    while (!error_ && fd_ >= 0 && done < size) {
      ssize_t n = ::write(fd_, data + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error_ = errno;
      else if (n == 0) error_ = EIO;
      else done += size_t(n);
    }
  }
  void flushBuffer() {
    writeAll(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  int fd_;
  int error_ = 0;
  std::string buffer_;
};

// A job drawn into a PDF document in a temporary file, handed over by Deliver once complete.
// The page starts at the printable area of the device's geometry, at its resolution, so that
// positions computed from the geometry land where they should wherever the document goes.
class TPdfJob : public TPrintJob {
public:
  TPdfJob(String path, int fd, const String& title, const TPrinterDeviceSettings& s, const TPrinterGeometry& g)
      : path_(std::move(path)), device_(fd), writer_((EnsureQtApplication(), &device_)) {
    writer_.setTitle(ToQ(title));
    writer_.setCreator("Quillmere Creator");
    writer_.setResolution(g.XPixelsPerInch);
    writer_.setPageLayout(QPageLayout(PageSizeOf(s),
                                      s.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0)));
    if (!painter_.begin(&writer_)) {
      ::unlink(path_.c_str());
      throw EPrinter("Cannot start the document");
    }
    painter_.translate(g.PhysicalOffsetX, g.PhysicalOffsetY);
    auto backend = std::make_unique<TPainterBackend>(&painter_, false);
    paper_ = backend.get();
    paper_->StartPaper(clWhite);
    canvas_ = std::make_unique<TCanvas>(std::move(backend), g.XPixelsPerInch);
  }
  ~TPdfJob() override { discard(); }
  TCanvas* Canvas() override { return canvas_.get(); }
  void NewPage() override {
    // The engine writes the finished page now, so a full disk shows here, not at the end.
    if (!writer_.newPage() || !device_.Flush()) throw EPrinter(WriteFailed(device_.Error()));
    paper_->StartPaper(clWhite);
  }
  void End() override {
    canvas_.reset();
    if (painter_.isActive()) painter_.end();
    if (!device_.Finish()) throw EPrinter(WriteFailed(device_.Error()));
    Deliver(path_);
    delivered_ = true;
    ::unlink(path_.c_str());  // gone already when delivering moved it
  }
  void Abort() override { discard(); }

protected:
  // Ends a job left without End or Abort; a derived job calls it from its own destructor, where
  // its Discarded still runs.
  void discard() {
    if (delivered_ || discarded_) return;
    discarded_ = true;
    canvas_.reset();
    if (painter_.isActive()) painter_.end();
    device_.Finish();
    ::unlink(path_.c_str());
    try {
      Discarded();
    } catch (...) {
    }
  }
  // The message for a document that could not be written.
  virtual String WriteFailed(int err) const = 0;
  virtual void Deliver(const String& pdf) = 0;
  // The job ends without its document (called once, whatever the path).
  virtual void Discarded() {}

private:
  TJobAllocatorSettings allocator_;
  String path_;
  TPdfFileDevice device_;
  QPdfWriter writer_;
  QPainter painter_;
  TPainterBackend* paper_ = nullptr;  // the canvas's
  std::unique_ptr<TCanvas> canvas_;
  bool delivered_ = false;
  bool discarded_ = false;
};

// A job into a PDF file. It is written beside the target and replaces it only when complete,
// so a failed job leaves the file that was there.
class TFileJob : public TPdfJob {
public:
  static std::unique_ptr<TPrintJob> Start(const String& target, const String& title, const TPrinterDeviceSettings& s,
                                          const TPrinterGeometry& g) {
    String native = NativePath(target);
    RemoveDeadSaveLeftovers(ExtractFileDir(native));
    String tmp = SaveTempName(native);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw EPrinter(failure(native, errno));
    return std::unique_ptr<TPrintJob>(new TFileJob(native, tmp, fd, title, s, g));
  }

protected:
  String WriteFailed(int err) const override { return failure(target_, err); }
  void Deliver(const String& pdf) override {
    if (::rename(pdf.c_str(), target_.c_str()) != 0) throw EPrinter(failure(target_, errno));
  }

private:
  TFileJob(String target, const String& tmp, int fd, const String& title, const TPrinterDeviceSettings& s,
           const TPrinterGeometry& g)
      : TPdfJob(tmp, fd, title, s, g), target_(std::move(target)) {}
  static String failure(const String& target, int err) {
    String m = "Cannot write the file \"" + target + "\": " + WriteFailure(err) + ".";
    if (FileExists(target)) m += " The file was left as it was.";
    return m;
  }
  String target_;
};

// ---------------------------------------------------------------- the print server

using Clock = std::chrono::steady_clock;

// How long the printer list may take (a server that takes the connection and never answers must
// not hold a window), a short question about a job, and one step of a job.
struct TPrintServerLimits {
  std::chrono::milliseconds List{5000}, Question{3000}, JobStep{30000};
};
TPrintServerLimits& limits() {
  static TPrintServerLimits l;
  return l;
}

// A connection to the print server (CUPS_SERVER, else the system's) that gives up when an
// answer has not come by the deadline.
class TCupsConnection {
public:
  explicit TCupsConnection(std::chrono::milliseconds limit) {
    Extend(limit);
    errno = 0;
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, int(limit.count()),
                         nullptr);
    if (!http_) {
      connectError_ = errno;
      return;
    }
    httpSetTimeout(http_, 0.2, &TCupsConnection::waited, this);
  }
  ~TCupsConnection() {
    if (http_) httpClose(http_);
  }
  TCupsConnection(const TCupsConnection&) = delete;
  TCupsConnection& operator=(const TCupsConnection&) = delete;
  http_t* Http() const { return http_; }
  void Extend(std::chrono::milliseconds limit) { deadline_ = Clock::now() + limit; }
  // The server was reached (or is configured) but did not answer in time.
  bool Unanswered() const { return timedOut_ || connectError_ == ETIMEDOUT; }
  // Why the last request failed.
  String Reason() const {
    if (!http_) {
      if (connectError_ == ETIMEDOUT) return "the print server does not answer.";
      return "the print server cannot be reached.";
    }
    if (timedOut_) return "the print server does not answer.";
    const char* text = cupsLastErrorString();
    return text && *text ? String(text) : String("the print server refused the request.");
  }

private:
  static int waited(http_t*, void* self) {
    auto* c = static_cast<TCupsConnection*>(self);
    if (Clock::now() < c->deadline_) return 1;
    c->timedOut_ = true;
    return 0;
  }
  http_t* http_ = nullptr;
  Clock::time_point deadline_;
  int connectError_ = 0;
  bool timedOut_ = false;
};

bool IppFailed(ipp_status_t status) { return status > IPP_STATUS_OK_CONFLICTING; }

// A job on a queue of the print server. The server's job is made when the job starts, so a
// queue that refuses jobs is known before any page is drawn; the document goes when complete,
// and the job's state tells whether the server kept it.
class TCupsJob : public TPdfJob {
public:
  static std::unique_ptr<TPrintJob> Start(const String& queue, const String& title, const TPrinterDeviceSettings& s,
                                          const TPrinterGeometry& g) {
    String tmp = CreateTempFile("qmprint");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
      int err = errno;
      ::unlink(tmp.c_str());
      throw EPrinter(failure(queue, "the job cannot be written: " + WriteFailure(err) + "."));
    }
    std::unique_ptr<TCupsJob> job(new TCupsJob(queue, title, tmp, fd, s, g));
    job->create(s);
    return job;
  }
  ~TCupsJob() override { discard(); }

protected:
  String WriteFailed(int err) const override {
    return failure(queue_, "the job cannot be written: " + WriteFailure(err) + ".");
  }

  void Deliver(const String& pdf) override {
    TCupsConnection c(limits().JobStep);
    if (!c.Http()) throw EPrinter(failure(queue_, c.Reason()));
    String doc = title_.empty() ? String("Document") : title_;
    if (cupsStartDocument(c.Http(), queue_.c_str(), jobId_, doc.c_str(), CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE)
      throw EPrinter(failure(queue_, gone() ? kGone : c.Reason()));
    int fd = ::open(pdf.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EPrinter(failure(queue_, String(std::strerror(errno)) + "."));
    std::vector<char> buf(65536);
    bool sent = true;
    for (;;) {
      ssize_t n = ::read(fd, buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        sent = n == 0;
        break;
      }
      c.Extend(limits().JobStep);
      if (cupsWriteRequestData(c.Http(), buf.data(), size_t(n)) != HTTP_STATUS_CONTINUE) {
        sent = false;
        break;
      }
    }
    ::close(fd);
    c.Extend(limits().JobStep);
    ipp_status_t status = cupsFinishDocument(c.Http(), queue_.c_str());
    if (!sent || IppFailed(status)) throw EPrinter(failure(queue_, gone() ? kGone : c.Reason()));
    sent_ = true;
    checkState(c);
  }

  void Discarded() override {
    if (jobId_ <= 0 || sent_) return;
    TCupsConnection c(limits().Question);
    if (c.Http()) cupsCancelJob2(c.Http(), queue_.c_str(), jobId_, 0);
  }

private:
  TCupsJob(String queue, String title, const String& tmp, int fd, const TPrinterDeviceSettings& s,
           const TPrinterGeometry& g)
      : TPdfJob(tmp, fd, title, s, g), queue_(std::move(queue)), title_(std::move(title)) {}

  static String failure(const String& queue, const String& why) {
    return "The printer \"" + queue + "\" did not print the job: " + why;
  }

  static constexpr const char* kGone = "the printer was removed from the print server.";
  // Whether the queue went while the job was drawn: the server then speaks only of the job.
  bool gone() const {
    TCupsConnection c(limits().Question);
    if (!c.Http()) return false;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    String uri = "ipp://localhost/printers/" + queue_.substr(0, queue_.find('/'));
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    static const char* const wanted[] = {"printer-state"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 1, nullptr, wanted);
    ippDelete(cupsDoRequest(c.Http(), request, "/"));
    return cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND;
  }

  void create(const TPrinterDeviceSettings& s) {
    cups_option_t* options = nullptr;
    int count = 0;
    if (s.Copies > 1) {
      count = cupsAddOption("copies", std::to_string(s.Copies).c_str(), count, &options);
      count = cupsAddOption("multiple-document-handling",
                            s.Collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies",
                            count, &options);
    }
    const char* sides = s.Duplex == DMDUP_VERTICAL     ? "two-sided-long-edge"
                        : s.Duplex == DMDUP_HORIZONTAL ? "two-sided-short-edge"
                                                       : "one-sided";
    count = cupsAddOption("sides", sides, count, &options);
    QByteArray media = PageSizeOf(s).key().toUtf8();
    if (!media.isEmpty()) count = cupsAddOption("media", media.constData(), count, &options);
    TCupsConnection c(limits().JobStep);
    if (c.Http()) jobId_ = cupsCreateJob(c.Http(), queue_.c_str(), title_.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (jobId_ <= 0) throw EPrinter(failure(queue_, c.Reason()));
  }

  // A job the server cancelled or aborted at once (its queue went, its printer failed) did not
  // print, though the server took the document.
  void checkState(TCupsConnection& c) {
    c.Extend(limits().JobStep);
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    String uri = "ipp://localhost/jobs/" + std::to_string(jobId_);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"job-state", "job-state-message", "job-state-reasons"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t* response = cupsDoRequest(c.Http(), request, "/");
    if (!response) return;  // the document is with the server; its state is not ours to wait for
    int state = ippGetInteger(ippFindAttribute(response, "job-state", IPP_TAG_ENUM), 0);
    String why;
    if (ipp_attribute_t* m = ippFindAttribute(response, "job-state-message", IPP_TAG_TEXT))
      why = ippGetString(m, 0, nullptr) ? ippGetString(m, 0, nullptr) : "";
    if (why.empty())
      if (ipp_attribute_t* r = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD))
        why = ippGetString(r, 0, nullptr) ? ippGetString(r, 0, nullptr) : "";
    ippDelete(response);
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
      throw EPrinter(failure(queue_, String(state == IPP_JSTATE_CANCELED ? "the job was cancelled" : "the job was aborted") +
                                         (why.empty() ? String(".") : " (" + why + ").")));
  }

  String queue_;
  String title_;
  int jobId_ = 0;
  bool sent_ = false;
};

// What the print server lists.
struct TServerList {
  std::vector<String> Queues;
  String Default;
  bool Unanswered = false;  // the server was there but gave no answer in time
};

TServerList ReadServerList() {
  TServerList r;
  TCupsConnection c(limits().List);
  if (!c.Http()) {
    r.Unanswered = c.Unanswered();
    return r;
  }
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests2(c.Http(), &dests);
  if (c.Unanswered()) {
    cupsFreeDests(n, dests);
    r.Unanswered = true;
    return r;
  }
  for (int i = 0; i < n; ++i) {
    String name = dests[i].name;
    if (dests[i].instance) name += String("/") + dests[i].instance;
    r.Queues.push_back(name);
    if (dests[i].is_default) r.Default = name;
  }
  cupsFreeDests(n, dests);
  return r;
}

// Geometry of a QPrinter set up for a queue, in its own resolution.
TPrinterGeometry QtGeometry(const String& queue, const TPrinterDeviceSettings& s) {
  EnsureQtApplication();
  QPrinter p(QPrinter::HighResolution);
  p.setPrinterName(ToQ(queue));
  p.setPageSize(PageSizeOf(s));
  p.setPageOrientation(s.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (s.XResolution > 0) p.setResolution(s.XResolution);
  int dpi = p.resolution();
  QRect full = p.pageLayout().fullRectPixels(dpi);
  QRect paint = p.pageLayout().paintRectPixels(dpi);
  TPrinterGeometry g;
  g.XPixelsPerInch = g.YPixelsPerInch = dpi;
  g.PhysicalWidth = full.width();
  g.PhysicalHeight = full.height();
  g.PhysicalOffsetX = paint.left() - full.left();
  g.PhysicalOffsetY = paint.top() - full.top();
  g.PageWidth = paint.width();
  g.PageHeight = paint.height();
  return g;
}

// A queue of the system's print service. What its driver offers is read when first asked, so
// listing the queues asks the server once.
class TSystemPrinter : public TPrinterDevice {
public:
  explicit TSystemPrinter(String name) : name_(std::move(name)) {}
  String Name() const override { return name_; }
  TPrinterCapabilities Capabilities() const override {
    load();
    return caps_;
  }
  TPrinterDeviceSettings DefaultSettings() const override {
    load();
    return defaults_;
  }
  TPrinterGeometry Geometry(const TPrinterDeviceSettings& s) const override { return QtGeometry(name_, s); }
  std::unique_ptr<TPrintJob> StartJob(const String& title, const TPrinterDeviceSettings& s,
                                      const String& fileName) override {
    if (!fileName.empty()) return TFileJob::Start(fileName, title, s, Geometry(s));
    return TCupsJob::Start(name_, title, s, Geometry(s));
  }

private:
  void load() const {
    if (loaded_) return;
    loaded_ = true;
    EnsureQtApplication();
    caps_.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_COLLATE |
                   DM_DEFAULTSOURCE;
    caps_.Bins = {DMBIN_AUTO};
    caps_.MaxCopies = 999;
    caps_.XResolution = caps_.YResolution = 300;
    defaults_.PaperCode = DMPAPER_A4;
    QPrinterInfo info = QPrinterInfo::printerInfo(ToQ(name_));
    if (!info.isNull()) {
      for (const QPageSize& ps : info.supportedPageSizes()) {
        int code = CodeOfPageSize(ps);
        if (code && std::find(caps_.PaperCodes.begin(), caps_.PaperCodes.end(), code) == caps_.PaperCodes.end())
          caps_.PaperCodes.push_back(code);
      }
      std::sort(caps_.PaperCodes.begin(), caps_.PaperCodes.end());
      auto duplex = info.supportedDuplexModes();
      caps_.Duplex = duplex.contains(QPrinter::DuplexLongSide) || duplex.contains(QPrinter::DuplexShortSide);
      if (caps_.Duplex) caps_.Fields |= DM_DUPLEX;
      auto res = info.supportedResolutions();
      if (!res.isEmpty()) caps_.XResolution = caps_.YResolution = res.last();
      int code = CodeOfPageSize(info.defaultPageSize());
      if (code) defaults_.PaperCode = code;
      QPrinter::DuplexMode d = info.defaultDuplexMode();
      defaults_.Duplex = d == QPrinter::DuplexLongSide ? DMDUP_VERTICAL
                         : d == QPrinter::DuplexShortSide ? DMDUP_HORIZONTAL
                                                          : DMDUP_SIMPLEX;
    }
    defaults_.Fields = caps_.Fields;
  }
  String name_;
  mutable bool loaded_ = false;
  mutable TPrinterCapabilities caps_;
  mutable TPrinterDeviceSettings defaults_;
};

class TFilePrinter : public TPrinterDevice {
public:
  TFilePrinter(String name, String fileName) : name_(std::move(name)), fileName_(std::move(fileName)) {
    caps_.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_COLLATE;
    for (int c = 1; c <= DMPAPER_LAST; ++c) caps_.PaperCodes.push_back(c);
    caps_.Bins = {DMBIN_AUTO};
    caps_.MaxCopies = 1;
    caps_.XResolution = caps_.YResolution = 1200;
    defaults_.Fields = caps_.Fields;
    defaults_.PaperCode = DMPAPER_A4;
  }
  String Name() const override { return name_; }
  TPrinterCapabilities Capabilities() const override { return caps_; }
  TPrinterDeviceSettings DefaultSettings() const override { return defaults_; }
  // A file has no unprintable margin: the page is the whole sheet.
  TPrinterGeometry Geometry(const TPrinterDeviceSettings& s) const override {
    return GeometryFor(s, caps_.XResolution, caps_.YResolution, 0, 0, 0, 0);
  }
  std::unique_ptr<TPrintJob> StartJob(const String& title, const TPrinterDeviceSettings& s,
                                      const String& fileName) override {
    String target = fileName.empty() ? fileName_ : fileName;
    if (target.empty()) {
      // As a print-to-file port does: ask for the file; cancelling ends the job quietly.
      auto dlg = std::make_unique<TSaveDialog>(nullptr);
      dlg->Title = "Print to File";
      dlg->Filter = "PDF document (*.pdf)|*.pdf";
      dlg->DefaultExt = "pdf";
      dlg->FileName = title.empty() ? String("output.pdf") : title + ".pdf";
      dlg->Options = {ofOverwritePrompt, ofHideReadOnly, ofPathMustExist};
      if (!dlg->Execute()) throw EAbort("");
      target = dlg->FileName;
    }
    return TFileJob::Start(target, title, s, Geometry(s));
  }

private:
  String name_;
  String fileName_;
  TPrinterCapabilities caps_;
  TPrinterDeviceSettings defaults_;
};

}  // namespace

bool PaperCodeSize(int code, double& width, double& length) {
  if (code < 1 || code > 26) return false;
  width = kPaperCodes[code - 1].Width * 10;
  length = kPaperCodes[code - 1].Length * 10;
  return true;
}

std::shared_ptr<TPrinterDevice> NewFilePrinter(const String& name, const String& fileName) {
  return std::make_shared<TFilePrinter>(name, fileName);
}

// ---------------------------------------------------------------- the recording printer

class TRecordingJob : public TPrintJob {
public:
  TRecordingJob(TRecordingPrinter& owner, size_t index, const TPrinterGeometry& g)
      : owner_(owner), index_(index), geometry_(g) {
    reference_.SetPixelsPerInch(g.XPixelsPerInch);
    startPage();
  }
  ~TRecordingJob() override = default;
  TCanvas* Canvas() override { return canvas_.get(); }
  void NewPage() override {
    endPage();
    startPage();
  }
  void End() override {
    endPage();
    job().Ended = true;
  }
  void Abort() override {
    canvas_.reset();
    metafile_.reset();
    job().Aborted = true;
  }

private:
  TRecordedJob& job() { return owner_.jobs_[index_]; }
  void startPage() {
    metafile_ = std::make_unique<TMetafile>();
    metafile_->SetMMWidth(int(std::lround(geometry_.PageWidth * 2540.0 / geometry_.XPixelsPerInch)));
    metafile_->SetMMHeight(int(std::lround(geometry_.PageHeight * 2540.0 / geometry_.YPixelsPerInch)));
    canvas_ = std::make_unique<TMetafileCanvas>(metafile_.get(), &reference_);
  }
  void endPage() {
    canvas_.reset();  // completes the metafile
    if (metafile_) job().Pages.push_back(metafile_->Bytes());
    metafile_.reset();
  }
  TRecordingPrinter& owner_;
  size_t index_;
  TPrinterGeometry geometry_;
  TCanvas reference_;
  std::unique_ptr<TMetafile> metafile_;
  std::unique_ptr<TCanvas> canvas_;
};

TRecordingPrinter::TRecordingPrinter(TRecordingPrinterOptions options) : options_(std::move(options)) {
  if (options_.Defaults.Fields == 0) options_.Defaults.Fields = options_.Fields;
}

TPrinterCapabilities TRecordingPrinter::Capabilities() const {
  TPrinterCapabilities c;
  c.Fields = options_.Fields;
  c.PaperCodes = options_.PaperCodes;
  c.Bins = options_.Bins;
  c.MaxCopies = 99;
  c.Duplex = options_.Duplex;
  c.XResolution = options_.XResolution;
  c.YResolution = options_.YResolution;
  return c;
}

TPrinterGeometry TRecordingPrinter::Geometry(const TPrinterDeviceSettings& s) const {
  double off = options_.OffsetX / 10.0, offY = options_.OffsetY / 10.0;
  return GeometryFor(s, options_.XResolution, options_.YResolution, off, offY, off, offY);
}

std::unique_ptr<TPrintJob> TRecordingPrinter::StartJob(const String& title, const TPrinterDeviceSettings& s,
                                                       const String& fileName) {
  TRecordedJob j;
  j.Title = title;
  j.FileName = fileName;
  j.Settings = s;
  jobs_.push_back(j);
  return std::make_unique<TRecordingJob>(*this, jobs_.size() - 1, Geometry(s));
}

// ---------------------------------------------------------------- the list of printers

namespace {

struct DeviceList {
  bool overridden = false;
  std::vector<std::shared_ptr<TPrinterDevice>> devices;
  int defaultIndex = 0;
};

std::mutex& listMutex() {
  static std::mutex m;
  return m;
}
DeviceList& overrideList() {
  static DeviceList l;
  return l;
}

std::shared_ptr<TPrinterDevice>& filePrinter() {
  static std::shared_ptr<TPrinterDevice> f = NewFilePrinter();
  return f;
}

// The system's list, read on first use and kept: reading it asks the print server, and a
// server that does not answer must cost its wait once, not at every window or run.
struct SystemList {
  bool read = false;
  bool unanswered = false;
  Clock::time_point readAt;
  std::vector<std::shared_ptr<TPrinterDevice>> devices;
  String defaultName;
};

SystemList& systemList() {
  static SystemList l;
  return l;
}

// A server that did not answer is not asked again for this long, even when a list is refreshed.
constexpr std::chrono::seconds kUnansweredRetry{60};

const char* const kUnansweredNotice =
    "The print server does not answer, so the printers cannot be listed. Only \"Print to File (PDF)\" "
    "is offered until the print server answers.";

void tellUnanswered() {
  auto show = [] {
    if (Application) MessageDlg(kUnansweredNotice, mtWarning, TMsgDlgButtons{mbOK}, 0);
  };
  if (IsMainThread()) show();
  else TThread::Queue(show);
}

// One reading at a time; the list mutex is not held meanwhile, so what is known stays at hand.
std::mutex& readMutex() {
  static std::mutex m;
  return m;
}

// True when this call read the list and found no answer.
bool readSystemList(bool again) {
  std::lock_guard<std::mutex> reading(readMutex());
  std::vector<std::shared_ptr<TPrinterDevice>> known;
  {
    std::lock_guard<std::mutex> g(listMutex());
    const SystemList& l = systemList();
    if (l.read && !again) return false;
    if (l.read && l.unanswered && Clock::now() - l.readAt < kUnansweredRetry) return false;
    known = l.devices;
  }
  TServerList server = ReadServerList();
  SystemList fresh;
  fresh.read = true;
  fresh.unanswered = server.Unanswered;
  fresh.readAt = Clock::now();
  for (const String& q : server.Queues) {
    // A queue keeps its object (and what was read of its driver) from one reading to the next.
    std::shared_ptr<TPrinterDevice> d;
    for (auto& old : known)
      if (old != filePrinter() && old->Name() == q) d = old;
    fresh.devices.push_back(d ? d : std::make_shared<TSystemPrinter>(q));
  }
  fresh.devices.push_back(filePrinter());
  fresh.defaultName = server.Default;
  std::lock_guard<std::mutex> g(listMutex());
  systemList() = std::move(fresh);
  return server.Unanswered;
}

}  // namespace

struct TScopedPrinterDevices::Saved {
  DeviceList previous;
};

namespace {
std::unique_ptr<TPrinter>& globalPrinter();
}  // namespace

// The program's printer object lists the devices again (not while it prints: a job keeps its
// device); one that has not listed them yet does so when first asked anyway.
void TScopedPrinterDevices::refreshProgramPrinter() {
  TPrinter* p = globalPrinter().get();
  if (p && p->listed_ && !p->Printing()) p->takeList(false);
}

TScopedPrinterDevices::TScopedPrinterDevices(std::vector<std::shared_ptr<TPrinterDevice>> devices, int defaultIndex)
    : saved_(std::make_unique<Saved>()) {
  {
    std::lock_guard<std::mutex> g(listMutex());
    saved_->previous = overrideList();
    overrideList() = DeviceList{true, std::move(devices), defaultIndex};
  }
  refreshProgramPrinter();
}

TScopedPrinterDevices::~TScopedPrinterDevices() {
  {
    std::lock_guard<std::mutex> g(listMutex());
    overrideList() = std::move(saved_->previous);
  }
  try {
    refreshProgramPrinter();
  } catch (...) {
    // A system list that cannot be read shows up at the next Refresh; the list is restored.
  }
}

std::vector<std::shared_ptr<TPrinterDevice>> PrinterDevices(bool reread) {
  {
    std::lock_guard<std::mutex> g(listMutex());
    if (overrideList().overridden) return overrideList().devices;
  }
  if (readSystemList(reread)) tellUnanswered();
  std::lock_guard<std::mutex> g(listMutex());
  return systemList().devices;
}

void SetPrintServerTimeLimits(int ListMs, int QuestionMs, int JobStepMs) {
  TPrintServerLimits& l = limits();
  if (ListMs > 0) l.List = std::chrono::milliseconds(ListMs);
  if (QuestionMs > 0) l.Question = std::chrono::milliseconds(QuestionMs);
  if (JobStepMs > 0) l.JobStep = std::chrono::milliseconds(JobStepMs);
}

String DefaultPrinterName() {
  std::vector<std::shared_ptr<TPrinterDevice>> devices;
  String name;
  if (!KnownPrinterDevices(devices, name)) {
    PrinterDevices();
    KnownPrinterDevices(devices, name);
  }
  return name;
}

bool PrintServerUnanswered() {
  std::lock_guard<std::mutex> g(listMutex());
  return !overrideList().overridden && systemList().read && systemList().unanswered;
}

bool KnownPrinterDevices(std::vector<std::shared_ptr<TPrinterDevice>>& devices, String& defaultName) {
  std::lock_guard<std::mutex> g(listMutex());
  const DeviceList& o = overrideList();
  if (o.overridden) {
    devices = o.devices;
    bool has = o.defaultIndex >= 0 && o.defaultIndex < int(o.devices.size());
    defaultName = has ? o.devices[o.defaultIndex]->Name() : String();
    return true;
  }
  if (!systemList().read) return false;
  devices = systemList().devices;
  defaultName = systemList().defaultName;
  return true;
}

// ---------------------------------------------------------------- TPrinter

TPrinter::TPrinter() : printers_(std::make_unique<TStringList>()), idleCanvas_(std::make_unique<TCanvas>()) {}

TPrinter::~TPrinter() {
  if (job_) {
    try {
      job_->Abort();
    } catch (...) {
    }
  }
}

void TPrinter::Refresh() {
  checkPrinting("change the list of printers");
  takeList(true);
}

void TPrinter::takeList(bool reread) {
  String current = listed_ && index_ >= 0 ? PrinterName() : String();
  listed_ = true;
  devices_ = PrinterDevices(reread);
  printers_->Clear();
  for (auto& d : devices_) printers_->Add(d->Name());
  String def = DefaultPrinterName();
  defaultIndex_ = devices_.empty() ? -1 : 0;
  for (size_t i = 0; i < devices_.size(); ++i)
    if (devices_[i]->Name() == def) defaultIndex_ = int(i);
  index_ = -1;
  geometryValid_ = false;
  if (!current.empty()) SelectPrinter(current);
  ResetDeviceSettings();
}

int TPrinter::SelectedIndex() const {
  listed();
  return index_ >= 0 ? index_ : defaultIndex_;
}

TPrinterDevice* TPrinter::Device() const {
  int i = SelectedIndex();
  return i >= 0 && i < int(devices_.size()) ? devices_[i].get() : nullptr;
}

String TPrinter::PrinterName() const {
  TPrinterDevice* d = Device();
  return d ? d->Name() : String();
}

void TPrinter::SetPrinterIndex(int index) {
  checkPrinting("select another printer");
  listed();
  if (index < -1 || index >= int(devices_.size())) throw EPrinter("Printer selected is not valid");
  if (index == index_) return;
  index_ = index;
  geometryValid_ = false;
  ResetDeviceSettings();
}

bool TPrinter::SelectPrinter(const String& name) {
  listed();
  for (size_t i = 0; i < devices_.size(); ++i) {
    if (SameText(devices_[i]->Name(), name)) {
      SetPrinterIndex(int(i));
      return true;
    }
  }
  return false;
}

void TPrinter::ResetDeviceSettings() {
  TPrinterDevice* d = Device();
  settings_ = d ? d->DefaultSettings() : TPrinterDeviceSettings{};
}

void TPrinter::SetDeviceSettings(const TPrinterDeviceSettings& s) {
  listed();
  TPrinterDevice* d = Device();
  uint32_t take = s.Fields & (d ? d->Capabilities().Fields : 0);
  if (take & DM_ORIENTATION) settings_.Orientation = s.Orientation;
  if (take & DM_PAPERSIZE) settings_.PaperCode = s.PaperCode;
  if (take & DM_PAPERLENGTH) settings_.PaperLength = s.PaperLength;
  if (take & DM_PAPERWIDTH) settings_.PaperWidth = s.PaperWidth;
  if (take & DM_COPIES) settings_.Copies = std::max(1, s.Copies);
  if (take & DM_COLLATE) settings_.Collate = s.Collate;
  if (take & DM_DEFAULTSOURCE) settings_.Bin = s.Bin;
  if (take & DM_DUPLEX) settings_.Duplex = s.Duplex;
  if (take & DM_PRINTQUALITY) settings_.XResolution = s.XResolution;
  if (take & DM_YRESOLUTION) settings_.YResolution = s.YResolution;
}

TPrinterCapabilities TPrinter::Capabilities() const {
  TPrinterDevice* d = Device();
  return d ? d->Capabilities() : TPrinterCapabilities{};
}

TPrinterGeometry TPrinter::Geometry() const {
  listed();
  TPrinterDevice* d = Device();
  if (!d) {
    TPrinterGeometry g;
    g.XPixelsPerInch = g.YPixelsPerInch = 96;
    return g;
  }
  if (!geometryValid_ || !(geometrySettings_ == settings_)) {
    geometry_ = d->Geometry(settings_);
    geometrySettings_ = settings_;
    geometryValid_ = true;
  }
  return geometry_;
}

void TPrinter::SetOrientation(TPrinterOrientation o) {
  checkPrinting("change the orientation");
  listed();
  settings_.Orientation = o;
}

void TPrinter::SetCopies(int n) {
  checkPrinting("change the copies");
  listed();
  settings_.Copies = std::max(1, n);
}

int TPrinter::PageWidth() const { return Geometry().PageWidth; }
int TPrinter::PageHeight() const { return Geometry().PageHeight; }

void TPrinter::checkPrinting(const char* what) const {
  if (job_) throw EPrinter(String("Cannot ") + what + " while printing");
}

void TPrinter::BeginDoc() {
  checkPrinting("begin a document");
  TPrinterDevice* d = Device();
  if (!d) throw EPrinter("There is no default printer currently selected");
  aborted_ = false;
  pageNumber_ = 0;
  job_ = d->StartJob(Title, settings_, FileName);
  pageNumber_ = 1;
}

void TPrinter::NewPage() {
  if (!job_) throw EPrinter("Printing not in progress");
  job_->NewPage();
  ++pageNumber_;
}

void TPrinter::EndDoc() {
  if (!job_) throw EPrinter("Printing not in progress");
  std::unique_ptr<TPrintJob> job = std::move(job_);
  job->End();
  pageNumber_ = 0;
}

void TPrinter::Abort() {
  if (!job_) throw EPrinter("Printing not in progress");
  std::unique_ptr<TPrintJob> job = std::move(job_);
  job->Abort();
  aborted_ = true;
  pageNumber_ = 0;
}

TCanvas* TPrinter::Canvas() {
  if (job_) return job_->Canvas();
  idleCanvas_->SetPixelsPerInch(Geometry().XPixelsPerInch);
  return idleCanvas_.get();
}

// ---------------------------------------------------------------- the program's printer

namespace {
std::unique_ptr<TPrinter>& globalPrinter() {
  static std::unique_ptr<TPrinter> p;
  return p;
}
}  // namespace

TPrinter* Printer() {
  if (!globalPrinter()) globalPrinter() = std::make_unique<TPrinter>();
  return globalPrinter().get();
}

TPrinter* SetPrinter(TPrinter* printer) {
  globalPrinter().reset(printer);
  return printer;
}
