#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/classes.h"
#include "platform/core/registry.h"
#include "tests/support/testsupport.h"

namespace {

// Points the store at a file of the test's own.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    path_ = dir_.file("registry.reg");
    setenv("QUILLMERE_REGISTRY", path_.c_str(), 1);
  }
  void TearDown() override { unsetenv("QUILLMERE_REGISTRY"); }
  void Store(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string Stored() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  TempDir dir_;
  std::string path_;
};

const char* kStore =
    "REGEDIT4\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Borland\\Database Engine]\n"
    "\"DLLPATH\"=\"C:\\\\Program Files\\\\BDE\"\n"
    "\"Count\"=dword:0000000a\n"
    "\"Negative\"=dword:ffffffff\n"
    "\"Blob\"=hex:01,02\n"
    "@=\"the \\\"default\\\"\"\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\Quillmere\\Designer]\n"
    "\"Zoom\"=\"100\"\n";

TEST_F(RegistryTest, ReadsTypedValuesUnderEachRoot) {
  Store(kStore);
  EXPECT_EQ(TRegistry::StorePath(), path_);
  TRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\Borland\\Database Engine"));  // not under HKCU
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("software/borland\\DATABASE ENGINE\\"));
  EXPECT_EQ(reg.CurrentPath(), "software\\borland\\DATABASE ENGINE");  // as the caller wrote it
  EXPECT_TRUE(reg.ValueExists("dllpath"));
  EXPECT_FALSE(reg.ValueExists("Missing"));
  EXPECT_EQ(reg.ReadString("DLLPATH"), "C:\\Program Files\\BDE");
  EXPECT_EQ(reg.ReadString(""), "the \"default\"");
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_EQ(reg.ReadInteger("Count"), 10);
  EXPECT_EQ(reg.ReadInteger("Negative"), -1);
  EXPECT_EQ(reg.GetDataType("Blob"), rdBinary);
  try {
    reg.ReadString("Count");
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Invalid data type for 'Count'");
  }
  EXPECT_THROW(reg.ReadInteger("DLLPATH"), ERegistryException);
  EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
  EXPECT_THROW(reg.WriteString("DLLPATH", "x"), ERegistryException);  // opened read-only

  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists("Software"));  // a parent of a stored key
  EXPECT_FALSE(reg.KeyExists("Software\\Other"));
  ASSERT_TRUE(reg.OpenKeyReadOnly("Software"));
  TStringList names;
  reg.GetKeyNames(&names);
  EXPECT_EQ(names.Text(), "Borland\r\n");
  ASSERT_TRUE(reg.OpenKeyReadOnly("Borland\\Database Engine"));  // below the open key
  reg.GetValueNames(&names);
  EXPECT_EQ(names.Text(), "DLLPATH\r\nCount\r\nNegative\r\nBlob\r\n\r\n");
  for (HKEY root = HKEY_CLASSES_ROOT; root <= HKEY_DYN_DATA; ++root) EXPECT_NO_THROW(reg.SetRootKey(root));
  EXPECT_THROW(reg.SetRootKey(42), ERegistryException);
}

TEST_F(RegistryTest, MissingStoreAndWrites) {
  TRegistry reg;
  EXPECT_FALSE(reg.OpenKeyReadOnly("Software\\Quillmere"));
  EXPECT_FALSE(reg.ValueExists("x"));
  EXPECT_EQ(reg.ReadString("x"), "");
  ASSERT_TRUE(reg.OpenKey("Software\\Quillmere", true));
  reg.WriteString("Name", "a \"quoted\" C:\\path");
  reg.WriteInteger("Size", 255);
  reg.WriteString("name", "second");  // replaces, ignoring case
  EXPECT_EQ(Stored(),
            "[HKEY_CURRENT_USER\\Software\\Quillmere]\n"
            "\"Name\"=\"second\"\n"
            "\"Size\"=dword:000000ff\n");
  TRegistry other;
  ASSERT_TRUE(other.OpenKeyReadOnly("\\Software\\Quillmere"));
  EXPECT_EQ(other.ReadInteger("SIZE"), 255);
  EXPECT_TRUE(reg.DeleteValue("Size"));
  EXPECT_FALSE(other.ValueExists("Size"));
  EXPECT_TRUE(reg.DeleteKey("\\Software"));
  EXPECT_FALSE(other.KeyExists("\\Software\\Quillmere"));
  TRegistry none;
  EXPECT_THROW(none.WriteString("x", "y"), ERegistryException);  // no key open
}

}  // namespace
