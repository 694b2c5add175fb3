// Printers over Qt's print support (CUPS queues and PDF files) and the recording printer.

#include "platform/forms/printers.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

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

// ---------------------------------------------------------------- Qt devices

// Sets up a QPrinter for settings; fileName non-empty writes PDF there.
void Configure(QPrinter& p, const String& queue, const String& title, const TPrinterDeviceSettings& s,
               const String& fileName) {
  if (!fileName.empty()) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(ToQ(fileName));
  } else {
    p.setPrinterName(ToQ(queue));
  }
  p.setDocName(ToQ(title));
  p.setCreator("Quillmere Creator");
  p.setPageSize(PageSizeOf(s));
  p.setPageOrientation(s.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  p.setCopyCount(std::max(1, s.Copies));
  p.setCollateCopies(s.Collate);
  p.setDuplex(QtDuplexMode(s.Duplex));
  p.setPaperSource(QtPaperSource(s.Bin));
  if (s.XResolution > 0) p.setResolution(s.XResolution);
}

// A job on a QPrinter. The page starts at the printable area of the device's geometry, at its
// resolution, whether the job goes to the queue or into a file, so that positions computed from
// the geometry land where they should either way.
class TQtPrintJob : public TPrintJob {
public:
  TQtPrintJob(const String& queue, const String& title, const TPrinterDeviceSettings& s, const String& fileName,
              const TPrinterGeometry& g)
      : printer_((EnsureQtApplication(), QPrinter::HighResolution)) {
    Configure(printer_, queue, title, s, fileName);
    printer_.setResolution(g.XPixelsPerInch);
    printer_.setFullPage(true);
    if (!painter_.begin(&printer_))
      throw EPrinter(fileName.empty() ? "The printer \"" + queue + "\" cannot start the job"
                                      : "Cannot write the file \"" + fileName + "\"");
    painter_.translate(g.PhysicalOffsetX, g.PhysicalOffsetY);
    canvas_ = std::make_unique<TCanvas>(std::make_unique<TPainterBackend>(&painter_, false), g.XPixelsPerInch);
  }
  ~TQtPrintJob() override {
    canvas_.reset();
    if (painter_.isActive()) {
      printer_.abort();
      painter_.end();
    }
  }
  TCanvas* Canvas() override { return canvas_.get(); }
  void NewPage() override {
    if (!printer_.newPage()) throw EPrinter("The printer cannot start a new page");
  }
  void End() override {
    canvas_.reset();
    if (!painter_.end()) throw EPrinter("The printer could not finish the job");
  }
  void Abort() override {
    canvas_.reset();
    printer_.abort();
    if (painter_.isActive()) painter_.end();
  }

private:
  QPrinter printer_;
  QPainter painter_;
  std::unique_ptr<TCanvas> canvas_;
};

// Geometry of a QPrinter set up for settings, in its own resolution.
TPrinterGeometry QtGeometry(const String& queue, const TPrinterDeviceSettings& s) {
  EnsureQtApplication();
  QPrinter p(QPrinter::HighResolution);
  Configure(p, queue, "", s, String());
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

// A queue of the system's print service.
class TSystemPrinter : public TPrinterDevice {
public:
  explicit TSystemPrinter(const QPrinterInfo& info) : name_(FromQ(info.printerName())) {
    caps_.Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_COLLATE |
                   DM_DEFAULTSOURCE;
    for (const QPageSize& ps : info.supportedPageSizes()) {
      int code = CodeOfPageSize(ps);
      if (code && std::find(caps_.PaperCodes.begin(), caps_.PaperCodes.end(), code) == caps_.PaperCodes.end())
        caps_.PaperCodes.push_back(code);
    }
    std::sort(caps_.PaperCodes.begin(), caps_.PaperCodes.end());
    auto duplex = info.supportedDuplexModes();
    caps_.Duplex = duplex.contains(QPrinter::DuplexLongSide) || duplex.contains(QPrinter::DuplexShortSide);
    if (caps_.Duplex) caps_.Fields |= DM_DUPLEX;
    caps_.Bins = {DMBIN_AUTO};
    caps_.MaxCopies = 999;
    auto res = info.supportedResolutions();
    caps_.XResolution = caps_.YResolution = res.isEmpty() ? 300 : res.last();
    defaults_.Fields = caps_.Fields;
    int code = CodeOfPageSize(info.defaultPageSize());
    defaults_.PaperCode = code ? code : DMPAPER_A4;
    QPrinter::DuplexMode d = info.defaultDuplexMode();
    defaults_.Duplex = d == QPrinter::DuplexLongSide ? DMDUP_VERTICAL
                       : d == QPrinter::DuplexShortSide ? DMDUP_HORIZONTAL
                                                        : DMDUP_SIMPLEX;
  }
  String Name() const override { return name_; }
  TPrinterCapabilities Capabilities() const override { return caps_; }
  TPrinterDeviceSettings DefaultSettings() const override { return defaults_; }
  TPrinterGeometry Geometry(const TPrinterDeviceSettings& s) const override { return QtGeometry(name_, s); }
  std::unique_ptr<TPrintJob> StartJob(const String& title, const TPrinterDeviceSettings& s,
                                      const String& fileName) override {
    return std::make_unique<TQtPrintJob>(name_, title, s, fileName, Geometry(s));
  }

private:
  String name_;
  TPrinterCapabilities caps_;
  TPrinterDeviceSettings defaults_;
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
    return std::make_unique<TQtPrintJob>(name_, title, s, target, Geometry(s));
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

}  // namespace

struct TScopedPrinterDevices::Saved {
  DeviceList previous;
};

TScopedPrinterDevices::TScopedPrinterDevices(std::vector<std::shared_ptr<TPrinterDevice>> devices, int defaultIndex)
    : saved_(std::make_unique<Saved>()) {
  std::lock_guard<std::mutex> g(listMutex());
  saved_->previous = overrideList();
  overrideList() = DeviceList{true, std::move(devices), defaultIndex};
}

TScopedPrinterDevices::~TScopedPrinterDevices() {
  std::lock_guard<std::mutex> g(listMutex());
  overrideList() = std::move(saved_->previous);
}

std::vector<std::shared_ptr<TPrinterDevice>> PrinterDevices() {
  {
    std::lock_guard<std::mutex> g(listMutex());
    if (overrideList().overridden) return overrideList().devices;
  }
  EnsureQtApplication();
  std::vector<std::shared_ptr<TPrinterDevice>> r;
  for (const QPrinterInfo& info : QPrinterInfo::availablePrinters())
    if (!info.isNull()) r.push_back(std::make_shared<TSystemPrinter>(info));
  r.push_back(filePrinter());
  return r;
}

String DefaultPrinterName() {
  {
    std::lock_guard<std::mutex> g(listMutex());
    const DeviceList& l = overrideList();
    if (l.overridden) {
      if (l.defaultIndex >= 0 && l.defaultIndex < int(l.devices.size())) return l.devices[l.defaultIndex]->Name();
      return "";
    }
  }
  EnsureQtApplication();
  return FromQ(QPrinterInfo::defaultPrinterName());
}

// ---------------------------------------------------------------- TPrinter

TPrinter::TPrinter() : printers_(std::make_unique<TStringList>()), idleCanvas_(std::make_unique<TCanvas>()) {
  Refresh();
}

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
  String current = index_ >= 0 ? PrinterName() : String();
  devices_ = PrinterDevices();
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

int TPrinter::SelectedIndex() const { return index_ >= 0 ? index_ : defaultIndex_; }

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
  if (index < -1 || index >= int(devices_.size())) throw EPrinter("Printer selected is not valid");
  if (index == index_) return;
  index_ = index;
  geometryValid_ = false;
  ResetDeviceSettings();
}

bool TPrinter::SelectPrinter(const String& name) {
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
  settings_.Orientation = o;
}

void TPrinter::SetCopies(int n) {
  checkPrinting("change the copies");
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
