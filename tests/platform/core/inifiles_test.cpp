#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/core/classes.h"
#include "platform/core/inifiles.h"
#include "tests/support/testsupport.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

const char* kSettings =
    "; designer settings\r\n"
    "[General]\r\n"
    "Units=2\r\n"
    "Grid = 1 \r\n"
    "Title=\"  quoted  \"\r\n"
    "Hex=$1F\r\n"
    "CHex=0x10\r\n"
    "Ratio=2.5\r\n"
    "Flag=-3\r\n"
    "NoEquals\r\n"
    "\r\n"
    "[History]\r\n"
    "; most recent first\r\n"
    "History1=C:\\Reports\\Invoice.qr2\r\n"
    "History2=Quote.qr2\r\n"
    "\r\n"
    "[Empty]\r\n";

TEST(IniFile, ReadsValuesIgnoringCaseWithDefaults) {
  TempDir dir;
  WriteAll(dir.file("QRDESIGNER.INI"), kSettings);
  TIniFile ini(dir.file("QRDESIGNER.INI"));
  EXPECT_EQ(TIniFile(dir.file("qrdesigner.ini")).ReadString("General", "Units", "x"), "x");  // names match exactly
  EXPECT_EQ(ini.ReadString("general", "UNITS", "x"), "2");
  EXPECT_EQ(ini.ReadString("General", "Grid", "x"), "1");
  EXPECT_EQ(ini.ReadString("General", "Title", "x"), "  quoted  ");
  EXPECT_EQ(ini.ReadString("General", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Nowhere", "Units", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("General", "NoEquals", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("General", "Hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("General", "CHex", 0), 16);
  EXPECT_EQ(ini.ReadInteger("General", "Title", 7), 7);
  EXPECT_TRUE(ini.ReadBool("General", "Flag", false));  // any non-zero number
  EXPECT_TRUE(ini.ReadBool("General", "Title", true));  // not a number: the default
  EXPECT_FALSE(ini.ReadBool("General", "Missing", false));
  EXPECT_DOUBLE_EQ(ini.ReadFloat("General", "Ratio", 0), 2.5);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("General", "Title", 1.5), 1.5);

  TStringList list;
  list.Add("stale");
  ini.ReadSection("HISTORY", &list);
  EXPECT_EQ(list.Text(), "History1\r\nHistory2\r\n");
  ini.ReadSectionValues("History", &list);
  EXPECT_EQ(list.Text(), "History1=C:\\Reports\\Invoice.qr2\r\nHistory2=Quote.qr2\r\n");
  ini.ReadSections(&list);
  EXPECT_EQ(list.Text(), "General\r\nHistory\r\nEmpty\r\n");
  EXPECT_TRUE(ini.SectionExists("history"));
  EXPECT_FALSE(ini.SectionExists("Empty"));
  EXPECT_TRUE(ini.ValueExists("History", "history2"));
  EXPECT_FALSE(ini.ValueExists("History", "History3"));

  TIniFile missing(dir.file("none.ini"));
  EXPECT_EQ(missing.ReadInteger("A", "B", 5), 5);
  missing.ReadSections(&list);
  EXPECT_EQ(list.Count(), 0);
}

TEST(IniFile, WritesInPlaceKeepingEverythingElse) {
  TempDir dir;
  const std::string path = dir.file("QRDESIGNER.INI");
  WriteAll(path, kSettings);
  TIniFile ini(path);
  ini.WriteString("general", "units", "3");       // replaced where it stands, its spelling kept
  ini.WriteInteger("History", "History3", 42);    // added after the section's last key
  ini.WriteBool("Printer", "Duplex", true);       // a new section at the end
  ini.WriteBool("Printer", "Collate", false);
  ini.WriteString("General", "Multi", "a\r\nb");  // a line break cannot split the entry
  ini.DeleteKey("general", "HEX");
  EXPECT_EQ(ReadAll(path),
            "; designer settings\r\n"
            "[General]\r\n"
            "Units=3\r\n"
            "Grid = 1 \r\n"
            "Title=\"  quoted  \"\r\n"
            "CHex=0x10\r\n"
            "Ratio=2.5\r\n"
            "Flag=-3\r\n"
            "NoEquals\r\n"
            "Multi=a  b\r\n"
            "\r\n"
            "[History]\r\n"
            "; most recent first\r\n"
            "History1=C:\\Reports\\Invoice.qr2\r\n"
            "History2=Quote.qr2\r\n"
            "History3=42\r\n"
            "\r\n"
            "[Empty]\r\n"
            "\r\n"
            "[Printer]\r\n"
            "Duplex=1\r\n"
            "Collate=0\r\n");
  ini.EraseSection("HISTORY");
  ini.EraseSection("Empty");
  ini.EraseSection("NotThere");
  EXPECT_EQ(ReadAll(path),
            "; designer settings\r\n"
            "[General]\r\n"
            "Units=3\r\n"
            "Grid = 1 \r\n"
            "Title=\"  quoted  \"\r\n"
            "CHex=0x10\r\n"
            "Ratio=2.5\r\n"
            "Flag=-3\r\n"
            "NoEquals\r\n"
            "Multi=a  b\r\n"
            "\r\n"
            "[Printer]\r\n"
            "Duplex=1\r\n"
            "Collate=0\r\n");
  EXPECT_FALSE(ini.ReadBool("Printer", "Collate", true));
}

TEST(IniFile, NewFilesLineEndingsAndWriteFailures) {
  TempDir dir;
  TIniFile fresh(dir.file("new.ini"));
  fresh.WriteFloat("User", "Zoom", 1.25);
  EXPECT_EQ(ReadAll(dir.file("new.ini")), "[User]\r\nZoom=1.25\r\n");

  // A file with plain line feeds and a byte-order mark keeps both.
  WriteAll(dir.file("lf.ini"), "\xEF\xBB\xBF[A]\nk=v\n");
  TIniFile lf(dir.file("lf.ini"));
  EXPECT_EQ(lf.ReadString("A", "k", ""), "v");
  lf.WriteString("A", "k2", "w");
  EXPECT_EQ(ReadAll(dir.file("lf.ini")), "\xEF\xBB\xBF[A]\nk=v\nk2=w\n");

  TIniFile broken(dir.file("no/such/dir/x.ini"));
  EXPECT_THROW(broken.WriteString("A", "B", "C"), EIniFileException);
}

}  // namespace
