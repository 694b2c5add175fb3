// The designer's options dialog: what it shows, what OK writes and what Cancel leaves.
#include <gtest/gtest.h>

#include "platform/forms/comctrls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/stdctrls.h"
#include "platform/core/scopeguard.h"
#include "platform/forms/testdriver.h"
#include "report/runtime/designbands.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdoptionsform.h"
#include "report/designer/qrepdesigner.h"
#include "tests/support/designwindow.h"

namespace {

class OptionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    win.Open();
    report->SetUnits(TQRUnit::Inches);
    report->Page()->SetRuler(true);
    designer->SetShowBandNames(true);
    designer->BandNameFont()->SetName("Arial");
    designer->ShowComponentFrames = false;
    designer->ComponentFrameColor = TColor(0x808080);
    designer->ComponentFrameStyle = psDot;
    designer->GridSizeX = 4;
    designer->GridSizeY = 5;
    designer->KeyboardMoveX = 6;
    designer->KeyboardMoveY = 7;
  }
  // Everything the dialog edits, as one line.
  String Settings() const {
    return Format("ruler=%d units=%s names=%d font=%s frames=%d color=%x style=%d grid=%d,%d keys=%d,%d",
                  {int(report->Page()->Ruler()), GetEnumName(QRUnitEnum(), int(report->Units())),
                   int(designer->ShowBandNames()), designer->BandNameFont()->Name(),
                   int(designer->ShowComponentFrames), int(designer->ComponentFrameColor),
                   int(designer->ComponentFrameStyle), designer->GridSizeX, designer->GridSizeY,
                   designer->KeyboardMoveX, designer->KeyboardMoveY});
  }

  // Opens the dialog, runs act on it and closes it with result.
  void Edit(std::function<void(TQRDOptionsForm&)> act, int result) {
    TUiScript ui;
    ui.AnswerModal("TQRDOptionsForm", [&](TCustomForm& f) {
      auto& options = static_cast<TQRDOptionsForm&>(f);
      act(options);
      f.SetModalResult(result);
    });
    EditDesignerOptions(report, designer);
    EXPECT_EQ(ui.UnansweredCount(), 0);
    EXPECT_EQ(ui.PendingAnswers(), 0);
  }

  // Changes every setting, the frame colour and band-name font through their dialogs.
  static void ChangeAll(TQRDOptionsForm& f) {
    TUiScript ui;
    ui.AnswerColor(TColor(0x0000FF)).AnswerFont("Courier", 12);
    ClickControl(f.BitBtn7);
    ClickControl(f.BandnameFontButton);
    f.RulerCheckBox->SetChecked(false);
    PickItem(f.UnitsComboBox, "Characters");
    f.BandnameCheckBox->SetChecked(false);
    f.FrameCheckBox->SetChecked(true);
    PickItem(f.StyleRadioGroup, "Dashed");
    TypeText(f.GridXEdit, "12");
    TypeText(f.GridYEdit, "40000");  // beyond the range: the largest step
    f.KeyXUpDown->SetPosition(0);    // below it: the smallest
    TypeText(f.KeyYEdit, "3");
  }

  DesignWindow win;
  TDesignQuillReport*& report = win.Report;
  TQRepDesigner*& designer = win.Designer;
};

}  // namespace

TEST_F(OptionsTest, ShowsTheCurrentSettings) {
  Edit(
      [](TQRDOptionsForm& f) {
        EXPECT_EQ(f.Caption(), "Options");
        EXPECT_EQ(f.HelpContext, 90043);
        EXPECT_TRUE(f.RulerCheckBox->Checked());
        EXPECT_EQ(f.UnitsComboBox->Text(), "Inches");
        EXPECT_TRUE(f.BandnameCheckBox->Checked());
        EXPECT_EQ(f.FontDialog1->Font()->Name(), "Arial");
        EXPECT_FALSE(f.FrameCheckBox->Checked());
        EXPECT_EQ(f.StyleRadioGroup->ItemIndex(), 2);
        EXPECT_EQ(f.FrameColor, TColor(0x808080));
        EXPECT_EQ(f.GridXEdit->Text(), "4");
        EXPECT_EQ(f.GridYEdit->Text(), "5");
        EXPECT_EQ(f.KeyXEdit->Text(), "6");
        EXPECT_EQ(f.KeyYEdit->Text(), "7");
      },
      mrCancel);
}

TEST_F(OptionsTest, OkWritesEverythingAndCancelNothing) {
  const String before = Settings();
  Edit(ChangeAll, mrCancel);
  EXPECT_EQ(Settings(), before);

  Edit(ChangeAll, mrOk);
  EXPECT_EQ(Settings(), "ruler=0 units=Characters names=0 font=Courier frames=1 color=ff style=1 grid=12,32000 keys=1,3");
}

TEST_F(OptionsTest, UnitsAndStylesTheListsLackStayUnlessChosen) {
  const struct {
    TQRUnit units;
    TPenStyle style;
  } cases[] = {{TQRUnit::Pixels, psDashDot}, {TQRUnit::Native, psSolid}, {TQRUnit::MM, psInsideFrame}};
  for (const auto& c : cases) {
    report->SetUnits(c.units);
    designer->ComponentFrameStyle = c.style;
    Edit(
        [&](TQRDOptionsForm& f) {
          EXPECT_EQ(f.UnitsComboBox->ItemIndex(), c.units == TQRUnit::MM ? 0 : -1);
          EXPECT_EQ(f.StyleRadioGroup->ItemIndex(), c.style == psSolid ? 0 : -1);
        },
        mrOk);
    EXPECT_EQ(report->Units(), c.units);
    EXPECT_EQ(designer->ComponentFrameStyle, c.style);
  }
}

TEST_F(OptionsTest, StepEditsTakeDigitsAndBackspace) {
  Edit(
      [](TQRDOptionsForm& f) {
        TypeText(f.GridXEdit, "1x2-");
        EXPECT_EQ(f.GridXEdit->Text(), "12");
        PressKey(f.GridXEdit, VK_BACK);
        EXPECT_EQ(f.GridXEdit->Text(), "1");
      },
      mrOk);
  EXPECT_EQ(designer->GridSizeX, 1);
}

TEST_F(OptionsTest, TranslatedFromItsSection) {
  TempDir dir;
  SafeWriteFile(dir.file("lang.qlf"), "[OptionsForm]\r\nOptionsForm.Caption=Optionen\r\n"
                                      "RulerCheckBox.Caption=Lineal zeigen\r\n[Other]\r\nFrameCheckBox.Caption=x\r\n");
  designer->LanguageFile = dir.file("lang.qlf");
  auto forget = ScopeExit([] {
    delete LanguageIni();
    LanguageIni() = nullptr;
  });
  Edit(
      [](TQRDOptionsForm& f) {
        EXPECT_EQ(f.Caption(), "Optionen");
        EXPECT_EQ(f.RulerCheckBox->Caption(), "Lineal zeigen");
        EXPECT_EQ(f.FrameCheckBox->Caption(), "Show component frames at design time");
      },
      mrCancel);
}
