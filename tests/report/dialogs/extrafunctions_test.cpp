// The extra functions' catalogue and the functions that need no report: text, numbers, dates,
// message boxes and colours.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/registry.h"
#include "platform/forms/controls.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/reportdialog.h"
#include "report/dialogs/qrdexpr.h"
#include "report/engine/qrexprbuilder.h"
#include "tests/report/dialogs/dialogs_support.h"
#include "tests/support/testsupport.h"

namespace {

TQRLibraryEntry* Entry(const char* name) {
  TQRFunctionLibrary* lib = QRFunctionLibrary();
  return lib->GetEntry(lib->IndexOf(name));
}

}  // namespace

TEST(ExtraFunctionCatalogue, SeventyNineEntriesRegisteredWithTheirTexts) {
  RegisterDesignerFunctions();  // other tests withdraw PAGECOUNT as the report dialog does
  const auto& cat = DesignerFunctionCatalogue();
  ASSERT_EQ(cat.size(), 79u);
  std::set<String> names;
  for (const TQRDFunctionEntry& e : cat) {
    EXPECT_TRUE(names.insert(e.Name).second) << e.Name;
    TQRLibraryEntry* entry = Entry(e.Name);
    ASSERT_NE(entry, nullptr) << e.Name;
    // Exactly one library entry per name: none repeats an engine function.
    int count = 0;
    for (int i = 0; TQRLibraryEntry* x = QRFunctionLibrary()->GetEntry(i); ++i) count += SameText(x->Name, e.Name);
    EXPECT_EQ(count, 1) << e.Name;
    EXPECT_EQ(entry->FunctionClass, e.FunctionClass()) << e.Name;
    EXPECT_EQ(entry->Vendor, "QRD") << e.Name;
    EXPECT_EQ(entry->ArgumentTypes, e.Arguments) << e.Name;
    EXPECT_EQ(entry->Description, e.Description) << e.Name;
    String syntax, help;
    QRSplitDescription(entry->Description, syntax, help);
    EXPECT_FALSE(help.empty()) << e.Name;
  }
  EXPECT_EQ(Entry("MEMOLINE")->ArgumentTypes, "4SSN");
  EXPECT_EQ(QRArgumentCount(Entry("MEMOLINE")->ArgumentTypes), 3);
  EXPECT_EQ(Entry("GROUPPRINTED")->FunctionClass, TQREvBandPrintedFunction::StaticClass());
  EXPECT_EQ(Entry("SETFONT")->FunctionClass, TQREvSetFontName::StaticClass());
  EXPECT_EQ(Entry("VERTPRINTPOS")->Description, "VERPRINTPOS|Returns current vertical printing position");
  EXPECT_EQ(Entry("CURRENCY")->Description, "CURRENCY|Returns Windows' default currency ");
  EXPECT_EQ(Entry("READREGISTRY")->Description,
            "READREGISTRY(S1,S2,S3)|Reads entry S3 in section S2 from registry key S1\r"
            "Example: ReadRegistry('HKEY_USERS','Software\\Microsoft','Test')");
}

// The block enters the library in catalogue order, so the builder's "All" list and every group
// read in that order. Other tests withdraw and replace entries, so it starts from the block alone;
// that the core registers none of it ahead of the block is the designer tests' check.
TEST(ExtraFunctionCatalogue, TheLibraryKeepsTheCatalogueOrder) {
  UnregisterDesignerFunctions();
  RegisterDesignerFunctions();
  TQRFunctionLibrary* lib = QRFunctionLibrary();
  int last = -1;
  for (const TQRDFunctionEntry& e : DesignerFunctionCatalogue()) {
    int at = lib->IndexOf(e.Name);
    EXPECT_GT(at, last) << e.Name;
    last = at;
  }
}

// As the program starts, PAGECOUNT stands in its catalogue place, after NEWPAGE, VERTPRINTPOS and
// PAGENUMBER, in the library and in its group's list in the builder, also once a report dialog
// component exists. Run in a process of its own: tests here withdraw and register the block.
TEST(ExtraFunctionCatalogue, DISABLED_PageCountStandsInItsPlaceFromStartUp) {
  (new TReportPrinterDialog(nullptr))->Free();
  const char* const order[] = {"NEWPAGE", "VERTPRINTPOS", "PAGENUMBER", "PAGECOUNT", "COUNTER"};
  std::vector<String> group;
  for (TQRLibraryEntry* e : QRFunctionsOfCategory(7)) group.push_back(e->Name);
  int last = -1;
  size_t lastInGroup = 0;
  for (const char* name : order) {
    const int at = QRFunctionLibrary()->IndexOf(name);
    EXPECT_GT(at, last) << name;
    last = at;
    const size_t inGroup = size_t(std::find(group.begin(), group.end(), String(name)) - group.begin());
    ASSERT_LT(inGroup, group.size()) << name;
    if (name != order[0]) EXPECT_GT(inGroup, lastInGroup) << name;
    lastInGroup = inGroup;
  }
}

TEST(ExtraFunctionCatalogue, PageCountStandsInItsPlaceFromStartUp) {
  std::string out;
  EXPECT_TRUE(RunTestInChild("", "ExtraFunctionCatalogue.DISABLED_PageCountStandsInItsPlaceFromStartUp", &out)) << out;
}

TEST(ExtraFunctionCatalogue, FunctionsShowInTheBuilderUnderTheirGroups) {
  auto names = [](int category) {
    std::set<String> s;
    for (TQRLibraryEntry* e : QRFunctionsOfCategory(category)) s.insert(e->Name);
    return s;
  };
  EXPECT_TRUE(names(7).count("NEWPAGE"));
  EXPECT_TRUE(names(4).count("MEMOLINE"));
  EXPECT_TRUE(names(2).count("ABS"));
  EXPECT_TRUE(names(1).count("CALCDATE"));
  for (int c = 1; c <= 7; ++c) EXPECT_FALSE(names(c).count("RED")) << c;
}

TEST(ExtraFunctionCatalogue, WithdrawnAndRegisteredAsABlock) {
  UnregisterDesignerFunctions();
  for (const TQRDFunctionEntry& e : DesignerFunctionCatalogue()) EXPECT_EQ(Entry(e.Name), nullptr) << e.Name;
  EXPECT_EQ(Eval("PAGECOUNT"), "E:Unknown function : PAGECOUNT");
  EXPECT_EQ(Eval("STRLEN('abc')"), "E:Unknown function : STRLEN");
  UnregisterDesignerFunction("NOSUCHFUNCTION");  // nothing to withdraw: nothing happens
  RegisterDesignerFunctions();
  EXPECT_EQ(Eval("STRLEN('abc')"), "I:3");
  EXPECT_EQ(Eval("strlen('abc')"), "I:3");
  EXPECT_EQ(Eval("StrLen('abc')"), "I:3");
}

TEST(ExtraFunctionCatalogue, RegisteringAKnownNameReplacesOnlyTheClass) {
  RegisterDesignerFunction(TQREvRed::StaticClass(), "blue", "BLUE(X)|other text", "X", "7S");
  TQRLibraryEntry* e = Entry("BLUE");
  EXPECT_EQ(e->Description, "BLUE|Color constant for SETCOLOR and SETFONTCOLOR");
  EXPECT_EQ(e->ArgumentTypes, "8");
  EXPECT_EQ(e->Vendor, "QRD");
  EXPECT_EQ(Eval("BLUE"), "I:255");
  RegisterDesignerFunctions();
  EXPECT_EQ(Eval("BLUE"), "I:16711680");
}

TEST(ExtraFunctions, TextAndNumbers) {
  FixedFormats formats;
  ExpectFunctionTable({
      {"STRTOINT('42')", "I:42"},
      {"STRTOINT('')", "E:"},
      {"STRTOINT('4x')", "E:"},
      {"STRTOINT(4)", "E:"},
      {"STRTONUM('')", "F:0"},
      {"STRTONUM('2.5')", "F:2.5"},
      {"STRTONUM('two')", "E:"},
      {"TRIM(CHR(9) + '  a b ' + CHR(9))", "S:a b"},
      {"TRIM(' ' + CHR(9) + ' ')", "S:"},
      {"STRLEN('\xC3\xA4" "bc')", "I:3"},
      {"STRLEN('a', 'b')", "E:"},
      {"STRETCHSTR('ABC', 1)", "S:A B C"},
      {"STRETCHSTR('ABC', 0)", "S:ABC"},
      {"STRETCHSTR('ABC', -3)", "S:ABC"},
      {"STRETCHSTR('AB  ', 2)", "S:A  B"},
      {"STRETCHSTR('A ', 2000000000)", "S:A"},
      {"STRLEN(STRETCHSTR('AB', 2000000000))", "I:255"},
      {"STRETCHSTR('AB', 1.0)", "E:"},
      {"CHR(65)", "S:A"},
      {"CHR(321)", "S:A"},
      {"CHR(-191)", "S:A"},
      {"CHR(0)", "S:"},
      {"CHR(128)", "S:\xE2\x82\xAC"},
      {"CHR(233)", "S:\xC3\xA9"},
      {"CHR(65.0)", "E:"},
      {"PADLEFT('abc', 2)", "S:abc"},
      {"PADLEFT('ab', 4)", "S:  ab"},
      {"PADRIGHT('ab', 4)", "S:ab  "},
      {"PADLEFTZERO(42, 5)", "S:00042"},
      {"PADLEFTZERO('4.5', 4)", "S:04.5"},
      {"PADLEFTZERO(-5, 4)", "S:-005"},
      {"PADLEFTZERO(-12345, 3)", "S:-12345"},
      {"PADLEFTZERO(TRUE, 4)", "E:"},
      {"STRLEN(PADLEFT('x', 2000000000))", "I:255"},
      {"STRLEN(PADRIGHT('x', 300))", "I:255"},
      {"STRLEN(PADLEFTZERO(-5, 2147483647))", "I:255"},
      {"COPY(PADLEFT('x', 2000000000), 250, 10)", "S:      "},
      {"INSERTSTR('Total: %s EUR', '12')", "S:Total: 12 EUR"},
      {"INSERTSTR('100%% of %s', 'x')", "S:100% of x"},
      {"INSERTSTR('%d', '1')", "E:"},
      {"INSERTSTR('%s and %s', 'x')", "E:"},
      {"INSERTSTR('50%', 'x')", "E:"},
      {"INSERTSTR('%n %p %x', 'x')", "E:"},
      {"ABS(-3)", "I:3"},
      {"ABS(3)", "I:3"},
      {"ABS(-2.5)", "F:2.5"},
      {"ABS('3')", "E:"},
      {"CURRENCY", "S:EUR"},
      {"CURRENCY(1)", "S:EUR"},
      {"VAR(1)", "E:"},
      {"VAR('x')", "E:"},
  });
}

// Calls a function with argument values the parser cannot write (the smallest integer).
template <class F> struct Probe : F {
  TQREvResult Run(std::vector<TQREvResult> args) {
    this->ArgList = std::move(args);
    TQREvResult r;
    this->Calculate(r);
    this->ArgList.clear();
    return r;
  }
};

TEST(ExtraFunctions, AbsOfTheSmallestIntegerIsPositive) {
  Probe<TQREvAbsFunction> abs;
  EXPECT_EQ(Dump(abs.Run({TQREvResult::Int(INT32_MIN)})), "F:2147483648");
  EXPECT_EQ(Dump(abs.Run({TQREvResult::Int(INT32_MAX)})), "I:2147483647");
  Probe<TQREvPadLeftZeroFunction> pad;
  EXPECT_EQ(Dump(pad.Run({TQREvResult::Int(INT32_MIN), TQREvResult::Int(12)})), "S:-02147483648");
  EXPECT_EQ(Dump(pad.Run({TQREvResult::Str("7"), TQREvResult::Int(INT32_MIN)})), "S:7");
}

TEST(ExtraFunctions, VarOutsideARunHasNoDialogToAsk) {
  EXPECT_EQ(Eval("VAR(3)"), "E:");
  EXPECT_EQ(Eval("VAR(TRUE)"), "E:");
}

TEST(ExtraFunctions, DatesAndTimes) {
  FixedFormats formats;
  ExpectFunctionTable({
      {"DATEDIFF('01/01/2024', '08/01/2024')", "F:7"},
      {"DATEDIFF('08/01/2024', '01/01/2024')", "F:-7"},
      {"DATEDIFF('01/01/2024 12:00:00', '02/01/2024')", "F:0.5"},
      {"DATEDIFF('x', '01/01/2024')", "E:"},
      {"PRINTDATE", "S:01/03/2024"},
      {"PRINTDATE(1)", "E:"},
      {"REFORMATDATE('31/01/2003', 'dd.mm.yyyy')", "S:31.01.2003"},
      {"REFORMATDATE('', 'dd.mm.yyyy')", "E:"},
      {"REFORMATDATE('32/01/2003', 'dd')", "E:"},
      {"CALCDATE('31/01/2003', 0, 1, 0)", "S:03/03/2003"},
      {"CALCDATE('31/01/2004', 0, 1, 0)", "S:02/03/2004"},
      {"CALCDATE('15/01/2004', 0, -12, 0)", "S:15/01/2003"},
      {"CALCDATE('15/01/2004', 0, -1, 0)", "S:15/12/2003"},
      {"CALCDATE('15/01/2004', 10, 0, 1)", "S:25/01/2005"},
      {"CALCDATE('15/01/2004 18:30:00', 1, 0, 0)", "S:16/01/2004"},
      {"CALCDATE('01/03/1900', -1, 0, 0)", "S:28/02/1900"},
      {"CALCDATE('06/06/2079', 1, 0, 0)", "S:07/06/2079"},
      {"CALCDATE('28/02/2100', 1, 0, 0)", "S:01/03/2100"},
      {"CALCDATE('01/01/1850', 0, 13, 0)", "S:01/02/1851"},
      {"CALCDATE('31/12/9999', 1, 0, 0)", "E:"},
      {"CALCDATE('01/01/2024', 0, 2147483647, 0)", "E:"},
      {"CALCDATE('01/01/2024', 1.0, 0, 0)", "E:"},
      {"CALCDATE('01/01/2024', 1, 0)", "E:"},
      {"EXTRACTDAY('31/01/2003')", "I:31"},
      {"EXTRACTMONTH('31/01/2003')", "I:1"},
      {"EXTRACTYEAR('31/01/2003')", "I:2003"},
      {"EXTRACTYEAR('')", "E:"},
      {"DAYOFWEEK('03/03/2024')", "I:1"},
      {"DAYOFWEEK('09/03/2024')", "I:7"},
      {"WEEKOFYEAR('01/01/2010')", "I:53"},
      {"WEEKOFYEAR('04/01/2010')", "I:1"},
      {"WEEKOFYEAR('31/12/2024')", "I:1"},
      {"WEEKOFYEAR('28/12/2020')", "I:53"},
      {"DAYSTRING(1)", "S:Sunday"},
      {"DAYSTRING(7)", "S:Saturday"},
      {"DAYSTRING(0)", "E:"},
      {"DAYSTRING(8)", "E:"},
      {"MONTHSTRING(12)", "S:December"},
      {"MONTHSTRING(13)", "E:"},
      {"MONTHSTRING('1')", "E:"},
      {"CALCTIME('23:59:30', 0, 0, 30)", "S:00:00:00"},
      {"CALCTIME('23:59:30', 0, 0, 90)", "S:00:01:00"},
      {"CALCTIME('00:00:10', 0, 0, -20)", "S:23:59:50"},
      {"CALCTIME('12:00:00', 12, 0, 0)", "S:00:00:00"},
      {"CALCTIME('10:00:00', 2147483647, 0, 0)", "S:17:00:00"},
      {"CALCTIME('10:00:00', 0, -2147483647, -2147483647)", "S:04:38:53"},
      {"CALCTIME('noon', 0, 0, 0)", "E:"},
  });
}

TEST(ExtraFunctions, DayNumbersAgreeWithTheCalendar) {
  struct Case {
    int d, m, y;
    int64_t n;
  } cases[] = {{1, 1, 1900, 0}, {28, 2, 1900, 58}, {1, 3, 1900, 59}, {1, 1, 2000, 36524}, {6, 6, 2079, 65535}};
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeDayNumber(c.d, c.m, c.y), c.n) << c.y << "-" << c.m << "-" << c.d;
    int d = 0, m = 0;
    int64_t y = 0;
    DecodeDayNumber(c.n, d, m, y);
    EXPECT_EQ(std::make_tuple(d, m, y), std::make_tuple(c.d, c.m, int64_t(c.y)));
  }
  // The day of the month is kept and counts on into the next month.
  EXPECT_EQ(AddToDayNumber(EncodeDayNumber(31, 1, 2003), 0, 1, 0), EncodeDayNumber(3, 3, 2003));
}

TEST(ExtraFunctions, ColoursAndTheirConstants) {
  ExpectFunctionTable({
      {"RED", "I:255"},
      {"BLUE(1, 'x')", "I:16711680"},
      {"YELLOW", "I:65535"},
      {"SILVER", "I:12632256"},
      {"TEAL", "I:8421376"},
      {"RGBCOLOR(255, 0, 0) = RED", "B:true"},
      {"RGBCOLOR(1, 2, 3)", "I:197121"},
      {"RGBCOLOR(256, 0, 0)", "E:"},
      {"RGBCOLOR(0, -1, 0)", "E:"},
      {"RGBCOLOR(1.0, 0, 0)", "E:"},
  });
}

TEST(ExtraFunctions, MessageBoxesAskThroughTheDesignersHook) {
  struct Asked {
    String text;
    TMsgDlgType type;
    TMsgDlgButtons buttons;
  };
  std::vector<Asked> asked;
  int answer = mrNo;
  THookRegistration hook = AddDialogHook([&](TDialogRequest& r) {
    asked.push_back({r.Text, r.Type, r.Buttons});
    r.Result = answer;
    r.Answered = true;
  });
  String no = Eval("YESNOBOX('Print totals?')");
  answer = mrYes;
  String yes = Eval("YESNOBOX('Print totals?')");
  answer = mrOk;
  String ok = Eval("OKBOX('Note')"), okCancel = Eval("OKCANCELBOX('Go on?')");
  answer = mrCancel;
  String cancel = Eval("OKCANCELBOX('Go on?')");
  String wrong = Eval("OKBOX(1)");
  hook.Reset();

  EXPECT_EQ(no, "B:false");
  EXPECT_EQ(yes, "B:true");
  EXPECT_EQ(ok, "B:true");
  EXPECT_EQ(okCancel, "B:true");
  EXPECT_EQ(cancel, "B:false");
  EXPECT_EQ(wrong, "E:");
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[0].text, "Print totals?");
  EXPECT_EQ(asked[0].type, mtInformation);
  EXPECT_TRUE(asked[0].buttons == mbYesNo);
  EXPECT_TRUE(asked[2].buttons == TMsgDlgButtons{mbOK});
  EXPECT_TRUE(asked[3].buttons == mbOKCancel);
}

TEST(ExtraFunctions, RegistryAndIniFilesAreReadNeverWritten) {
  TempDir dir;
  const String store = dir.file("registry.reg");
  setenv("QUILLMERE_REGISTRY", store.c_str(), 1);
  {
    TRegistry r;
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    r.OpenKey("\\Software\\X", true);
    r.WriteString("Y", "machine");
    r.WriteInteger("N", 5);
    TRegistry u;
    u.OpenKey("\\Software\\X", true);
    u.WriteString("Y", "user");
  }
  const String ini = dir.file("settings.ini");
  SafeWriteFile(ini, "[Sec]\nKey=value\n");
  ExpectFunctionTable({
      {"READREGISTRY('HKEY_LOCAL_MACHINE', '\\Software\\X', 'Y')", "S:machine"},
      {"READREGISTRY('hkey_local_machine', 'Software\\X', 'Y')", "S:machine"},
      {"READREGISTRY('Software', 'X', 'Y')", "S:user"},
      {"READREGISTRY('Software\\', '\\X', 'Y')", "S:user"},
      {"READREGISTRY('HKEY_LOCAL_MACHINE', '\\Software\\Nope', 'Y')", "S:"},
      {"READREGISTRY('HKEY_LOCAL_MACHINE', '\\Software\\X', 'Nope')", "S:"},
      {"READREGISTRY('HKEY_LOCAL_MACHINE', '\\Software\\X', 'N')", "E:"},
      {"READREGISTRY('HKEY_LOCAL_MACHINE', '\\Software\\X')", "E:"},
  });
  EXPECT_EQ(Eval("READINI('" + ini + "', 'sec', 'KEY')"), "S:value");
  EXPECT_EQ(Eval("READINI('" + ini + "', 'Sec', 'Other')"), "S:");
  EXPECT_EQ(Eval("READINI('" + dir.file("missing.ini") + "', 'Sec', 'Key')"), "S:");
  EXPECT_FALSE(FileExists(dir.file("missing.ini")));
  TRegistry check;
  check.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(check.KeyExists("\\Software\\Nope"));
  unsetenv("QUILLMERE_REGISTRY");
}
