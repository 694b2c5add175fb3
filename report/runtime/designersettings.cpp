#include "report/runtime/designersettings.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/core/inifiles.h"
#include "platform/core/sysutils.h"
#include "platform/forms/controls.h"
#include "platform/forms/printers.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/qrdloader.h"
#include "report/runtime/qrdutils.h"
#include "report/designer/qrepdesigner.h"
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

// Both files as one: a key the user's file holds wins over the administrator's.
class TSettingsSource {
public:
  TSettingsSource() {
    String user = DesignerUserSettingsFile();
    if (FileExists(user)) user_ = std::make_unique<TIniFile>(user);
    String presets = DesignerPresetsFile();
    if (FileExists(presets)) presets_ = std::make_unique<TIniFile>(presets);
  }
  bool Exists() const { return user_ || presets_; }

  bool ReadBool(const char* section, const char* key, bool current) const {
    const TIniFile* f = holder(section, key);
    return f ? f->ReadBool(section, key, current) : current;
  }
  int ReadInteger(const char* section, const char* key, int current) const {
    const TIniFile* f = holder(section, key);
    return f ? f->ReadInteger(section, key, current) : current;
  }
  // An integer within [low, high]; anything else keeps the current value.
  int ReadInRange(const char* section, const char* key, int current, int low, int high) const {
    int v = ReadInteger(section, key, current);
    return v >= low && v <= high ? v : current;
  }
  String ReadString(const char* section, const char* key, const String& current) const {
    const TIniFile* f = holder(section, key);
    return f ? f->ReadString(section, key, current) : current;
  }

private:
  const TIniFile* holder(const char* section, const char* key) const {
    if (user_ && user_->ValueExists(section, key)) return user_.get();
    if (presets_ && presets_->ValueExists(section, key)) return presets_.get();
    return nullptr;
  }
  std::unique_ptr<TIniFile> user_, presets_;
};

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

// A name without a folder is taken from the program's folder.
String completeWithProgramFolder(const String& name) {
  if (name.empty() || !ExtractFilePath(name).empty()) return name;
  return ResolvePathIgnoringCase(DesignerProgramFolder() + ExtractFileName(name));
}

bool* saveLoadPrinterSetupOf(TRuntimeComponentLoader* loader) {
  if (auto* l = DynamicAs<TQRDLoader>(loader)) return &l->SaveLoadPrinterSetup;
  if (auto* d = DynamicAs<TQRepDesigner>(loader)) return &d->SaveLoadPrinterSetup;
  return nullptr;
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

void SaveDesignerSettings(TQRepDesigner* Designer) {
  if (!Designer) return;
  try {
    ForceDirectories(ExcludeTrailingBackslash(DesignerConfigFolder()));
    TIniFile ini(DesignerUserSettingsFile());
    ini.WriteBool("User", "AllowBlockEdit", Designer->AllowBlockEdit);
    ini.WriteBool("User", "AllowNewCalcFields", Designer->AllowNewCalcFields);
    ini.WriteBool("User", "AllowSQLEdit", Designer->AllowSQLEdit);
    ini.WriteInteger("Editor", "GridSizeX", Designer->GridSizeX);
    ini.WriteInteger("Editor", "GridSizeY", Designer->GridSizeY);
    ini.WriteInteger("Editor", "KeyboardMoveX", Designer->KeyboardMoveX);
    ini.WriteInteger("Editor", "KeyboardMoveY", Designer->KeyboardMoveY);
    ini.WriteInteger("Display", "ComponentFrameColor", int(Designer->ComponentFrameColor));
    ini.WriteInteger("Display", "ComponentFrameStyle", int(Designer->ComponentFrameStyle));
    ini.WriteBool("Display", "ShowComponentFrames", Designer->ShowComponentFrames);
    ini.WriteBool("Display", "ShowBandNames", Designer->ShowBandNames());
    ini.WriteInteger("Display", "BandNameFont.Color", int(Designer->BandNameFont()->Color()));
    if (TDesignQuillReport* report = Designer->QReport()) {
      ini.WriteBool("Display", "QReport.Page.Ruler", report->Page()->Ruler());
      ini.WriteInteger("Display", "Units", int(report->Units()));
    }
    if (TControl* w = Designer->DatafieldListWindow()) {
      ini.WriteInteger("Datafieldlist", "Top", w->Top());
      ini.WriteInteger("Datafieldlist", "Left", w->Left());
      ini.WriteInteger("Datafieldlist", "Height", w->Height());
      ini.WriteInteger("Datafieldlist", "Width", w->Width());
    }
  } catch (...) {
    // Preferences only: a folder or file that cannot be written is not worth a message.
  }
}

void LoadDesignerSettings(TQRepDesigner* Designer) {
  if (!Designer) return;
  TSettingsSource ini;
  if (!ini.Exists()) return;
  TQRepDesigner& d = *Designer;
  d.AllowBlockEdit = ini.ReadBool("User", "AllowBlockEdit", d.AllowBlockEdit);
  d.AllowNewCalcFields = ini.ReadBool("User", "AllowNewCalcFields", d.AllowNewCalcFields);
  d.AllowSQLEdit = ini.ReadBool("User", "AllowSQLEdit", d.AllowSQLEdit);
  // Steps below 1 would stop moving and sizing altogether.
  d.GridSizeX = ini.ReadInRange("Editor", "GridSizeX", d.GridSizeX, 1, 1000);
  d.GridSizeY = ini.ReadInRange("Editor", "GridSizeY", d.GridSizeY, 1, 1000);
  d.KeyboardMoveX = ini.ReadInRange("Editor", "KeyboardMoveX", d.KeyboardMoveX, 1, 1000);
  d.KeyboardMoveY = ini.ReadInRange("Editor", "KeyboardMoveY", d.KeyboardMoveY, 1, 1000);
  d.ComponentFrameColor = TColor(ini.ReadInteger("Display", "ComponentFrameColor", int(d.ComponentFrameColor)));
  d.ComponentFrameStyle =
      TPenStyle(ini.ReadInRange("Display", "ComponentFrameStyle", int(d.ComponentFrameStyle), psSolid, psInsideFrame));
  d.ShowComponentFrames = ini.ReadBool("Display", "ShowComponentFrames", d.ShowComponentFrames);
  d.SetShowBandNames(ini.ReadBool("Display", "ShowBandNames", d.ShowBandNames()));
  d.BandNameFont()->SetColor(TColor(ini.ReadInteger("Display", "BandNameFont.Color", int(d.BandNameFont()->Color()))));
  if (TDesignQuillReport* report = d.QReport()) {
    report->Page()->SetRuler(ini.ReadBool("Display", "QReport.Page.Ruler", report->Page()->Ruler()));
    int units = ini.ReadInteger("Display", "Units", int(report->Units()));
    if (units >= 0) report->SetUnits(units > int(TQRUnit::Native) ? TQRUnit::MM : TQRUnit(units));
  }
  if (TControl* w = d.DatafieldListWindow()) {
    int top = ini.ReadInteger("Datafieldlist", "Top", w->Top());
    int left = ini.ReadInteger("Datafieldlist", "Left", w->Left());
    int height = ini.ReadInteger("Datafieldlist", "Height", w->Height());
    int width = ini.ReadInteger("Datafieldlist", "Width", w->Width());
    w->SetBounds(left, top, width, height);
  }
}

void LoadPrinterSettings(TRuntimeComponentLoader* Loader) {
  if (!Loader) return;
  TSettingsSource ini;
  if (!ini.Exists()) return;
  if (bool* saveLoad = saveLoadPrinterSetupOf(Loader))
    *saveLoad = ini.ReadBool("General", "SaveLoadPrinterSetup", *saveLoad);
  Loader->UseDatamodules = ini.ReadBool("General", "UseDatamodules", Loader->UseDatamodules);
  LanguageFileName = completeWithProgramFolder(ini.ReadString("General", "Languagefile", LanguageFileName));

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

void LoadAllDesignerSettings(TQRepDesigner* Designer, String& HelpFile) {
  HelpFile.clear();
  if (!Designer) return;
  LoadDesignerSettings(Designer);
  LoadPrinterSettings(Designer);
  TSettingsSource ini;
  if (!ini.Exists()) return;
  Designer->SetUndoEnabled(ini.ReadBool("General", "UndoEnabled", Designer->UndoEnabled()));
  Designer->SaveBackupFiles = ini.ReadBool("General", "SaveBackupFiles", Designer->SaveBackupFiles);
  HelpFile = completeWithProgramFolder(ini.ReadString("General", "Helpfile", ""));
  Designer->BackupFileExtension = ini.ReadString("General", "BackupFileExtension", Designer->BackupFileExtension);
  Designer->ReportFileExtension = ini.ReadString("General", "ReportFileExtension", Designer->ReportFileExtension);
}
