#pragma once
// A stand-in for the system registry: keys and typed values kept in one text file in the
// ".reg" style, at $QUILLMERE_REGISTRY or else "registry.reg" in UserConfigDir():
//
//   [HKEY_LOCAL_MACHINE\Software\Quillmere]
//   "Path"="C:\\Data"
//   "Count"=dword:0000000a
//   @="default value"
//
// Key paths and value names ignore case. The file is read on every call, so edits by hand show
// at once; writes change only the lines concerned.

#include "platform/core/sysutils.h"

class TStrings;

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004u;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005u;
constexpr HKEY HKEY_DYN_DATA = 0x80000006u;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry {
public:
  TRegistry();  // root HKEY_CURRENT_USER, no key open
  virtual ~TRegistry() = default;

  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);  // closes the open key; an unknown root raises ERegistryException
  const String& CurrentPath() const { return path_; }

  // A key beginning with "\" is taken from the root, otherwise below the open key.
  bool OpenKey(std::string_view key, bool canCreate);
  bool OpenKeyReadOnly(std::string_view key);
  void CloseKey();
  bool KeyExists(std::string_view key) const;
  bool DeleteKey(std::string_view key);
  void GetKeyNames(TStrings* strings) const;
  void GetValueNames(TStrings* strings) const;

  bool ValueExists(std::string_view name) const;
  TRegDataType GetDataType(std::string_view name) const;  // rdUnknown when absent
  // Absent: "". Not a string: ERegistryException "Invalid data type for '%s'".
  String ReadString(std::string_view name) const;
  // Absent or not an integer: ERegistryException.
  int ReadInteger(std::string_view name) const;
  bool ReadBool(std::string_view name) const;
  // Without an open writable key: ERegistryException "Failed to set data for '%s'".
  void WriteString(std::string_view name, std::string_view value);
  void WriteInteger(std::string_view name, int value);
  void WriteBool(std::string_view name, bool value) { WriteInteger(name, value ? 1 : 0); }
  bool DeleteValue(std::string_view name);

  static String StorePath();

private:
  String fullPath(std::string_view key) const;
  String openFull() const;
  HKEY root_ = HKEY_CURRENT_USER;
  String path_;
  bool open_ = false;
  bool readOnly_ = false;
};
