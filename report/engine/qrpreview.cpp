// The preview image, the preview control, the standard preview window and its factory.

#include "report/engine/qrpreview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/sysutils.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/userfolders.h"
#include "platform/graphics/metafile.h"
#include "report/engine/qrmessages.h"
#include "report/engine/quillrep.h"

namespace {
// Letter in millimetres: the page a preview without a printer assumes.
constexpr double kNoPrinterWidth = 215.9;
constexpr double kNoPrinterLength = 279.4;
}  // namespace

// ---------------------------------------------------------------- rules

int TQRPreviewPaper::XSize(double x) const { return QRRoundInt(x * XFactor); }
int TQRPreviewPaper::YSize(double y) const { return QRRoundInt(y * YFactor); }

TQRPreviewPaper QRPreviewPaperOf(const TQRPrinter* printer) {
  TQRPreviewPaper p;
  if (!printer) return p;
  p.HasPrinter = true;
  p.Width = printer->PaperWidthValue();
  p.Length = printer->PaperLengthValue();
  p.XFactor = printer->XFactor();
  p.YFactor = printer->YFactor();
  return p;
}

int QRZoomToFit(const TQRPreviewPaper& paper, int width, int height) {
  double zx, zy;
  if (paper.HasPrinter) {
    int pw = paper.XSize(paper.Width), pl = paper.YSize(paper.Length);
    if (pw <= 0 || pl <= 0) return 0;
    zx = double(width) / pw * 95;
    zy = double(height) / pl * 95;
  } else {
    zx = width / kNoPrinterWidth * 95;
    zy = height / kNoPrinterLength * 95;
  }
  int x = QRRoundInt(zx), y = QRRoundInt(zy);
  return y < x ? y : x;
}

int QRZoomToWidth(const TQRPreviewPaper& paper, int width) {
  if (!paper.HasPrinter) return QRRoundInt(width / kNoPrinterWidth * 95);
  int pw = paper.XSize(paper.Width);
  if (pw <= 0) return 0;
  return QRRoundInt(double(width) / pw * 90);
}

TRect QRZoomedImageBounds(const TQRPreviewPaper& paper, int zoom, int width, int height) {
  int w, h;
  if (paper.HasPrinter) {
    w = paper.XSize(paper.Width / 100 * zoom) + 4;
    h = paper.YSize(paper.Length / 100 * zoom) + 4;
  } else {
    w = QRRoundInt(kNoPrinterWidth / 100 * zoom + 4);
    h = QRRoundInt(kNoPrinterLength / 100 * zoom + 4);
  }
  int left = w < width ? (width - w) / 2 : 0;
  int top = h < height ? (height - h) / 2 : 0;
  return Bounds(left, top, w, h);
}

TQRPreviewKeyAction QRPreviewKey(uint16_t key, TShiftState shift, int page, int pageCount, int& target) {
  bool onlyCtrl = shift == TShiftState{ssCtrl};
  switch (key) {
    case VK_ESCAPE:
      return pkaClose;
    case VK_PRIOR:
      target = onlyCtrl ? 1 : page - 1;
      break;
    case VK_NEXT:
      target = onlyCtrl ? pageCount : page + 1;
      break;
    case VK_END:
      target = pageCount;
      break;
    case VK_HOME:
      target = 1;
      break;
    default:
      return pkaNone;
  }
  return pkaGoTo;
}

bool QRProgressPanelText(int percent, int& lastWritten, String& text) {
  // A run starting again (the preview's next run) counts its steps afresh.
  if (percent == 0) lastWritten = 0;
  bool write = false;
  if (percent >= lastWritten + 5) {
    text = IntToStr(percent) + "%";
    lastWritten = percent;
    write = true;
  }
  if (percent == 0 || percent == 100) {
    text.clear();
    write = true;
  }
  return write;
}

// ---------------------------------------------------------------- TQRPreviewImage

QM_DEFINE_CLASS(TQRPreviewImage) {}

TQRPreviewImage::TQRPreviewImage(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 100, 50); }
TQRPreviewImage::~TQRPreviewImage() = default;

void TQRPreviewImage::SetPageNumber(int n) {
  pageNumber_ = n;
  page_.reset();
  if (printer_) page_.reset(printer_->GetPage(n));
  Repaint();
}

void TQRPreviewImage::WndProc(TMessage& m) {
  if (m.Msg == WM_MOUSEWHEEL && Parent()) {
    Parent()->WindowProc(m);
    return;
  }
  TGraphicControl::WndProc(m);
}

void TQRPreviewImage::Paint() {
  TCanvas* c = Canvas();
  int wd = Width(), ht = Height();
  bool page = bool(page_);
  if (!page && !Designing()) return;
  c->Brush()->SetColor(clWhite);
  c->Brush()->SetStyle(bsSolid);
  c->Pen()->SetColor(clWhite);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  c->Rectangle(1, 1, wd - 3, ht - 3);
  if (page) c->StretchDraw(Rect(0, 0, wd, ht), page_.get());
  c->Pen()->SetColor(clBlack);
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetWidth(1);
  c->Polyline({Point(0, 0), Point(0, ht - 3), Point(wd - 3, ht - 3), Point(wd - 3, 0), Point(0, 0)});
  c->Brush()->SetColor(clBlack);
  c->Brush()->SetStyle(bsSolid);
  c->FillRect(Rect(wd - 2, 2, wd, ht));
  c->FillRect(Rect(2, ht - 2, wd, ht));
}

// ---------------------------------------------------------------- TQRPreview

QM_DEFINE_CLASS(TQRPreview) {
  d.Event("OnPageAvailable", &TQRPreview::OnPageAvailable);
  d.Event("OnProgressUpdate", &TQRPreview::OnProgressUpdate);
  d.Int("PageNumber", &TQRPreview::PageNumber, &TQRPreview::SetPageNumber, 1);
  d.Int("Zoom", &TQRPreview::Zoom, &TQRPreview::SetZoom, 100);
}

TQRPreview::TQRPreview(TComponent* owner) : TScrollBox(owner) {
  SetBounds(Left(), Top(), 250, 250);
  HorzScrollBar()->SetTracking(true);
  VertScrollBar()->SetTracking(true);
  SetColor(clBtnShadow);
  image_ = new TQRPreviewImage(this);
  image_->SetParent(this);
  image_->SetBounds(0, 0, image_->Width(), image_->Height());
}

TQRPreview::~TQRPreview() = default;

void TQRPreview::BeforeDestruction() {
  try {
    detach();
  } catch (...) {
    // The after-preview handler failed; the window goes all the same.
  }
  TScrollBox::BeforeDestruction();
}

void TQRPreview::detach() {
  TQRPrinter* old = printer_;
  printer_ = nullptr;
  if (image_) image_->SetQRPrinter(nullptr);
  if (old && old->Client() == this) {
    old->SetClient(nullptr);
    old->SetShowingPreview(false);
  }
}

void TQRPreview::QRPrinterDestroyed(TQRPrinter* printer) {
  if (printer != printer_) return;
  printer_ = nullptr;
  if (image_) {
    image_->SetQRPrinter(nullptr);
  }
}

void TQRPreview::SetQRPrinter(TQRPrinter* printer) {
  if (printer_ != printer) detach();
  printer_ = printer;
  image_->SetQRPrinter(printer);
  if (printer) {
    printer->SetClient(this);
    printer->SetShowingPreview(true);
  }
  pageNumber_ = 1;
  image_->SetPageNumber(1);
  Repaint();
  // Mouse actions on the page reach the preview's own handlers.
  image_->OnClick = OnClick;
  image_->OnDblClick = OnDblClick;
  image_->OnDragDrop = OnDragDrop;
  image_->OnDragOver = OnDragOver;
  image_->OnEndDrag = OnEndDrag;
  image_->OnMouseDown = OnMouseDown;
  image_->OnMouseMove = OnMouseMove;
  image_->OnMouseUp = OnMouseUp;
}

void TQRPreview::SetPageNumber(int n) {
  if (n == pageNumber_ && image_->HasPage()) return;
  if (!printer_ || n < 1 || n > printer_->PageCount()) return;
  image_->SetPageNumber(n);
  pageNumber_ = n;
  HorzScrollBar()->SetPosition(0);
  VertScrollBar()->SetPosition(0);
}

void TQRPreview::SetZoom(int value) {
  if (!QRZoomAllowed(value)) return;
  zoomState_ = qrZoomOther;
  zoom_ = value;
  UpdateZoom();
}

void TQRPreview::ZoomToFit() {
  // Through the writer, so that the image follows the new zoom.
  SetZoom(QRZoomToFit(QRPreviewPaperOf(printer_), Width(), Height()));
  zoomState_ = qrZoomToFit;
}

void TQRPreview::ZoomToWidth() {
  SetZoom(QRZoomToWidth(QRPreviewPaperOf(printer_), Width()));
  zoomState_ = qrZoomToWidth;
}

void TQRPreview::UpdateZoom() {
  TRect r = QRZoomedImageBounds(QRPreviewPaperOf(printer_), zoom_, Width(), Height());
  image_->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  HorzScrollBar()->SetPosition(0);
  VertScrollBar()->SetPosition(0);
  image_->Zoom = zoom_;
}

void TQRPreview::Resize() {
  TScrollBox::Resize();
  if (!image_) return;
  if (zoomState_ == qrZoomToFit) ZoomToFit();
  else if (zoomState_ == qrZoomToWidth) ZoomToWidth();
  UpdateZoom();
}

void TQRPreview::ShowPageIfAvailable() {
  if (!image_ || image_->HasPage() || !printer_) return;
  if (image_->PageNumber() > printer_->AvailablePages()) return;
  ZoomToWidth();
  image_->SetPageNumber(image_->PageNumber());
}

void TQRPreview::WheelScroll(int notches) {
  // A notch moves a tenth of the view (at least 20 pixels).
  const int step = std::max(20, Height() / 10);
  TControlScrollBar* bar = VertScrollBar();
  for (int i = 0; i < std::abs(notches); ++i) {
    const bool down = notches > 0;
    const int before = bar->Position();
    bar->SetPosition(before + (down ? step : -step));
    if (bar->Position() != before) continue;
    // At the edge: the next turn shows the neighbouring page.
    const int page = pageNumber_;
    if (down) SetPageNumber(page + 1);
    else SetPageNumber(page - 1);
    if (pageNumber_ == page) return;
    if (!down) bar->SetPosition(std::numeric_limits<int>::max());
    OnWheelPage(this);
    return;
  }
}

void TQRPreview::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_MOUSEWHEEL: {
      // A wheel handler of the preview's own may take the turn first.
      TScrollBox::WndProc(m);
      if (m.Result) return;
      // Up (away from the user) is a positive delta of 120 per notch.
      wheelDelta_ += int16_t(uint16_t(uint32_t(m.WParam) >> 16));
      int notches = wheelDelta_ / 120;
      wheelDelta_ -= notches * 120;
      if (notches) WheelScroll(-notches);
      m.Result = 1;
      return;
    }
    case CM_QRPAGEAVAILABLE: {
      int pages = int(m.WParam & 0xFFFF);
      if (pages == pageNumber_) ShowPageIfAvailable();
      // The run filled in texts (a page total) on pages shown before: the page shown is fetched again.
      if (printer_ && image_ && image_->HasPage() && printer_->FillCount() != fillsShown_) {
        fillsShown_ = printer_->FillCount();
        image_->SetPageNumber(image_->PageNumber());
      }
      OnPageAvailable(this, pages);
      return;
    }
    case CM_QRPROGRESSUPDATE:
      OnProgressUpdate(this, int(m.WParam & 0xFFFF));
      return;
    case CM_QRPRINTDONE:
      OnPrintDone(this);
      return;
    default:
      TScrollBox::WndProc(m);
  }
}

// ---------------------------------------------------------------- TQRStandardPreview

QM_DEFINE_CLASS(TQRStandardPreview) {
  d.Field("StatusBar", &TQRStandardPreview::StatusBar);
  d.Field("ToolBar", &TQRStandardPreview::ToolBar);
  d.Field("Images", &TQRStandardPreview::Images);
  d.Field("ZoomFit", &TQRStandardPreview::ZoomFit);
  d.Field("Zoom100", &TQRStandardPreview::Zoom100);
  d.Field("ZoomToWidth", &TQRStandardPreview::ZoomToWidth);
  d.Field("FirstPage", &TQRStandardPreview::FirstPage);
  d.Field("PreviousPage", &TQRStandardPreview::PreviousPage);
  d.Field("NextPage", &TQRStandardPreview::NextPage);
  d.Field("LastPage", &TQRStandardPreview::LastPage);
  d.Field("PrintSetup", &TQRStandardPreview::PrintSetup);
  d.Field("Print", &TQRStandardPreview::Print);
  d.Field("SaveReport", &TQRStandardPreview::SaveReport);
  d.Field("LoadReport", &TQRStandardPreview::LoadReport);
  d.Field("ExitButton", &TQRStandardPreview::ExitButton);
  d.Field("QRPreview", &TQRStandardPreview::QRPreview);
  d.Method("ZoomFitClick", &TQRStandardPreview::ZoomFitClick);
  d.Method("Zoom100Click", &TQRStandardPreview::Zoom100Click);
  d.Method("ZoomToWidthClick", &TQRStandardPreview::ZoomToWidthClick);
  d.Method("FirstPageClick", &TQRStandardPreview::FirstPageClick);
  d.Method("PreviousPageClick", &TQRStandardPreview::PreviousPageClick);
  d.Method("NextPageClick", &TQRStandardPreview::NextPageClick);
  d.Method("LastPageClick", &TQRStandardPreview::LastPageClick);
  d.Method("PrintSetupClick", &TQRStandardPreview::PrintSetupClick);
  d.Method("PrintClick", &TQRStandardPreview::PrintClick);
  d.Method("SaveReportClick", &TQRStandardPreview::SaveReportClick);
  d.Method("LoadReportClick", &TQRStandardPreview::LoadReportClick);
  d.Method("ExitButtonClick", &TQRStandardPreview::ExitButtonClick);
}

TQRStandardPreview::TQRStandardPreview(TComponent* owner) : TForm(owner) {
  SetCaption("Print Preview");
  Position = poScreenCenter;
  KeyPreview = true;
  SetShowHint(true);
  SetBounds(Left(), Top(), 652, 579);

  Images = new TImageList(this);
  Images->SetName("Images");
  static const char* const kGlyphs[] = {"QRZOOMFIT",  "QRZOOM100",    "QRZOOMWIDTH", "QRFIRSTPAGE",
                                        "QRPREVPAGE", "QRNEXTPAGE",   "QRLASTPAGE",  "QRPRINTSETUP",
                                        "QRPRINT",    "QRSAVE",       "QROPEN"};
  for (const char* g : kGlyphs) {
    TBitmap b;
    QRPreviewGlyph(g, &b);
    Images->AddMasked(&b, clFuchsia);
  }

  StatusBar = new TStatusBar(this);
  StatusBar->SetName("StatusBar");
  StatusBar->SetParent(this);
  auto* p1 = static_cast<TStatusPanel*>(StatusBar->Panels()->Add());
  p1->Alignment = taRightJustify;
  p1->SetWidth(40);
  p1->SetText("0%");
  auto* p2 = static_cast<TStatusPanel*>(StatusBar->Panels()->Add());
  p2->SetWidth(50);
  p2->SetText(QRMessage(SqrPage));
  // Where the last print went.
  auto* p3 = static_cast<TStatusPanel*>(StatusBar->Panels()->Add());
  p3->SetWidth(400);

  ToolBar = new TToolBar(this);
  ToolBar->SetName("ToolBar");
  ToolBar->SetParent(this);
  ToolBar->SetFlat(true);
  ToolBar->SetBorderWidth(2);
  ToolBar->SetAutoSize(true);
  ToolBar->SetImages(Images);

  int divider = 0;
  auto addDivider = [&] {
    auto* b = new TToolButton(this);
    b->SetName("Divider" + IntToStr(++divider));
    b->SetStyle(tbsDivider);
    b->SetParent(ToolBar);
  };
  auto add = [&](const char* name, const char* hint, int image, void (TQRStandardPreview::*handler)(TObject*)) {
    auto* b = new TToolButton(this);
    b->SetName(name);
    b->Hint = hint;
    b->SetImageIndex(image);
    b->OnClick = [this, handler](TObject* s) { (this->*handler)(s); };
    b->SetParent(ToolBar);
    return b;
  };
  addDivider();
  ZoomFit = add("ZoomFit", "Zoom to fit", 0, &TQRStandardPreview::ZoomFitClick);
  Zoom100 = add("Zoom100", "100%", 1, &TQRStandardPreview::Zoom100Click);
  ZoomToWidth = add("ZoomToWidth", "Zoom to width", 2, &TQRStandardPreview::ZoomToWidthClick);
  for (TToolButton* b : {ZoomFit, Zoom100, ZoomToWidth}) {
    b->SetStyle(tbsCheck);
    b->SetGrouped(true);
  }
  addDivider();
  FirstPage = add("FirstPage", "First page", 3, &TQRStandardPreview::FirstPageClick);
  PreviousPage = add("PreviousPage", "Previous page", 4, &TQRStandardPreview::PreviousPageClick);
  NextPage = add("NextPage", "Next page", 5, &TQRStandardPreview::NextPageClick);
  LastPage = add("LastPage", "Last page", 6, &TQRStandardPreview::LastPageClick);
  addDivider();
  PrintSetup = add("PrintSetup", "Printer setup", 7, &TQRStandardPreview::PrintSetupClick);
  PrintSetup->SetEnabled(false);
  Print = add("Print", "Print", 8, &TQRStandardPreview::PrintClick);
  Print->SetEnabled(false);
  addDivider();
  SaveReport = add("SaveReport", "Save Report", 9, &TQRStandardPreview::SaveReportClick);
  LoadReport = add("LoadReport", "Load Report", 10, &TQRStandardPreview::LoadReportClick);
  addDivider();
  ExitButton = new TSpeedButton(this);
  ExitButton->SetName("ExitButton");
  ExitButton->SetBounds(0, 0, 40, 22);
  ExitButton->SetCaption("&Close");
  ExitButton->OnClick = [this](TObject* s) { ExitButtonClick(s); };
  ExitButton->SetParent(ToolBar);

  QRPreview = new TQRPreview(this);
  QRPreview->SetName("QRPreview");
  QRPreview->SetParent(this);
  QRPreview->SetAlign(alClient);
  QRPreview->OnPageAvailable = [this](TObject* s, int n) { QRPreviewPageAvailable(s, n); };
  QRPreview->OnProgressUpdate = [this](TObject* s, int p) { QRPreviewProgressUpdate(s, p); };
  QRPreview->OnWheelPage = [this](TObject*) { UpdateInfo(); };
  QRPreview->OnPrintDone = [this](TObject* s) { QRPreviewPrintDone(s); };
}

TQRStandardPreview::~TQRStandardPreview() = default;

TQRStandardPreview* TQRStandardPreview::CreatePreview(TComponent* owner, TQRPrinter* printer) {
  auto* f = static_cast<TQRStandardPreview*>(CreateInstance(TQRStandardPreview::StaticClass(), owner));
  f->SetWindowState(wsMaximized);
  f->QRPreview->SetQRPrinter(printer);
  if (printer && !printer->Title().empty()) f->SetCaption(printer->Title());
  f->ZoomToWidth->SetDown(true);
  f->ZoomToWidthClick(f->ZoomToWidth);
  if (printer && printer->Status() == mpFinished) f->Print->SetEnabled(true);
  f->updateCommands();
  return f;
}

void TQRStandardPreview::updateCommands() {
  TQRPrinter* p = QRPrinter();
  TQRPrinterStatus s = p ? p->Status() : mpReady;
  SaveReport->SetEnabled(s == mpFinished);
  LoadReport->SetEnabled(s != mpBusy);
}

void TQRStandardPreview::UpdateInfo() {
  TQRPrinter* p = QRPrinter();
  String text = QRMessage(SqrPage) + " " + IntToStr(QRPreview->PageNumber()) + " " + QRMessage(SqrOf) + " " +
                IntToStr(p ? p->PageCount() : 0);
  StatusBar->Panel(1)->SetText(text);
  // The panel starts 50 wide, room for "Page" alone: it grows to show the numbers whole.
  TBitmap measure;
  measure.Canvas()->Font()->Assign(StatusBar->Font());
  const int need = measure.Canvas()->TextWidth(text) + 12;
  if (StatusBar->Panel(1)->Width() < need) StatusBar->Panel(1)->SetWidth(need);
}

void TQRStandardPreview::ZoomFitClick(TObject*) {
  Application->ProcessMessages();
  QRPreview->ZoomToFit();
}

void TQRStandardPreview::Zoom100Click(TObject*) {
  Application->ProcessMessages();
  QRPreview->SetZoom(100);
}

void TQRStandardPreview::ZoomToWidthClick(TObject*) {
  Application->ProcessMessages();
  QRPreview->ZoomToWidth();
}

void TQRStandardPreview::goToPage(int n) {
  QRPreview->SetPageNumber(n);
  UpdateInfo();
}

void TQRStandardPreview::FirstPageClick(TObject*) { goToPage(1); }
void TQRStandardPreview::PreviousPageClick(TObject*) { goToPage(QRPreview->PageNumber() - 1); }
void TQRStandardPreview::NextPageClick(TObject*) { goToPage(QRPreview->PageNumber() + 1); }
void TQRStandardPreview::LastPageClick(TObject*) {
  if (TQRPrinter* p = QRPrinter()) goToPage(p->PageCount());
}

void TQRStandardPreview::PrintSetupClick(TObject*) {
  if (TQRPrinter* p = QRPrinter()) p->PrintSetup();
}

void TQRStandardPreview::PrintClick(TObject*) {
  if (TQRPrinter* p = QRPrinter()) p->Print();
}

void TQRStandardPreview::SaveReportClick(TObject*) {
  TQRPrinter* p = QRPrinter();
  if (!p || p->Status() != mpFinished) return;
  // The user's own files: the folder of the last save, else the documents folder, never the
  // folder the program happened to start in.
  static String lastFolder;
  // The file type last chosen is offered again, as the folder is.
  static int lastType = 1;
  auto dlg = std::make_unique<TSaveDialog>(nullptr);
  dlg->Title = QRMessage(SqrSaveReport);
  dlg->Filter = QRExportFilterLibrary()->SaveDialogFilter();
  dlg->InitialDir = !lastFolder.empty() && DirectoryExists(lastFolder) ? lastFolder : DocumentsFolder();
  dlg->FilterIndex = lastType;
  if (!dlg->Execute()) return;
  String name = dlg->FileName;
  lastFolder = ExtractFileDir(name);
  lastType = dlg->FilterIndex;
  const int format = QRExportFilterLibrary()->SaveFormat(name, dlg->FilterIndex);
  if (format < 0) {
    p->Save(name);
    return;
  }
  const TQRExportFilterLibraryEntry& entry = QRExportFilterLibrary()->Filters()[size_t(format)];
  if (entry.WritePages) {
    TCursorGuard hourglass;
    entry.WritePages(p, name);
    return;
  }
  std::unique_ptr<TQRExportFilter> filter(entry.FilterClass ? entry.FilterClass(name) : nullptr);
  if (filter) p->ExportToFilter(filter.get());
}

void TQRStandardPreview::LoadReportClick(TObject*) {
  TQRPrinter* p = QRPrinter();
  if (!p || p->Status() == mpBusy) return;
  auto dlg = std::make_unique<TOpenDialog>(nullptr);
  dlg->Title = QRMessage(SqrLoadReport);
  dlg->Filter = QRMessage(SqrReportFileFilter) + " (*.QRP)|*.QRP";
  if (!dlg->Execute()) return;
  if (!FileExists(dlg->FileName)) {
    ShowMessage(QRMessage(SqrFileDoesNotExist));
    return;
  }
  p->Load(dlg->FileName);
  // The file brings its own paper (a landscape report, say): the image takes its shape.
  if (QRPreview->ZoomState() == qrZoomToFit) QRPreview->ZoomToFit();
  else if (QRPreview->ZoomState() == qrZoomToWidth) QRPreview->ZoomToWidth();
  else QRPreview->UpdateZoom();
  QRPreview->SetPageNumber(1);
  QRPreview->PreviewImage()->SetPageNumber(1);
  UpdateInfo();
  PrintSetup->SetEnabled(false);
  Print->SetEnabled(true);
  SaveReport->SetEnabled(true);
}

void TQRStandardPreview::ExitButtonClick(TObject*) { Close(); }

void TQRStandardPreview::QRPreviewPageAvailable(TObject*, int) {
  UpdateInfo();
  TQRPrinter* p = QRPrinter();
  if (p && p->Status() == mpFinished) {
    PrintSetup->SetEnabled(true);
    Print->SetEnabled(true);
  }
  updateCommands();
}

void TQRStandardPreview::QRPreviewPrintDone(TObject*) {
  TQRPrinter* p = QRPrinter();
  if (!p) return;
  const String& to = p->LastJobPrinter();
  StatusBar->Panel(2)->SetText(to.empty() ? String("Nothing was printed") : "Sent to the printer \"" + to + "\"");
}

void TQRStandardPreview::QRPreviewProgressUpdate(TObject*, int progress) {
  String text;
  if (QRProgressPanelText(progress, lastProgress_, text)) StatusBar->Panel(0)->SetText(text);
}

void TQRStandardPreview::KeyDown(uint16_t& key, TShiftState shift) {
  TQRPrinter* p = QRPrinter();
  int target = 0;
  switch (QRPreviewKey(key, shift, QRPreview->PageNumber(), p ? p->PageCount() : 0, target)) {
    case pkaClose:
      key = 0;
      Close();
      return;
    case pkaGoTo:
      key = 0;
      goToPage(target);
      return;
    case pkaNone:
      break;
  }
  TForm::KeyDown(key, shift);
}

void TQRStandardPreview::Resize() {
  TForm::Resize();
  if (QRPreview) QRPreview->UpdateZoom();
}

void TQRStandardPreview::DoClose(TCloseAction& action) {
  TForm::DoClose(action);
  if (closed_) return;
  closed_ = true;
  action = caHide;
  // The report ends its run or frees the printer object; then the window goes.
  if (TQRPrinter* p = QRPrinter()) p->PreviewClosed();
  Release();
}

// ---------------------------------------------------------------- factories

QM_DEFINE_CLASS(TQRStandardPreviewInterface) {}

TComponent* TQRStandardPreviewInterface::Show(TQRPrinter* printer) {
  TQRStandardPreview* f = TQRStandardPreview::CreatePreview(Application, printer);
  f->Show();
  f->UpdateInfo();
  return f;
}

TComponent* TQRStandardPreviewInterface::ShowModal(TQRPrinter* printer) {
  TQRStandardPreview* f = TQRStandardPreview::CreatePreview(Application, printer);
  f->ShowModal();
  return f;
}

void TQRExportFilterLibrary::AddFilter(TQRExportFilterFactory factory, const String& name, const String& extension) {
  entries_.push_back({std::move(factory), name, extension});
}

void TQRExportFilterLibrary::AddPageWriter(TQRPageWriter writer, const String& name, const String& extension) {
  entries_.push_back({nullptr, name, extension, std::move(writer)});
}

int TQRExportFilterLibrary::SaveFormat(String& fileName, int filterIndex) const {
  String ext = ExtractFileExt(fileName);
  if (!ext.empty()) {
    ext.erase(0, 1);
    if (SameText(ext, "QRP")) return -1;
    for (size_t i = 0; i < entries_.size(); ++i)
      if (SameText(ext, entries_[i].Extension)) return int(i);
  }
  const int chosen = filterIndex >= 2 && filterIndex - 2 < int(entries_.size()) ? filterIndex - 2 : -1;
  if (ext.empty()) fileName += "." + (chosen < 0 ? String("QRP") : entries_[size_t(chosen)].Extension);
  return chosen;
}

void TQRExportFilterLibrary::RemoveFilter(const String& name) {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.FilterName == name; }),
                 entries_.end());
}

String TQRExportFilterLibrary::SaveDialogFilter() const {
  String s = QRMessage(SqrReportFileFilter) + "(*.QRP)|*.QRP";
  for (const auto& e : entries_) s += "|" + e.FilterName + " (*." + e.Extension + ")|*." + e.Extension;
  return s;
}

TQRExportFilterLibrary* QRExportFilterLibrary() {
  static TQRExportFilterLibrary library;
  return &library;
}
