// The printer object of a report run and the printer settings.

#include "report/engine/qrprinter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/core/scopeguard.h"
#include "platform/core/threads.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/messages.h"
#include "platform/graphics/graphics.h"
#include "platform/graphics/metafile.h"
#include "report/engine/pagestore.h"
#include "report/engine/qrpreview.h"
#include "report/engine/qrmessages.h"

// ---------------------------------------------------------------- bins

namespace {
const int kBinCodes[QRBinCount] = {1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 14};
}  // namespace

int QRRoundIntWide(double v) {
  if (!std::isfinite(v)) return 0;
  // Held to the range before rounding: rounding a value past 64 bits raises an error.
  return int(Round(std::clamp(v, double(INT32_MIN), double(INT32_MAX))));
}

const TEnumInfo& QRBinEnum() {
  static const TEnumInfo e{"TQRBin",
                           {"First", "Upper", "Lower", "Middle", "Manual", "Envelope", "EnvManual", "Auto", "Tractor",
                            "SmallFormat", "LargeFormat", "LargeCapacity", "Cassette", "Last"}};
  return e;
}

int QRBinCode(TQRBin bin) {
  int i = int(bin);
  return i >= 0 && i < QRBinCount ? kBinCodes[i] : kBinCodes[0];
}

bool QRBinFromCode(int code, TQRBin& bin) {
  for (int i = 0; i < QRBinCount; ++i) {
    if (kBinCodes[i] == code) {
      bin = TQRBin(i);
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- TPrinterSettings

void TPrinterSettings::SetPrinter(TPrinter* printer) {
  printer_ = printer;
  if (printer_ && printer_->Printers()->Count() > 0) ReadSettings();
}

bool TPrinterSettings::Supported(int64_t field) const {
  if (!printer_ || field < 0) return false;
  uint32_t f = uint32_t(field);
  return (printer_->Capabilities().Fields & f) == f;
}

void TPrinterSettings::ReadSettings() {
  if (!printer_) return;
  device_ = printer_->PrinterName();
  TPrinterDeviceSettings s = printer_->DeviceSettings();
  TPrinterCapabilities caps = printer_->Capabilities();
  TPrinterGeometry g = printer_->Geometry();
  auto supported = [&](uint32_t f) { return (caps.Fields & f) == f; };
  xResolution_ = g.XPixelsPerInch > 0 ? g.XPixelsPerInch : 96;
  yResolution_ = g.YPixelsPerInch > 0 ? g.YPixelsPerInch : 96;
  copies_ = supported(DM_COPIES) ? s.Copies : 1;
  TQRBin bin = TQRBin::First;
  if (!supported(DM_DEFAULTSOURCE) || !QRBinFromCode(s.Bin, bin)) bin = TQRBin::First;
  outputBin_ = bin;
  duplex_ = supported(DM_DUPLEX) && s.Duplex != DMDUP_SIMPLEX;
  leftOffset_ = QRRoundInt(double(g.PhysicalOffsetX) / xResolution_ * 254);
  topOffset_ = QRRoundInt(double(g.PhysicalOffsetY) / yResolution_ * 254);
  paperSize_ = TQRPaperSize::Default;
  if (supported(DM_PAPERSIZE)) {
    for (int i = 0; i < QRPaperSizeCount; ++i) {
      if (QRPaperRow(TQRPaperSize(i)).Code == s.PaperCode) {
        paperSize_ = TQRPaperSize(i);
        break;
      }
    }
  }
  paperWidth_ = QRRoundInt(double(g.PhysicalWidth) / xResolution_ * 254);
  paperLength_ = QRRoundInt(double(g.PhysicalHeight) / yResolution_ * 254);
  std::fill(std::begin(supported_), std::end(supported_), false);
  for (int code : caps.PaperCodes)
    for (int i = 1; i < QRPaperSizeCount; ++i)
      if (QRPaperRow(TQRPaperSize(i)).Code == code) supported_[i] = true;
  supported_[int(TQRPaperSize::Custom)] = true;
}

void TPrinterSettings::ApplySettings() {
  if (!printer_) return;
  TPrinterDeviceSettings s = printer_->DeviceSettings();
  s.Fields = 0;
  if (paperSize_ == TQRPaperSize::Custom) {
    if (Supported(DM_PAPERLENGTH)) {
      s.Fields |= DM_PAPERLENGTH;
      s.PaperLength = paperLength_;
    }
    if (Supported(DM_PAPERWIDTH)) {
      s.Fields |= DM_PAPERWIDTH;
      s.PaperWidth = paperWidth_;
    }
  }
  // Simplex is written too, so that a printer whose driver defaults to duplex prints one side.
  if (duplex_) {
    s.Fields |= DM_DUPLEX;
    s.Duplex = DMDUP_HORIZONTAL;
  } else if (Supported(DM_DUPLEX)) {
    s.Fields |= DM_DUPLEX;
    s.Duplex = DMDUP_SIMPLEX;
  }
  if (Supported(DM_PAPERSIZE) && paperSize_ != TQRPaperSize::Default) {
    s.Fields |= DM_PAPERSIZE;
    s.PaperCode = QRPaperRow(paperSize_).Code;
  }
  s.Fields |= DM_COPIES | DM_DEFAULTSOURCE | DM_ORIENTATION;
  s.Copies = copies_;
  s.Bin = (s.Bin & 256) | QRBinCode(outputBin_);
  s.Orientation = orientation_;
  printer_->SetDeviceSettings(s);
}

bool TPrinterSettings::SetCopies(int value) {
  if (!Supported(DM_COPIES)) return false;
  copies_ = value;
  return true;
}

bool TPrinterSettings::SetOrientation(TPrinterOrientation value) {
  if (!Supported(DM_ORIENTATION)) return false;
  orientation_ = value;
  return true;
}

bool TPrinterSettings::SetOutputBin(TQRBin value) {
  if (!Supported(DM_DEFAULTSOURCE)) return false;
  outputBin_ = value;
  return true;
}

bool TPrinterSettings::SetPaperSize(TQRPaperSize value) {
  int i = int(value);
  if (i < 0 || i >= QRPaperSizeCount) return false;
  if (value == TQRPaperSize::Default || supported_[i]) {
    paperSize_ = value;
    return true;
  }
  return false;
}

bool TPrinterSettings::SetPaperWidth(int value) {
  if (paperSize_ != TQRPaperSize::Custom) return false;
  paperWidth_ = value;
  return true;
}

bool TPrinterSettings::SetPaperLength(int value) {
  if (paperSize_ != TQRPaperSize::Custom) return false;
  paperLength_ = value;
  return true;
}

bool TPrinterSettings::PaperSupported(TQRPaperSize size) const {
  int i = int(size);
  return i > 0 && i < QRPaperSizeCount && supported_[i];
}

int TPrinterSettings::PaperWidth() const {
  if (paperSize_ == TQRPaperSize::Custom || paperSize_ == TQRPaperSize::Default) return paperWidth_;
  return QRRoundInt(QRPaperRow(paperSize_).Width * 10);
}

int TPrinterSettings::PaperLength() const {
  if (paperSize_ == TQRPaperSize::Custom || paperSize_ == TQRPaperSize::Default) return paperLength_;
  return QRRoundInt(QRPaperRow(paperSize_).Length * 10);
}

// ---------------------------------------------------------------- TQRPrinterSettings

QM_DEFINE_CLASS(TQRPrinterSettings) {}

void TQRPrinterSettings::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TQRPrinterSettings*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  Copies = s->Copies;
  Duplex = s->Duplex;
  Orientation = s->Orientation;
  OutputBin = s->OutputBin;
  PaperSize = s->PaperSize;
  PrinterIndex = s->PrinterIndex;
  Text = s->Text;
  FirstPage = s->FirstPage;
  LastPage = s->LastPage;
}

// ---------------------------------------------------------------- preview factory

QM_DEFINE_CLASS(TQRPreviewInterface) {}

namespace {
TClass& previewClass() {
  static TClass c = TQRStandardPreviewInterface::StaticClass();
  return c;
}
}  // namespace

void SetQRPreviewInterfaceClass(TClass cls) {
  if (cls && !cls->InheritsFrom(TQRPreviewInterface::StaticClass()))
    throw EQRError("A preview factory must be a TQRPreviewInterface");
  previewClass() = cls ? cls : TQRStandardPreviewInterface::StaticClass();
}

TClass QRPreviewInterfaceClass() { return previewClass(); }

// ---------------------------------------------------------------- TQRPrinter

// The holes of the stored pages (texts filled in when the run ends), by page number; the
// preview reads them while the run fills them.
struct TQRPageHoles {
  std::mutex lock;
  std::map<int, TMetafileHoles> pages;
};

QM_DEFINE_CLASS(TQRPrinter) {}

TQRPrinter::TQRPrinter()
    : printer_(std::make_unique<TPrinter>()),
      settings_(std::make_unique<TPrinterSettings>()),
      pageList_(std::make_unique<TQRPageList>()),
      holes_(std::make_unique<TQRPageHoles>()) {
  printerAvailable_ = printer_->Printers()->Count() > 0;
  // Reading the settings runs no window messages: nothing may re-enter a half-made object.
  if (printerAvailable_) settings_->SetPrinter(printer_.get());
  leftOffset_ = settings_->LeftOffset();
  topOffset_ = settings_->TopOffset();
}

TQRPrinter::~TQRPrinter() {
  *alive_ = false;
  try {
    if (status_ != mpReady) Cleanup();
  } catch (...) {
  }
  metafileCanvas_.reset();
  pageMetafile_.reset();
  if (auto* follower = dynamic_cast<TQRPrinterClient*>(client_)) follower->QRPrinterDestroyed(this);
}

// ---- settings

void TQRPrinter::SetCopies(int value) { settings_->SetCopies(value); }
int TQRPrinter::Copies() const { return settings_->Copies(); }
void TQRPrinter::SetDuplex(bool value) { settings_->SetDuplex(value); }
bool TQRPrinter::Duplex() const { return settings_->Duplex(); }
void TQRPrinter::SetOrientation(TPrinterOrientation value) { settings_->SetOrientation(value); }
TPrinterOrientation TQRPrinter::Orientation() const { return settings_->Orientation(); }
void TQRPrinter::SetOutputBin(TQRBin value) { settings_->SetOutputBin(value); }
TQRBin TQRPrinter::OutputBin() const { return settings_->OutputBin(); }
void TQRPrinter::SetPaperSize(TQRPaperSize value) { settings_->SetPaperSize(value); }
TQRPaperSize TQRPrinter::PaperSize() const { return settings_->PaperSize(); }
void TQRPrinter::SetPaperWidth(int value) { settings_->SetPaperWidth(value); }
void TQRPrinter::SetPaperLength(int value) { settings_->SetPaperLength(value); }

void TQRPrinter::SetPrinterIndex(int index) {
  if (!printerAvailable_) return;
  printer_->SetPrinterIndex(index);
  // A new printer starts from its driver's defaults.
  printer_->ResetDeviceSettings();
  settings_->ReadSettings();
}

int TQRPrinter::PrinterIndex() const { return printer_->PrinterIndex(); }
void TQRPrinter::SetCompression(bool value) { pageList_->Compression = value; }
bool TQRPrinter::Compression() const { return pageList_->Compression; }

int TQRPrinter::PaperWidthValue() const {
  TQRPaperSize p = settings_->PaperSize();
  bool table = p != TQRPaperSize::Custom && p != TQRPaperSize::Default;
  if (settings_->Orientation() == poPortrait)
    return table ? QRRoundInt(QRPaperRow(p).Width * 10) : settings_->PaperWidth();
  return table ? QRRoundInt(QRPaperRow(p).Length * 10) : settings_->PaperLength();
}

int TQRPrinter::PaperLengthValue() const {
  TQRPaperSize p = settings_->PaperSize();
  bool table = p != TQRPaperSize::Custom && p != TQRPaperSize::Default;
  if (settings_->Orientation() == poPortrait)
    return table ? QRRoundInt(QRPaperRow(p).Length * 10) : settings_->PaperLength();
  return table ? QRRoundInt(QRPaperRow(p).Width * 10) : settings_->PaperWidth();
}

// ---- coordinates

void TQRPrinter::setScreenFactors() {
  yFactor_ = ScreenPixelsPerInch() / 254.0;
  xFactor_ = yFactor_;
}

void TQRPrinter::setPrinterFactors() {
  TPrinterGeometry g = printer_->Geometry();
  xFactor_ = (g.XPixelsPerInch > 0 ? g.XPixelsPerInch : 96) / 254.0;
  yFactor_ = (g.YPixelsPerInch > 0 ? g.YPixelsPerInch : 96) / 254.0;
}

void TQRPrinter::pumpMessages() {
  // Only the UI thread runs window messages; a report thread never does.
  if (Application && IsMainThread()) Application->ProcessMessages();
}

// ---- the run

void TQRPrinter::PrinterBeginDoc() {
  metafileCanvas_.reset();
  pageMetafile_.reset();
  canvas_ = nullptr;
  availablePages_ = 0;
  aborted_ = false;
  storeError_.clear();
  if (destination_ == qrdPrinter) {
    settings_->ApplySettings();
    topOffset_ = settings_->TopOffset();
    leftOffset_ = settings_->LeftOffset();
  } else {
    topOffset_ = 0;
    leftOffset_ = 0;
  }
  if (status_ != mpReady) throw EQRError(QRMessage(SqrPrinterNotReady));
  pageNumber_ = 0;
  pageCount_ = 0;
  {
    std::lock_guard<std::mutex> lock(holes_->lock);
    holes_->pages.clear();
  }
  status_ = mpBusy;
  if (destination_ == qrdMetafile) {
    pageList_->SetStream(countOnly_ ? nullptr : new TQRStream(QRPageStreamMemoryLimit), true);
    setScreenFactors();
  } else {
    setPrinterFactors();
  }
}

bool TQRPrinter::pageInRange() const {
  int n = pageCount_;
  if (firstPage_ > 0 && firstPage_ > n) return false;
  if (lastPage_ > 0 && lastPage_ < n) return false;
  return true;
}

void TQRPrinter::createMetafilePage() {
  if (countOnly_ && destination_ == qrdMetafile) {
    // A fresh canvas per page, as a page's metafile canvas starts fresh; nothing is recorded.
    metafileCanvas_ = std::make_unique<TCanvas>();
    canvas_ = metafileCanvas_.get();
    setScreenFactors();
    return;
  }
  pageMetafile_ = std::make_unique<TMetafile>();
  pageMetafile_->SetWidth(XSize(PaperWidthValue()));
  pageMetafile_->SetHeight(YSize(PaperLengthValue()));
  metafileCanvas_ = std::make_unique<TMetafileCanvas>(pageMetafile_.get(), nullptr);
  canvas_ = metafileCanvas_.get();
  setScreenFactors();
}

void TQRPrinter::closeMetafilePage(bool store) {
  if (!pageMetafile_) return;
  canvas_ = nullptr;
  TMetafileHoles holes;
  if (auto* mc = dynamic_cast<TMetafileCanvas*>(metafileCanvas_.get())) holes = mc->Holes();
  metafileCanvas_.reset();  // completes the metafile
  std::unique_ptr<TMetafile> page = std::move(pageMetafile_);
  if (!store || !storeError_.empty()) return;
  try {
    pageList_->AddPage(page.get());
    if (!holes.empty()) {
      std::lock_guard<std::mutex> lock(holes_->lock);
      holes_->pages[pageList_->PageCount()] = std::move(holes);
    }
  } catch (const Exception& e) {
    // A full disk (or the 2 GB a saved report holds): the run stops at its next record, and
    // the pages stored so far stay readable.
    storeError_ = e.Message();
    aborted_ = true;
  }
}

void TQRPrinter::settleStoredPages() {
  try {
    // The header counts the pages kept, so a saved run (an aborted one too) reads back whole.
    pageList_->Finish();
  } catch (const Exception& e) {
    if (storeError_.empty()) storeError_ = e.Message();
  }
  // After a failed store only the stored pages count; the pages drawn after it are lost.
  if (!storeError_.empty()) pageCount_ = pageList_->PageCount();
}

void TQRPrinter::showStoreError() {
  if (storeError_.empty()) return;
  String text = Format("The report's pages could not all be stored: %s\nThe %d pages made before that can still "
                       "be previewed.",
                       {storeError_, int(pageCount_)});
  auto show = [text] { MessageDlg(text, mtError, TMsgDlgButtons{mbOK}); };
  if (IsMainThread()) show();
  else TThread::Queue(show);
}

void TQRPrinter::startPrinterPage() {
  if (!printer_->Printing()) {
    printer_->Title = title_;
    printer_->BeginDoc();
  }
  canvas_ = printer_->Canvas();
  setPrinterFactors();
}

void TQRPrinter::endPrinterPage() {
  canvas_ = nullptr;
  if (printer_->Printing() && pageCount_ != lastPage_) printer_->NewPage();
}

void TQRPrinter::PrinterNewPage() {
  if (status_ != mpBusy) throw EQRError(QRMessage(SqrIllegalNewPage));
  if (pageNumber_ > 0) {
    if (destination_ == qrdMetafile && countOnly_) metafileCanvas_.reset();
    else if (destination_ == qrdMetafile) closeMetafilePage(true);
    else if (pageMetafile_) closeMetafilePage(false);  // outside the range: thrown away
    else endPrinterPage();
    SetAvailablePages(availablePages_ + 1);
  }
  ++pageCount_;
  ++pageNumber_;
  if (destination_ == qrdMetafile || !pageInRange()) createMetafilePage();
  else startPrinterPage();
}

void TQRPrinter::PrinterEndDoc() {
  if (status_ != mpBusy) return;
  if (destination_ == qrdMetafile) {
    if (countOnly_) metafileCanvas_.reset();
    else if (pageCount_ > 0) closeMetafilePage(true);
  } else {
    closeMetafilePage(false);
    canvas_ = nullptr;
    if (printer_->Printing()) printer_->EndDoc();
  }
  if (destination_ == qrdMetafile) settleStoredPages();
  status_ = mpFinished;
  pumpMessages();
  SetAvailablePages(storeError_.empty() ? availablePages_ + 1 : int(pageCount_));
  if (destination_ != qrdMetafile && AfterPrintEvent) AfterPrintEvent(this);
  showStoreError();
}

void TQRPrinter::PrinterAbortDoc() {
  if (destination_ == qrdPrinter) {
    closeMetafilePage(false);
    canvas_ = nullptr;
    if (printer_->Printing()) printer_->Abort();
  } else if (pageMetafile_) {
    closeMetafilePage(true);
    settleStoredPages();
  }
  canvas_ = nullptr;
  status_ = mpFinished;
  if (!storeError_.empty()) SetAvailablePages(int(pageCount_));
  showStoreError();
}

TMetafile* TQRPrinter::GetPage(int n) {
  if (status_ == mpReady || n < 1 || n > pageCount_) return nullptr;
  {
    std::lock_guard<std::mutex> lock(holes_->lock);
    if (holes_->pages.find(n) == holes_->pages.end()) return pageList_->GetPage(n);
  }
  String bytes;
  if (!GetPageBytes(n, bytes)) return nullptr;
  auto page = std::make_unique<TMetafile>();
  page->SetBytes(std::move(bytes));
  return page.release();
}

bool TQRPrinter::GetPageBytes(int n, String& bytes) {
  if (status_ == mpReady || n < 1 || n > pageCount_) return false;
  if (!pageList_->GetPageBytes(n, bytes)) return false;
  std::lock_guard<std::mutex> lock(holes_->lock);
  auto it = holes_->pages.find(n);
  if (it != holes_->pages.end()) bytes = FillMetafileHoles(bytes, it->second);
  return true;
}

TCanvas* TQRPrinter::SwapCanvas(TCanvas* canvas) { return std::exchange(canvas_, canvas); }

bool TQRPrinter::FillHole(TMetafileHole* hole, TCanvas* canvas) {
  if (!hole) return false;
  bool filled;
  {
    std::lock_guard<std::mutex> lock(holes_->lock);
    filled = hole->Fill(canvas);
  }
  if (filled) ++fillCount_;
  return filled;
}

void TQRPrinter::SetPageNumber(int n) {
  if (n < 1 || n > pageCount_) return;
  currentPage_.reset(GetPage(n));
  pageNumber_ = n;
}

void TQRPrinter::SetClient(TComponent* value) {
  std::lock_guard<std::mutex> lock(clientLock_);
  client_ = value;
  clientRef_ = value;
}

void TQRPrinter::postToClient(uint32_t msg, intptr_t wparam) {
  if (IsMainThread()) {
    if (client_) PostMessage(client_, msg, wparam, 0);
    return;
  }
  // A report thread hands the message to the UI thread, which posts it if the window is still
  // there: a window freed before it took a message posted from here would be read after.
  TWeakRef<TComponent> client;
  {
    std::lock_guard<std::mutex> lock(clientLock_);
    client = clientRef_;
  }
  if (!client) return;
  TThread::Queue([client, msg, wparam] {
    if (TComponent* c = client.Get()) PostMessage(c, msg, wparam, 0);
  });
}

void TQRPrinter::SetAvailablePages(int count) {
  availablePages_ = count;
  postToClient(CM_QRPAGEAVAILABLE, count);
}

void TQRPrinter::SetProgress(int percent) {
  progress_ = percent;
  postToClient(CM_QRPROGRESSUPDATE, percent);
}

void TQRPrinter::SetShowingPreview(bool value) {
  bool closing = showingPreview_ && !value;
  showingPreview_ = value;
  if (!closing) return;
  if (status_ == mpBusy) MarkAborted();
  if (AfterPreviewEvent) AfterPreviewEvent(this);
}

// ---- after a run

void TQRPrinter::Preview() {
  if (OnPreview) {
    OnPreview(this);
    return;
  }
  std::unique_ptr<TQRPreviewInterface> factory(
      static_cast<TQRPreviewInterface*>(QRPreviewInterfaceClass()->Create(nullptr)));
  previewResult_ = factory->Show(this);
}

void TQRPrinter::PreviewModal() {
  if (OnPreview) {
    OnPreview(this);
    return;
  }
  std::unique_ptr<TQRPreviewInterface> factory(
      static_cast<TQRPreviewInterface*>(QRPreviewInterfaceClass()->Create(nullptr)));
  factory->ShowModal(this);
}

void TQRPrinter::PreviewClosed() {
  // Sent, not posted: the report frees this object while handling it.
  if (master_) SendMessage(master_, CM_QRPREVIEWCLOSE, 0, reinterpret_cast<intptr_t>(this));
}

void TQRPrinter::PrintDone(const String& sentTo) {
  printRequested_ = false;
  lastJobPrinter_ = sentTo;
  postToClient(CM_QRPRINTDONE, 0);
}

void TQRPrinter::Print() {
  if (printRequested_) return;
  if (master_ && !loaded_) {
    printRequested_ = true;
    PostMessage(master_, CM_QRPRINT, 0, 0);
    return;
  }
  if (status_ != mpFinished || !printerAvailable_) return;
  printRequested_ = true;
  std::shared_ptr<bool> alive = alive_;
  bool sent = false;
  try {
    sent = printPages();
  } catch (...) {
    if (*alive) PrintDone("");
    throw;
  }
  if (*alive) PrintDone(sent ? printer_->PrinterName() : String());
}

bool TQRPrinter::printPages() {
  std::shared_ptr<bool> alive = alive_;
  printer_->Title = title_;
  if (printer_->Printing()) printer_->Abort();
  settings_->ApplySettings();
  aborted_ = false;
  int from = firstPage_ > 0 ? firstPage_ : 1;
  int count = pageCount_;
  int to = lastPage_ > 0 ? std::min(lastPage_, count) : count;
  if (from > to) return false;
  printer_->BeginDoc();
  // A page that fails ends the job unprinted rather than half sent.
  auto abortOnFailure = ScopeFail([this, alive] {
    if (*alive && printer_->Printing()) printer_->Abort();
  });
  for (int n = from; n <= to; ++n) {
    pumpMessages();
    // The window's closing may have freed this object meanwhile (its printer goes with it).
    if (!*alive) return false;
    if (aborted_) {
      // Stop at the abort: the rest of the pages must not reach the printer.
      if (printer_->Printing()) printer_->Abort();
      return false;
    }
    SetPageNumber(n);
    std::unique_ptr<TMetafile> page(GetPage(n));
    if (page) printer_->Canvas()->StretchDraw(Rect(0, 0, printer_->PageWidth(), printer_->PageHeight()), page.get());
    page.reset();
    if (n < to) printer_->NewPage();
  }
  if (!printer_->Printing()) return false;
  printer_->EndDoc();
  return true;
}

void TQRPrinter::PrintSetup() {
  if (OnPrintSetup) OnPrintSetup();
}

void TQRPrinter::Save(const String& fileName) {
  if (status_ != mpFinished) return;
  bool filled;
  {
    std::lock_guard<std::mutex> lock(holes_->lock);
    filled = !holes_->pages.empty();
  }
  if (!filled) {
    pageList_->SaveToFile(fileName);
    return;
  }
  // The pages with their texts filled in, as they are read.
  TQRPageList copy;
  copy.Compression = pageList_->Compression;
  copy.SetStream(new TQRStream(QRPageStreamMemoryLimit), true);
  String bytes;
  for (int n = 1; n <= pageCount_; ++n)
    if (GetPageBytes(n, bytes)) copy.AddPageBytes(bytes);
  copy.Finish();
  copy.SaveToFile(fileName);
}

void TQRPrinter::Load(const String& fileName) {
  // A file that cannot be read must not take the pages shown so far with it: check it first.
  if (status_ == mpFinished) TQRPageList().LoadFromFile(fileName);
  if (status_ != mpReady) Cleanup();
  pageList_->LoadFromFile(fileName);
  pageCount_ = pageList_->PageCount();
  setScreenFactors();
  if (pageCount_ > 0) {
    std::unique_ptr<TMetafile> first(pageList_->GetPage(1));
    if (first) {
      int64_t w = int64_t(std::trunc(first->Width() / xFactor_ / 40));
      int64_t h = int64_t(std::trunc(first->Height() / yFactor_ / 40));
      for (int i = int(TQRPaperSize::Letter); i <= int(TQRPaperSize::ESheet); ++i) {
        const TQRPaperRow& row = QRPaperRow(TQRPaperSize(i));
        int64_t tw = int64_t(std::trunc(row.Width / 4)), tl = int64_t(std::trunc(row.Length / 4));
        if (w == tw && h == tl) {
          SetPaperSize(TQRPaperSize(i));
          SetOrientation(poPortrait);
        }
        if (h == tw && w == tl) {
          SetPaperSize(TQRPaperSize(i));
          SetOrientation(poLandscape);
        }
      }
    }
  }
  status_ = mpFinished;
  OnPrintSetup = nullptr;
  OnExportToFilter = nullptr;
  loaded_ = true;
}

void TQRPrinter::ExportToFilter(TQRExportFilter* filter) {
  if (OnExportToFilter) OnExportToFilter(filter);
}

void TQRPrinter::Cleanup() {
  if (status_ == mpBusy) MarkAborted();
  canvas_ = nullptr;
  metafileCanvas_.reset();
  pageMetafile_.reset();
  if (printer_->Printing()) printer_->Abort();
  pageList_->SetStream(nullptr);
  {
    std::lock_guard<std::mutex> lock(holes_->lock);
    holes_->pages.clear();
  }
  pageNumber_ = 0;
  status_ = mpReady;
}
