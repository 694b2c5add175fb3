#include <gtest/gtest.h>

#include "platform/core/sysutils.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/runtimeloader.h"
#include "report/runtime/runtimemessages.h"
#include "tests/support/testsupport.h"

namespace {

// Every box the designer core shows is recorded instead.
struct Boxes {
  std::vector<String> shown;
  THookRegistration hook = AddDialogHook([this](TDialogRequest& r) {
    shown.push_back(r.Text);
    r.Result = mrOk;
    r.Answered = true;
  });
  ~Boxes() {
    delete LanguageIni();
    LanguageIni() = nullptr;
  }
};

TEST(LanguageFile, SectionsKeysQuotesAndFirstOccurrence) {
  Boxes boxes;
  TempDir dir;
  SafeWriteFile(dir.file("german.qlf"),
                "stray=before any section\r\n"
                "[Designer]\r\n"
                "Label1.Caption=\"Bericht\"\r\n"
                "Label1.Hint='Hinweis'\r\n"
                "Quote.Caption=\"\r\n"
                "Mixed.Caption=\"a'\r\n"
                "Label1.caption=second\r\n"
                "\r\n"
                "no equals sign\r\n"
                "[designer]\r\n"
                "Other.Caption=lost\r\n");
  TSpeedyIniFile ini;
  ini.LoadFromFile(dir.file("GERMAN.QLF"));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(ini.ReadString("DESIGNER", "label1.CAPTION", "-"), "Bericht");
  EXPECT_EQ(ini.ReadString("designer", "Label1.Hint", "-"), "Hinweis");
  EXPECT_EQ(ini.ReadString("Designer", "Quote.Caption", "-"), "\"");
  EXPECT_EQ(ini.ReadString("Designer", "Mixed.Caption", "-"), "\"a'");
  EXPECT_EQ(ini.ReadString("Designer", "", "-"), "no equals sign");
  EXPECT_EQ(ini.ReadString("Designer", "Other.Caption", "-"), "-") << "a repeated section is ignored";
  EXPECT_EQ(ini.ReadString("Designer", "stray", "-"), "-");
  EXPECT_EQ(ini.ReadString("", "stray", "-"), "-") << "keys before the first section belong to none";
  EXPECT_EQ(ini.ReadString("Missing", "x", "def"), "def");
  TSpeedyIniFile none;
  none.LoadFromFile(dir.file("none.qlf"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "File " + dir.file("none.qlf") + " not found!");
}

TEST(LanguageFile, TranslatesAWindowAndReloadsOnlyWhenTheNameChanges) {
  Application->Initialize();
  Boxes boxes;
  TempDir dir;
  SafeWriteFile(dir.file("lang.qlf"),
                "[Designer]\r\nDesigner.Caption=Berichte\r\nLabel1.Caption=Titel\r\nButton1.Hint=Klick\r\n"
                "Combo1.Item2=zwei\r\nMemo1.Item1=eins\r\nMemo1.Item2=zwei\r\nLoader.Item2=Key2=Zwei\r\n"
                "Button1.Caption=\r\n");
  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetName("Designer");
  auto* label = new TLabel(form);
  label->SetName("Label1");
  label->SetCaption("Title");
  auto* button = new TButton(form);
  button->SetName("Button1");
  button->SetCaption("OK");
  auto* combo = new TComboBox(form);
  combo->SetName("Combo1");
  combo->Items()->SetText("one\r\ntwo\r\nthree");
  auto* memo = new TMemo(form);
  memo->SetName("Memo1");
  memo->Lines()->SetText("a\r\nb\r\nc");
  auto* loader = new TRuntimeComponentLoader(form);
  loader->SetName("Loader");
  loader->RuntimeMessages()->SetText("Key1=One\r\nKey2=Two");

  ApplyLanguageFile(form, "");
  EXPECT_TRUE(boxes.shown.empty()) << "no language file configured: nothing happens";
  EXPECT_EQ(label->Caption(), "Title");

  loader->LanguageFile = dir.file("lang.qlf");
  ApplyLanguageFile(form, "");
  EXPECT_EQ(form->Caption(), "Berichte");
  EXPECT_EQ(label->Caption(), "Titel");
  EXPECT_EQ(button->Hint, "Klick");
  EXPECT_EQ(button->Caption(), "OK") << "an empty value never overwrites";
  EXPECT_EQ(combo->Items()->Text(), "one\r\nzwei\r\nthree\r\n");
  EXPECT_EQ(memo->Lines()->Text(), "eins\r\nzwei\r\n");
  EXPECT_EQ(loader->RuntimeMessages()->Text(), "Key1=One\r\nKey2=Zwei\r\n");
  EXPECT_EQ(form->ComponentCount(), 5) << "the translator goes again";

  TSpeedyIniFile* first = LanguageIni();
  SafeWriteFile(dir.file("lang.qlf"), "[Designer]\r\nLabel1.Caption=Changed\r\n");
  ApplyLanguageFile(form, "");
  EXPECT_EQ(LanguageIni(), first) << "the same name reuses the loaded copy";
  EXPECT_EQ(label->Caption(), "Titel");
  SafeWriteFile(dir.file("lang2.qlf"), "[Other]\r\nLabel1.Caption=Anders\r\n");
  loader->LanguageFile = dir.file("lang2.qlf");
  ApplyLanguageFile(form, "Other");
  EXPECT_EQ(label->Caption(), "Anders");

  // Another window whose loader names no file is not translated by this one's.
  auto* other = new TForm(nullptr);
  other->AfterConstruction();
  auto* otherLabel = new TLabel(other);
  otherLabel->SetName("Label1");
  otherLabel->SetCaption("Title");
  new TRuntimeComponentLoader(other);
  ApplyLanguageFile(other, "Other");
  EXPECT_EQ(otherLabel->Caption(), "Title");
  other->Free();

  auto* unnamed = new TLanguageIniFile(nullptr);
  unnamed->Translate(LanguageIni());
  unnamed->Free();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0], "Property \"FormName\" not set!");
  form->Free();
}

TEST(RuntimeMessages, LookupsAndShownTexts) {
  Boxes boxes;
  TStringList list;
  FillDesignerRuntimeMessages(&list);
  ASSERT_EQ(list.Count(), 138);
  EXPECT_EQ(list[137], " ");
  EXPECT_EQ(list[0], "Calcfield needs database=No tables on current report! You need a table for a calculated field.");
  EXPECT_EQ(list[136], "BandStringsband=Strings Band");
  TStringList print;
  FillPrintFormRuntimeMessages(&print);
  ASSERT_EQ(print.Count(), 132);
  EXPECT_EQ(print[131], "PopupMenuUngroup=Ungroup element");

  struct Case {
    const char* key;
    const char* arg;
    const char* shown;
  } cases[] = {
      {"Error opening database", "", "Error opening table %s"},  // the first of two lines wins
      {"error OPENING database", "Invoice", "Error opening table Invoice"},
      {"No Databases Available", "", "No tables available!"},
      {"Datafield", "", "Data field"},
      {"Systemfield", "", "Unknown Error [Systemfield]"},
      {"Write Error", "50% of %d", "Error writing 50% of %d!"},  // never a format of its own
      {"PenStyleDashDot", "", "\"dash-dot\" line"},
  };
  for (const Case& c : cases) {
    boxes.shown.clear();
    ShowRuntimeMessage(&list, c.key, c.arg);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], c.shown) << c.key;
  }
  EXPECT_EQ(GetRuntimeMessage(&list, "Systemfield"), "[Systemfield]");
  EXPECT_EQ(GetRuntimeMessage(&list, "RenameError"), "Error: Can not rename to %s!");
  EXPECT_EQ(FillMessageArg("%s and %s", "x"), "x and %s");
}

}  // namespace
