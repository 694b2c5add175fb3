#include "report/runtime/printersettings.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/inifiles.h"
#include "platform/core/sysutils.h"
#include "platform/forms/printers.h"
#include "report/runtime/designerlink.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/qrdloader.h"
#include "report/runtime/qrdutils.h"
#include "report/engine/quillrep.h"

const char* const DesignerSettingsFileName = "QRDESIGNER.INI";

namespace {

String& programFolderOverride() {
  static String s;
  return s;
}

String& configFolderOverride() {
  static String s;
  return s;
}

String withSeparator(const String& folder) {
  if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder;
  return folder + "/";
}

// A decimal number written with "." or "," (whichever the writer's region used).
bool parseDecimal(const String& text, double& value) {
  String s = Trim(text);
  if (s.empty()) return false;
  int separators = 0;
  for (char& c : s)
    if (c == ',' || c == '.') {
      c = '.';
      ++separators;
    }
  if (separators > 1) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool* saveLoadPrinterSetupOf(TRuntimeComponentLoader* loader) {
  auto* l = DynamicAs<TReportFileLoader>(loader);
  return l ? &l->SaveLoadPrinterSetup : nullptr;
}

}  // namespace

void SetDesignerSettingsFolders(const String& ProgramFolder, const String& ConfigFolder) {
  programFolderOverride() = ProgramFolder;
  configFolderOverride() = ConfigFolder;
}

String DesignerProgramFolder() {
  if (!programFolderOverride().empty()) return withSeparator(programFolderOverride());
  return ExtractFilePath(ProgramPath());
}

String DesignerConfigFolder() {
  return withSeparator(configFolderOverride().empty() ? UserConfigDir() : configFolderOverride());
}

String DesignerPresetsFile() { return ResolvePathIgnoringCase(DesignerProgramFolder() + DesignerSettingsFileName); }

String DesignerUserSettingsFile() {
  return ResolvePathIgnoringCase(DesignerConfigFolder() + DesignerSettingsFileName);
}

TDesignerSettingsReader::TDesignerSettingsReader() {
  String user = DesignerUserSettingsFile();
  if (FileExists(user)) user_ = std::make_unique<TIniFile>(user);
  String presets = DesignerPresetsFile();
  if (FileExists(presets)) presets_ = std::make_unique<TIniFile>(presets);
}

TDesignerSettingsReader::~TDesignerSettingsReader() = default;

bool TDesignerSettingsReader::ReadBool(const char* section, const char* key, bool current) const {
  const TIniFile* f = holder(section, key);
  return f ? f->ReadBool(section, key, current) : current;
}

int TDesignerSettingsReader::ReadInteger(const char* section, const char* key, int current) const {
  const TIniFile* f = holder(section, key);
  return f ? f->ReadInteger(section, key, current) : current;
}

int TDesignerSettingsReader::ReadInRange(const char* section, const char* key, int current, int low, int high) const {
  int v = ReadInteger(section, key, current);
  return v >= low && v <= high ? v : current;
}

String TDesignerSettingsReader::ReadString(const char* section, const char* key, const String& current) const {
  const TIniFile* f = holder(section, key);
  return f ? f->ReadString(section, key, current) : current;
}

const TIniFile* TDesignerSettingsReader::holder(const char* section, const char* key) const {
  if (user_ && user_->ValueExists(section, key)) return user_.get();
  if (presets_ && presets_->ValueExists(section, key)) return presets_.get();
  return nullptr;
}

String CompleteWithProgramFolder(const String& Name) {
  if (Name.empty() || !ExtractFilePath(Name).empty()) return Name;
  return ResolvePathIgnoringCase(DesignerProgramFolder() + ExtractFileName(Name));
}

void LoadPrinterSettings(TRuntimeComponentLoader* Loader) {
  if (!Loader) return;
  TDesignerSettingsReader ini;
  if (!ini.Exists()) return;
  if (bool* saveLoad = saveLoadPrinterSetupOf(Loader))
    *saveLoad = ini.ReadBool("General", "SaveLoadPrinterSetup", *saveLoad);
  Loader->UseDatamodules = ini.ReadBool("General", "UseDatamodules", Loader->UseDatamodules);
  Loader->LanguageFile = CompleteWithProgramFolder(ini.ReadString("General", "Languagefile", Loader->LanguageFile));

  auto* report = DynamicAs<TCustomQuillRep>(Loader->ParentControl());
  if (!report) return;
  TQuillRepPrinterSettings* ps = report->PrinterSettings();
  SelectPrinterByName(ps, ini.ReadString("Printer", "PrinterName", ""));
  ps->Duplex = ini.ReadBool("Printer", "Duplex", ps->Duplex);
  ps->Copies = ini.ReadInRange("Printer", "PrinterCopies", ps->Copies, 1, 9999);
  ps->OutputBin = TQRBin(ini.ReadInRange("Printer", "PrinterBin", int(ps->OutputBin), 0, QRBinCount - 1));
  TQRPage* page = report->Page();
  int orientation = ini.ReadInRange("Printer", "PageOrientation", int(page->Orientation()), 0, 1);
  page->SetOrientation(orientation == 1 ? poLandscape : poPortrait);
  page->SetPaperSize(
      TQRPaperSize(ini.ReadInRange("Printer", "PaperSize", int(page->PaperSize()), 0, QRPaperSizeCount - 1)));
  if (page->PaperSize() != TQRPaperSize::Custom) return;
  double width = 0, length = 0;
  if (!parseDecimal(ini.ReadString("Printer", "CustomPaperWidth", FloatToStr(page->Width())), width) || width <= 0)
    return;
  page->SetWidth(width);
  if (!parseDecimal(ini.ReadString("Printer", "CustomPaperLength", FloatToStr(page->Length())), length) || length <= 0)
    return;
  page->SetLength(length);
}
