#pragma once
// Printers: the system's queues (CUPS, through Qt's print support), the file printer that writes
// a PDF document, and devices a program or a test installs (the recording printer). TPrinter is
// the class library's printer object over one of them.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/classes.h"

class TCanvas;

#ifndef QM_PRINTER_ORIENTATION_DEFINED
#define QM_PRINTER_ORIENTATION_DEFINED
enum TPrinterOrientation { poPortrait, poLandscape };
#endif
const TEnumInfo& PrinterOrientationEnum();

// The fields of the device settings a device takes (and a record sets).
enum : uint32_t {
  DM_ORIENTATION = 0x0001,
  DM_PAPERSIZE = 0x0002,
  DM_PAPERLENGTH = 0x0004,
  DM_PAPERWIDTH = 0x0008,
  DM_COPIES = 0x0100,
  DM_DEFAULTSOURCE = 0x0200,
  DM_PRINTQUALITY = 0x0400,
  DM_DUPLEX = 0x1000,
  DM_YRESOLUTION = 0x2000,
  DM_COLLATE = 0x8000,
};

// Paper sources by their codes.
enum : int {
  DMBIN_UPPER = 1, DMBIN_ONLYONE = 1, DMBIN_LOWER = 2, DMBIN_MIDDLE = 3, DMBIN_MANUAL = 4, DMBIN_ENVELOPE = 5,
  DMBIN_ENVMANUAL = 6, DMBIN_AUTO = 7, DMBIN_TRACTOR = 8, DMBIN_SMALLFMT = 9, DMBIN_LARGEFMT = 10,
  DMBIN_LARGECAPACITY = 11, DMBIN_CASSETTE = 14,
};
enum : int { DMDUP_SIMPLEX = 1, DMDUP_VERTICAL = 2, DMDUP_HORIZONTAL = 3 };
// Paper codes: 1 Letter ... 26 E sheet (the order of the report engine's paper table), 256 custom.
constexpr int DMPAPER_LETTER = 1;
constexpr int DMPAPER_A4 = 9;
constexpr int DMPAPER_LAST = 26;
constexpr int DMPAPER_USER = 256;

// Width and length in tenths of a millimetre of a paper code (portrait); false for an unknown
// code or a custom size.
bool PaperCodeSize(int code, double& width, double& length);

// The settings of one job on one printer: what the device mode holds.
struct TPrinterDeviceSettings {
  uint32_t Fields = 0;  // DM_* flags of the settings this record carries
  int Copies = 1;
  bool Collate = false;
  int Bin = DMBIN_AUTO;
  int Duplex = DMDUP_SIMPLEX;
  TPrinterOrientation Orientation = poPortrait;
  int PaperCode = DMPAPER_A4;  // 0: the device's own default size
  int PaperWidth = 0;   // tenths of a millimetre, portrait; the size of a custom paper
  int PaperLength = 0;
  int XResolution = 0;  // dots per inch; 0: the device's
  int YResolution = 0;
  bool operator==(const TPrinterDeviceSettings&) const = default;
};

// Where a page lands on the device for some settings, in device pixels.
struct TPrinterGeometry {
  int XPixelsPerInch = 0;
  int YPixelsPerInch = 0;
  int PhysicalWidth = 0;  // the sheet, oriented
  int PhysicalHeight = 0;
  int PhysicalOffsetX = 0;  // the unprintable margin at the left and top
  int PhysicalOffsetY = 0;
  int PageWidth = 0;  // the printable area
  int PageHeight = 0;
};

// What a device offers.
struct TPrinterCapabilities {
  uint32_t Fields = 0;  // DM_* flags the device takes
  std::vector<int> PaperCodes;  // the sizes it lists
  std::vector<int> Bins;
  int MaxCopies = 1;
  bool Duplex = false;
  int XResolution = 0;
  int YResolution = 0;
};

// One job on a device: a canvas for each page, in device pixels.
class TPrintJob {
public:
  virtual ~TPrintJob() = default;
  // The canvas of the page being printed (the first page starts with the job).
  virtual TCanvas* Canvas() = 0;
  // Ends the page and starts the next.
  virtual void NewPage() = 0;
  // Ends the last page and hands the document over.
  virtual void End() = 0;
  // Throws the document away.
  virtual void Abort() = 0;
};

// A printer the program can choose.
class TPrinterDevice {
public:
  virtual ~TPrinterDevice() = default;
  virtual String Name() const = 0;
  virtual TPrinterCapabilities Capabilities() const = 0;
  // The driver's defaults.
  virtual TPrinterDeviceSettings DefaultSettings() const = 0;
  virtual TPrinterGeometry Geometry(const TPrinterDeviceSettings& s) const = 0;
  // fileName: print to this file (PDF) instead of the device.
  virtual std::unique_ptr<TPrintJob> StartJob(const String& title, const TPrinterDeviceSettings& s,
                                              const String& fileName) = 0;
};

// The file printer: writes each job as a PDF document into the job's file, else the name given
// at creation, else one the user picks (cancelling raises EAbort). Text stays text and lines
// stay lines.
std::shared_ptr<TPrinterDevice> NewFilePrinter(const String& name = "Print to File (PDF)", const String& fileName = "");

// A printer that keeps what it is sent: every page as an enhanced metafile at the device's
// resolution. For tests, and for trying a layout without paper.
struct TRecordedJob {
  String Title;
  String FileName;
  TPrinterDeviceSettings Settings;
  std::vector<String> Pages;  // metafile bytes, one per page
  bool Ended = false;
  bool Aborted = false;
};
struct TRecordingPrinterOptions {
  String Name = "Recorder";
  int XResolution = 600;
  int YResolution = 600;
  uint32_t Fields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_DEFAULTSOURCE |
                    DM_DUPLEX | DM_COLLATE;
  std::vector<int> PaperCodes = {1, 5, 7, 8, 9, 11};  // Letter, Legal, Executive, A3, A4, A5
  std::vector<int> Bins = {DMBIN_UPPER, DMBIN_LOWER, DMBIN_MANUAL, DMBIN_AUTO};
  bool Duplex = true;
  TPrinterDeviceSettings Defaults;
  int OffsetX = 42;  // unprintable margins, tenths of a millimetre
  int OffsetY = 42;
};
class TRecordingPrinter : public TPrinterDevice {
public:
  explicit TRecordingPrinter(TRecordingPrinterOptions options = {});
  String Name() const override { return options_.Name; }
  TPrinterCapabilities Capabilities() const override;
  TPrinterDeviceSettings DefaultSettings() const override { return options_.Defaults; }
  TPrinterGeometry Geometry(const TPrinterDeviceSettings& s) const override;
  std::unique_ptr<TPrintJob> StartJob(const String& title, const TPrinterDeviceSettings& s,
                                      const String& fileName) override;

  // Jobs started so far (the last one may still be open).
  const std::vector<TRecordedJob>& Jobs() const { return jobs_; }
  void ClearJobs() { jobs_.clear(); }
  TRecordingPrinterOptions& Options() { return options_; }

private:
  friend class TRecordingJob;
  TRecordingPrinterOptions options_;
  std::vector<TRecordedJob> jobs_;
};

// The printers the program offers: the system's queues (CUPS) in the system's order, then the
// file printer; or, while installed, a list of the caller's (tests install recording printers so
// that nothing depends on the machine). The system's list is read from the print server on first
// use and kept (reread: read it again); a server that gives no answer within a few seconds
// leaves the file printer alone, says so once in a warning, and is not asked again for a minute.
std::vector<std::shared_ptr<TPrinterDevice>> PrinterDevices(bool reread = false);
// The name of the system's default printer ("" when it has none).
String DefaultPrinterName();
// How long the print server may leave a question unanswered (milliseconds): reading the printer
// list (5000), a short question about a job (3000) and each step of a job (30000). Zero keeps a
// limit; tests shorten them so a silent server costs little.
void SetPrintServerTimeLimits(int ListMs, int QuestionMs, int JobStepMs);
// The list and the default printer as far as they are known without asking the print server;
// false before the system's list was first read.
bool KnownPrinterDevices(std::vector<std::shared_ptr<TPrinterDevice>>& devices, String& defaultName);
// Replaces the list for the life of the object and restores the previous list after; the
// program's printer object (Printer()) lists the devices anew both times.
class TScopedPrinterDevices {
public:
  explicit TScopedPrinterDevices(std::vector<std::shared_ptr<TPrinterDevice>> devices, int defaultIndex = 0);
  ~TScopedPrinterDevices();
  TScopedPrinterDevices(const TScopedPrinterDevices&) = delete;
  TScopedPrinterDevices& operator=(const TScopedPrinterDevices&) = delete;

private:
  static void refreshProgramPrinter();
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// The class library's printer object. Selecting a printer takes its driver defaults; the
// device settings stay with the object until changed or reset. The list of printers is taken
// when first needed, so making the object never waits on the print server.
class TPrinter : public TObject {
public:
  TPrinter();
  ~TPrinter() override;
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The names of the printers, taken when first needed or last refreshed.
  TStrings* Printers() const {
    listed();
    return printers_.get();
  }
  // Reads the list of printers again.
  void Refresh();
  // -1 while the default printer is selected (the index it stands at is returned then only by
  // SelectedIndex); selecting -1 selects the default again. EPrinter for an index out of range.
  int PrinterIndex() const { return index_; }
  void SetPrinterIndex(int index);
  // The index of the printer in use (the default's when PrinterIndex is -1); -1 without printers.
  int SelectedIndex() const;
  // Selects the printer of that name (ASCII letters compared ignoring case); false when absent.
  bool SelectPrinter(const String& name);
  String PrinterName() const;
  TPrinterDevice* Device() const;

  TPrinterDeviceSettings DeviceSettings() const {
    listed();
    return settings_;
  }
  // Takes the fields the record carries that the device supports; the rest keep their values.
  void SetDeviceSettings(const TPrinterDeviceSettings& s);
  // Back to the driver's defaults.
  void ResetDeviceSettings();
  TPrinterCapabilities Capabilities() const;
  TPrinterGeometry Geometry() const;

  TPrinterOrientation Orientation() const { return DeviceSettings().Orientation; }
  void SetOrientation(TPrinterOrientation o);
  int Copies() const { return DeviceSettings().Copies; }
  void SetCopies(int n);

  String Title;
  // Non-empty: print into this file (PDF) instead of the device.
  String FileName;

  // The printable area of a page, in device pixels.
  int PageWidth() const;
  int PageHeight() const;
  int PageNumber() const { return pageNumber_; }

  void BeginDoc();
  void NewPage();
  void EndDoc();
  void Abort();
  bool Printing() const { return job_ != nullptr; }
  bool Aborted() const { return aborted_; }
  // The page being printed (a canvas that measures only while no job runs).
  TCanvas* Canvas();

private:
  // Lists the installed devices anew, from the list already known (no print server is asked).
  friend class TScopedPrinterDevices;
  void checkPrinting(const char* what) const;
  void listed() const {
    if (!listed_) const_cast<TPrinter*>(this)->takeList(false);
  }
  void takeList(bool reread);
  bool listed_ = false;
  std::unique_ptr<TStringList> printers_;
  std::vector<std::shared_ptr<TPrinterDevice>> devices_;
  int index_ = -1;
  int defaultIndex_ = -1;
  TPrinterDeviceSettings settings_;
  std::unique_ptr<TPrintJob> job_;
  std::unique_ptr<TCanvas> idleCanvas_;
  // Asking a queue for its geometry is slow; the answer holds until the settings change.
  mutable bool geometryValid_ = false;
  mutable TPrinterDeviceSettings geometrySettings_;
  mutable TPrinterGeometry geometry_;
  int pageNumber_ = 0;
  bool aborted_ = false;
};

QM_EXCEPTION(EPrinter, Exception)

// ---------------------------------------------------------------- the print dialog

enum TPrintRange { prAllPages, prSelection, prPageNums };
const TEnumInfo& PrintRangeEnum();

// What the print dialog offers and, after OK, what the user chose. Answered in tests through
// the dialog request path (kind dkPrint), like every other modal dialog.
struct TPrintDialogData {
  TPrinter* Printer = nullptr;  // whose printers are listed; takes the chosen printer and copies
  String PrinterName;           // in: the printer shown first; out: the chosen one
  bool OfferPrintToFile = false;
  bool PrintToFileDisabled = false;  // the box shows but cannot be changed
  bool OfferPageNums = false;
  bool OfferSelection = false;
  bool ShowHelp = false;
  int MinPage = 0;
  int MaxPage = 0;
  int FromPage = 0;
  int ToPage = 0;
  TPrintRange Range = prAllPages;
  bool Collate = false;
  bool PrintToFile = false;
  String FileName;  // the file when printing to a file
  // Out: the copies chosen, or 1 when the printer took them into its own settings.
  int Copies = 0;
  // The paper source (DMBIN_*) and duplex mode (DMDUP_*): in, the printer's settings (read from
  // Printer when there is one); out, the chosen ones.
  int Bin = DMBIN_AUTO;
  int Duplex = DMDUP_SIMPLEX;
};
// Shows the dialog (or asks the scripted-answer hook); true when the user confirmed. On OK the
// chosen printer is selected on Printer, which takes the chosen paper source and duplex mode
// where it supports them and, when it takes copies, its copies.
bool ExecutePrintDialog(TPrintDialogData& d);

// The program's printer object (made when first asked).
TPrinter* Printer();
// Replaces the program's printer object (the old one is freed); returns the new one.
TPrinter* SetPrinter(TPrinter* printer);
