// The label editor and its "Text Settings" dialog: OK, Cancel and bad input.

#include "platform/forms/testdriver.h"
#include "report/engine/qrlabeleditor.h"
#include "tests/report/engine/ctrls_support.h"

class LabelEditor : public ReportRun {
protected:
  TQRLabel* NewLabel() {
    TQuillRep* r = NewReport();
    r->SetUnits(TQRUnit::MM);
    TQRBand* b = AddBand(r, rbDetail, 30, "Detail", false);
    auto* l = new TQRLabel(r);
    l->SetParent(b);
    l->SetName("Label1");
    l->SetAutoSize(false);
    l->Size()->SetWidth(20);
    l->Size()->SetHeight(5);
    l->SetCaption("Old");
    return l;
  }
  // Fills the dialog and presses a button.
  static void Fill(TCustomForm& f, const String& text, const String& w, const String& h, bool ok) {
    auto& form = static_cast<TQRLabelEditorForm&>(f);
    EXPECT_EQ(form.Caption(), "Text Settings");
    form.Value->SetText(text);
    form.WidthEdit->SetText(w);
    form.HeightEdit->SetText(h);
    form.AutoSize->SetChecked(true);
    form.Stretch->SetChecked(true);
    form.Transparent->SetChecked(true);
    ClickControl(ok ? form.OKBtn : form.Button4);
  }
};

TEST_F(LabelEditor, OkAppliesTextSizeInReportUnitsAndSwitches) {
  TQRLabel* l = NewLabel();
  std::unique_ptr<TQRPrintableEditor> ed(l->GetEditorClass()(l));
  String name, desc;
  ed->GetControlName(name);
  ed->GetDescription(desc);
  EXPECT_EQ(name, "QRLABEL");
  EXPECT_EQ(desc, "Text Control");
  EXPECT_EQ(ed->ControlClass(), TQRLabel::StaticClass());
  TUiScript ui;
  ui.AnswerModal("QRLabelEditorForm", [](TCustomForm& f) {
    auto& form = static_cast<TQRLabelEditorForm&>(f);
    EXPECT_EQ(form.Value->Text(), "Old");
    EXPECT_EQ(form.WidthEdit->Text(), "20");
    Fill(f, "New text", "25.4", "6.5", true);
  });
  EXPECT_TRUE(ed->Edit());
  EXPECT_EQ(l->GetText(), "New text");
  EXPECT_NEAR(l->Size()->Width(), 25.4, 1e-9);
  EXPECT_NEAR(l->Size()->Height(), 6.5, 1e-9);
  EXPECT_TRUE(l->AutoSize());
  EXPECT_TRUE(l->AutoStretch());
  EXPECT_TRUE(l->Transparent());
}

TEST_F(LabelEditor, CancelAndBadInputLeaveTheLabelUnchanged) {
  TQRLabel* l = NewLabel();
  std::unique_ptr<TQRPrintableEditor> ed(l->GetEditorClass()(l));
  for (const char* width : {"", "abc", "-3", "1e999"}) {
    TUiScript ui;
    // OK with a bad width: a notice, the dialog stays; then the user cancels.
    ui.AnswerModal("QRLabelEditorForm", [width](TCustomForm& f) {
      Fill(f, "New text", width, "6", true);
      EXPECT_EQ(f.ModalResult(), mrNone);
    });
    EXPECT_FALSE(ed->Edit()) << width;
    EXPECT_NE(ui.LastMessage().find("not a valid width"), String::npos) << width;
    EXPECT_EQ(l->GetText(), "Old");
    EXPECT_NEAR(l->Size()->Width(), 20, 1e-9);
    EXPECT_FALSE(l->AutoStretch());
  }
  TUiScript ui;
  ui.AnswerModal("QRLabelEditorForm", [](TCustomForm& f) { Fill(f, "New text", "30", "6", false); });
  EXPECT_FALSE(ed->Edit());
  EXPECT_EQ(l->GetText(), "Old");
  EXPECT_NEAR(l->Size()->Width(), 20, 1e-9);
  EXPECT_FALSE(l->Transparent());
}
