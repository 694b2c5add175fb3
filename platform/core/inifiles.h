#pragma once
// Settings files of sections and "key=value" lines.

#include "platform/core/sysutils.h"

class TStrings;

// Every read sees the file as it is on disk, and every write updates it at once, in place: all
// other sections, keys, comments and their order stay as they were. Sections and keys ignore case;
// a missing file, section or key gives the default. A failed write raises EIniFileException.
class TIniFile {
public:
  explicit TIniFile(std::string_view fileName);
  virtual ~TIniFile() = default;
  const String& FileName() const { return fileName_; }

  String ReadString(std::string_view section, std::string_view ident, std::string_view def) const;
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  // Decimal or hexadecimal ("$1F", "0x1F"); anything else gives the default.
  int ReadInteger(std::string_view section, std::string_view ident, int def) const;
  void WriteInteger(std::string_view section, std::string_view ident, int value);
  // Any non-zero number is true; written as "1" or "0".
  bool ReadBool(std::string_view section, std::string_view ident, bool def) const;
  void WriteBool(std::string_view section, std::string_view ident, bool value);
  // In the current format settings; an unreadable value gives the default.
  double ReadFloat(std::string_view section, std::string_view ident, double def) const;
  void WriteFloat(std::string_view section, std::string_view ident, double value);

  // These clear the list first. Keys, section names, or "key=value" lines, in file order.
  void ReadSection(std::string_view section, TStrings* strings) const;
  void ReadSections(TStrings* strings) const;
  void ReadSectionValues(std::string_view section, TStrings* strings) const;
  std::vector<String> SectionKeys(std::string_view section) const;
  std::vector<String> SectionNames() const;

  void EraseSection(std::string_view section);
  void DeleteKey(std::string_view section, std::string_view ident);
  // A section counts as existing when it holds at least one key.
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  // Writes already reach the file; kept for callers that flush explicitly.
  void UpdateFile() {}

private:
  String fileName_;
};
