#include "report/designer/designersettings.h"

#include "platform/core/inifiles.h"
#include "platform/core/sysutils.h"
#include "platform/forms/controls.h"
#include "report/designer/qrepdesigner.h"
#include "report/engine/quillrep.h"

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
  TDesignerSettingsReader ini;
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

void LoadAllDesignerSettings(TQRepDesigner* Designer, String& HelpFile) {
  HelpFile.clear();
  if (!Designer) return;
  LoadDesignerSettings(Designer);
  LoadPrinterSettings(Designer);
  TDesignerSettingsReader ini;
  if (!ini.Exists()) return;
  Designer->SetUndoEnabled(ini.ReadBool("General", "UndoEnabled", Designer->UndoEnabled()));
  Designer->SaveBackupFiles = ini.ReadBool("General", "SaveBackupFiles", Designer->SaveBackupFiles);
  HelpFile = CompleteWithProgramFolder(ini.ReadString("General", "Helpfile", ""));
  Designer->BackupFileExtension = ini.ReadString("General", "BackupFileExtension", Designer->BackupFileExtension);
  Designer->ReportFileExtension = ini.ReadString("General", "ReportFileExtension", Designer->ReportFileExtension);
}
