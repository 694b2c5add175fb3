// The designer window's own controls: the ruler, the design area's scroll box, the recent-files
// list and the colour combo's drawing.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/inifiles.h"
#include "platform/forms/testdriver.h"
#include "report/designer/qrdcontrols.h"
#include "report/engine/quillrep.h"
#include "tests/support/testsupport.h"

namespace {

struct FormFixture : ::testing::Test {
  void SetUp() override {
    form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetBounds(0, 0, 400, 300);
  }
  void TearDown() override { form->Free(); }
  template <class T>
  T* Add(TWinControl* parent, int left, int top, int width, int height) {
    auto* c = new T(form);
    c->SetParent(parent);
    c->SetBounds(left, top, width, height);
    return c;
  }
  TForm* form = nullptr;
};

int CountMarks(const std::vector<TRulerMark>& marks, bool major) {
  int n = 0;
  for (const TRulerMark& m : marks) n += m.Major == major;
  return n;
}

}  // namespace

TEST(RulerMarks, PerUnitAndZoom) {
  struct Case {
    const char* units;
    int width, zoom;
    int majors, minors;
    int firstMajorX;  // -1: no marks
    const char* firstText;
  };
  const Case cases[] = {
      // 2400 px at 96 dpi are 635 mm: 63 centimetres, the other 572 millimetres minor.
      {"MM", 2400, 100, 63, 572, 38, "1"},
      // At 50 % a centimetre is half as wide; at 49 % only the half centimetres stay.
      {"MM", 2400, 50, 127, 1143, 19, "1"},
      {"MM", 2400, 49, 129, 130, 19, "1"},
      {"mm", 100, 30, 8, 9, 11, "1"},
      // 2400 px are 25 inches: 25 whole ones and 75 quarters; at 200 % half of that.
      {"Inches", 2400, 100, 25, 75, 96, "1"},
      {"Inches", 2400, 200, 12, 38, 192, "1"},
      {"Inches", 2400, 40, 62, 0, 38, "1"},
      // A step per ten characters, whatever the zoom.
      {"Characters", 2400, 100, 16, 0, 149, "10"},
      {"Characters", 2400, 400, 16, 0, 149, "10"},
      {"Pixels", 2400, 100, 0, 0, -1, ""},
      {"Native", 2400, 100, 0, 0, -1, ""},
      {"MM", 2400, 0, 0, 0, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Format("%s at %d%%", {c.units, c.zoom}));
    std::vector<TRulerMark> marks = RulerMarks(c.units, c.width, 15, 96, c.zoom);
    EXPECT_EQ(CountMarks(marks, true), c.majors);
    EXPECT_EQ(CountMarks(marks, false), c.minors);
    auto major = std::find_if(marks.begin(), marks.end(), [](const TRulerMark& m) { return m.Major; });
    if (c.firstMajorX < 0) {
      EXPECT_TRUE(marks.empty());
      continue;
    }
    ASSERT_NE(major, marks.end());
    EXPECT_EQ(major->X, c.firstMajorX);
    EXPECT_EQ(major->Text, c.firstText);
    EXPECT_EQ(major->Top, 2);
  }
  // Minor marks: a half centimetre reaches half up, a millimetre 4 pixels (and the half
  // centimetre too at 30 % or less).
  auto tops = [](int zoom) {
    std::vector<int> t;
    for (const TRulerMark& m : RulerMarks("MM", 40, 15, 96, zoom))
      if (!m.Major) t.push_back(m.Top);
    return t;
  };
  EXPECT_EQ(tops(100), (std::vector<int>{11, 11, 11, 11, 7, 11, 11, 11, 11, 11}));
  EXPECT_EQ(tops(30), (std::vector<int>{11, 11, 11, 11}));
}

TEST_F(FormFixture, RulerReadsTheReportsUnitsAndZoomByName) {
  auto* ruler = new TqrdRulerPanel(form);
  EXPECT_EQ(ruler->Height(), 15);
  ruler->SetParent(form);
  ruler->SetWidth(400);
  EXPECT_TRUE(ruler->Marks().empty());  // no report
  auto* report = new TQuillRep(form);
  report->SetUnits(TQRUnit::Inches);
  report->SetZoom(200);
  ruler->SetQReport(report);
  EXPECT_EQ(ruler->Marks().size(), RulerMarks("Inches", 400, 15, 96, 200).size());
  // Anything without those properties is a ruler in millimetres at 100 %.
  auto* plain = new TPanel(form);
  ruler->SetQReport(plain);
  EXPECT_EQ(ruler->Marks().size(), RulerMarks("MM", 400, 15, 96, 100).size());
  plain->Free();
  EXPECT_EQ(ruler->QReport(), nullptr);
  EXPECT_TRUE(ruler->Marks().empty());
  // Painting draws the numbers in the major colour.
  ruler->SetQReport(report);
  report->SetUnits(TQRUnit::MM);
  report->SetZoom(100);
  ruler->MajorColor = clRed;
  ruler->SetColor(clWhite);
  TBitmap bmp;
  bmp.SetSize(400, 15);
  ruler->PaintControl(bmp.Canvas());
  EXPECT_EQ(bmp.Canvas()->Pixels(38, 10), clRed);
  EXPECT_EQ(bmp.Canvas()->Pixels(38, 1), clWhite);  // a major mark starts 2 below the top
}

TEST_F(FormFixture, ScrollboxWheelStepsAndScrollEvents) {
  auto* box = Add<TqrdScrollbox>(form, 0, 0, 200, 100);
  Add<TPanel>(box, 0, 0, 1000, 1000);
  form->Show();
  int horz = 0, vert = 0;
  box->OnScrollHorz = [&](TObject*) { ++horz; };
  box->OnScrollVert = [&](TObject*) { ++vert; };
  ScrollWheel(box, 2);  // towards the user: down
  EXPECT_EQ(box->VertScrollBar()->Position(), 76);
  ScrollWheel(box, -1);
  EXPECT_EQ(box->VertScrollBar()->Position(), 38);
  EXPECT_EQ(vert, 2);
  box->WheelMousePixels = 100;
  ScrollWheel(box, 1);
  EXPECT_EQ(box->VertScrollBar()->Position(), 138);
  box->HorzScrollBar()->SetPosition(50);
  EXPECT_EQ(horz, 1);
  EXPECT_EQ(vert, 3);
}

TEST_F(FormFixture, ScrollboxLeavesAChildTenPixelsInViewWhereItIs) {
  struct Case {
    TRect child;
    bool inView;
  };
  // Client 200 x 100.
  const Case cases[] = {
      {Rect(0, 0, 50, 50), true},       {Rect(-40, 0, 10, 50), true},   {Rect(-40, 0, 9, 50), false},
      {Rect(190, 0, 300, 50), true},    {Rect(191, 0, 300, 50), false}, {Rect(0, -40, 50, 10), true},
      {Rect(0, -40, 50, 9), false},     {Rect(0, 90, 50, 140), true},   {Rect(0, 91, 50, 140), false},
      {Rect(-500, -500, 900, 900), true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChildCountsAsInView(c.child, 200, 100), c.inView) << c.child.Left << "," << c.child.Top;

  auto* box = Add<TqrdScrollbox>(form, 0, 0, 200, 100);
  auto* big = Add<TPanel>(box, 0, 0, 1000, 1000);
  auto* far = Add<TPanel>(box, 0, 1500, 50, 50);
  form->Show();
  box->VertScrollBar()->SetPosition(300);
  box->ScrollInView(big);  // partly in view: stays
  EXPECT_EQ(box->VertScrollBar()->Position(), 300);
  box->ScrollInView(far);
  EXPECT_GT(box->VertScrollBar()->Position(), 1400);
}

namespace {

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// The section "History" as "key=value" lines.
std::vector<String> HistoryKeys(const String& file) {
  TIniFile ini(file);
  std::vector<String> keys;
  for (const String& k : ini.SectionKeys("History")) keys.push_back(k + "=" + ini.ReadString("History", k, ""));
  return keys;
}

// The captions of a menu's entries.
std::vector<String> Captions(TMenuItem* menu) {
  std::vector<String> c;
  for (int i = 0; i < menu->Count(); ++i) c.push_back(menu->Items(i)->Caption());
  return c;
}

struct HistoryFixture : FormFixture {
  void SetUp() override {
    FormFixture::SetUp();
    file = String(dir.file("QRDESIGNER.INI"));
    menu = new TMenuItem(form);
    menu->SetCaption("&File");
    auto* exit = new TMenuItem(form);
    exit->SetCaption("E&xit");
    menu->Add(exit);
    history = new TOpenFileHistory(form);
    history->SetParentMenu(menu);
  }
  TempDir dir;
  String file;
  TMenuItem* menu = nullptr;
  TOpenFileHistory* history = nullptr;
};

}  // namespace

TEST_F(HistoryFixture, KeysAreReadToTheFirstGapAndWrittenWithoutLeftovers) {
  WriteText(file, "[General]\nLanguagefile=x.lng\n[History]\nHistory1=/r/a.qr2\nHistory2=/r/b.qr2\nHistory4=/r/d.qr2\n");
  history->LoadFromIni(file);
  EXPECT_EQ(history->Files(), (std::vector<String>{"/r/a.qr2", "/r/b.qr2"}));
  EXPECT_EQ(Captions(menu), (std::vector<String>{"E&xit", "-", "&1 /r/a.qr2", "&2 /r/b.qr2"}));
  // Loading again replaces the list and the entries.
  history->LoadFromIni(file);
  EXPECT_EQ(Captions(menu).size(), 4u);

  // Two names over five keys: 3 to 5 go, and so does a stray key past MaxCount.
  WriteText(file, "[General]\nLanguagefile=x.lng\n[History]\nHistory1=1\nHistory2=2\nHistory3=3\nHistory4=4\n"
                  "History5=5\nHistory6=6\n");
  history->SaveToIni(file);
  EXPECT_EQ(HistoryKeys(file), (std::vector<String>{"History1=/r/a.qr2", "History2=/r/b.qr2"}));
  EXPECT_EQ(TIniFile(file).ReadString("General", "Languagefile", ""), "x.lng");

  // An empty key ends the list as a missing one does.
  WriteText(file, "[History]\nHistory1=\nHistory2=/r/b.qr2\n");
  history->LoadFromIni(file);
  EXPECT_TRUE(history->Files().empty());
  EXPECT_EQ(Captions(menu), (std::vector<String>{"E&xit"}));
}

TEST_F(HistoryFixture, UpdatesKeepTheMostRecentFirstAndAtMostMaxCount) {
  history->MaxCount = 3;
  struct Step {
    const char* remove;
    const char* add;
    std::vector<String> expected;
  };
  const Step steps[] = {
      {"", "a", {"a"}},
      {"", "b", {"b", "a"}},
      {"", "a", {"a", "b"}},                // present: moves to the top
      {"", "c", {"c", "a", "b"}},
      {"", "d", {"d", "c", "a"}},           // past MaxCount: the oldest goes
      {"c", "", {"d", "a"}},
      {"d", "d", {"a"}},                    // added, then removed
      {"x", "", {"a"}},
      {"", "", {"a"}},
  };
  for (const Step& s : steps) {
    history->UpdateFiles(s.remove, s.add);
    EXPECT_EQ(history->Files(), s.expected) << s.remove << "/" << s.add;
  }
  // The menu shows the list in order; choosing an entry names its full file.
  history->UpdateFiles("", "/home/anna/reports/invoices/2026/customer.qr2");
  EXPECT_EQ(Captions(menu), (std::vector<String>{"E&xit", "-", "&1 /home/anna/.../customer.qr2", "&2 a"}));
  String chosen;
  history->OnFileSelected = [&](TObject*, const String& name) { chosen = name; };
  ClickMenuItem(menu->Items(2));
  EXPECT_EQ(chosen, "/home/anna/reports/invoices/2026/customer.qr2");

  // The entries leave with the list, and a freed menu is forgotten.
  history->Free();
  EXPECT_EQ(Captions(menu), (std::vector<String>{"E&xit"}));
  auto* other = new TOpenFileHistory(form);
  other->SetParentMenu(menu);
  menu->Free();
  EXPECT_EQ(other->ParentMenu(), nullptr);
  other->UpdateFiles("", "b");
  EXPECT_EQ(other->Files().size(), 1u);
}

TEST(ShortFileName, DropsFoldersFromTheEnd) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Apps\\Reports\\Invoices\\Customer.QR2", "C:\\Apps\\...\\Customer.QR2"},  // 37 characters
      {"C:\\Reports\\Invoice.QR2", "C:\\Reports\\Invoice.QR2"},                       // 25 or fewer: unchanged
      {"C:\\A_very_long_report_name_here.QR2", "C:\\A_very_long_report_name_here.QR2"},  // only a drive: unchanged
      {"A_very_long_report_name_without_folder.QR2", "A_very_long_report_name_without_folder.QR2"},
      {"/home/anna/reports/quarterly/Revenue.qr2", "/home/anna/.../Revenue.qr2"},
      {"/srv/A_very_long_report_name_here.qr2", "/.../A_very_long_report_name_here.qr2"},
      {"/r/März-Übersicht-261.qr2", "/r/März-Übersicht-261.qr2"},  // 25 characters, more bytes
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ShortFileName(in), out) << in;
}

namespace {

// How many pixels of a rectangle have colour c.
int CountPixels(TCanvas* canvas, const TRect& r, TColor c) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += canvas->Pixels(x, y) == c;
  return n;
}

}  // namespace

TEST_F(FormFixture, ColorComboShowsTransparentAndTheCustomColour) {
  auto* combo = Add<TqrdColorCombo>(form, 0, 0, 120, 22);
  form->Show();
  TBitmap shot;
  shot.SetSize(120, 22);
  const TRect edit = Rect(4, 4, 80, 18);
  const TColor custom = TColor(0x123456);

  // Nothing chosen: the text "(transparent)" in black on white, no swatch.
  combo->CustomColor = custom;
  combo->PaintTo(shot.Canvas(), 0, 0);
  EXPECT_GT(CountPixels(shot.Canvas(), edit, clBlack), 20);
  EXPECT_EQ(CountPixels(shot.Canvas(), edit, custom), 0);

  // The custom entry shows its colour in the edit part, as a fixed one does.
  combo->SetSelectedColor(custom);
  combo->PaintTo(shot.Canvas(), 0, 0);
  EXPECT_GT(CountPixels(shot.Canvas(), edit, custom), 500);
  combo->SetSelectedColor(TColor(0x00FF00));
  combo->PaintTo(shot.Canvas(), 0, 0);
  EXPECT_GT(CountPixels(shot.Canvas(), edit, TColor(0x00FF00)), 500);
  EXPECT_EQ(combo->ItemIndex(), 7);

  // In the list the custom entry is "..." on white; a fixed entry is a swatch 2 pixels inside.
  TBitmap row;
  row.SetSize(60, 16);
  const TRect r = Rect(0, 0, 60, 16);
  combo->DrawColorItem(row.Canvas(), TqrdColorCombo::CustomItem, r, TOwnerDrawState{odSelected});
  EXPECT_EQ(CountPixels(row.Canvas(), r, custom), 0);
  EXPECT_GT(CountPixels(row.Canvas(), Rect(4, 1, 20, 15), clBlack), 0);
  EXPECT_EQ(CountPixels(row.Canvas(), Rect(20, 0, 60, 16), clBlack), 0);
  combo->DrawColorItem(row.Canvas(), 2, r, TOwnerDrawState{});
  EXPECT_EQ(row.Canvas()->Pixels(1, 1), clWhite);
  EXPECT_EQ(row.Canvas()->Pixels(30, 8), TColor(0xFF0000));
}
