#pragma once
// The designer settings file "QRDESIGNER.INI". An administrator's presets live in the program's
// folder, which users cannot write on Linux; each user's own file lives in the user's
// configuration folder and wins key by key. The file name matches ignoring case in both folders.
// The print form reads the general and printer sections for every report it loads; the designer
// window reads and writes the rest (report/designer/designersettings.h).

#include <memory>

#include "platform/core/classes.h"

class TIniFile;
class TRuntimeComponentLoader;

extern const char* const DesignerSettingsFileName;

// The two folders the file is looked for in; empty means the program's folder and the user's
// configuration folder. Tests point them elsewhere.
void SetDesignerSettingsFolders(const String& ProgramFolder, const String& ConfigFolder);
// With a trailing separator.
String DesignerProgramFolder();
String DesignerConfigFolder();
// The administrator's file and the user's file (the user's may not exist yet).
String DesignerPresetsFile();
String DesignerUserSettingsFile();
// A name without a folder is taken from the program's folder.
String CompleteWithProgramFolder(const String& Name);

// Both files as one: a key the user's file holds wins over the administrator's.
class TDesignerSettingsReader {
public:
  TDesignerSettingsReader();
  ~TDesignerSettingsReader();
  bool Exists() const { return user_ || presets_; }
  bool ReadBool(const char* section, const char* key, bool current) const;
  int ReadInteger(const char* section, const char* key, int current) const;
  // An integer within [low, high]; anything else keeps the current value.
  int ReadInRange(const char* section, const char* key, int current, int low, int high) const;
  String ReadString(const char* section, const char* key, const String& current) const;

private:
  const TIniFile* holder(const char* section, const char* key) const;
  std::unique_ptr<TIniFile> user_, presets_;
};

// The General keys SaveLoadPrinterSetup, UseDatamodules and Languagefile and the Printer section,
// into a print-time loader or a designer and the report it loads into.
void LoadPrinterSettings(TRuntimeComponentLoader* Loader);
