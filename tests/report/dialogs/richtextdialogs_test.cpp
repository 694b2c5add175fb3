// The rich-text dialogs: the editor's commands on the element's text as RTF, its ruler, size
// edit, markers and file commands, OK, Cancel and undo; the data rich text's dataset and field.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/core/sysutils.h"
#include "platform/data/datasource.h"
#include "platform/data/dbtables.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/forms.h"
#include "platform/forms/printers.h"
#include "platform/graphics/metafile.h"
#include "platform/forms/testdriver.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/dbrichtextdialog.h"
#include "report/dialogs/qrdexprbuilder.h"
#include "report/dialogs/richtextdialog.h"
#include "tests/report/designer/design_support.h"
#include "tests/report/dialogs/dialogs_support.h"
#include "tests/support/designwindow.h"
#include "tests/support/testsupport.h"

namespace {

TEST(RichtextRuler, MarkersAndDropsFollowTheScale) {
  // The dragged left marker: trunc((30 + 5 - 6) x 3/4) = 21 points.
  EXPECT_EQ(RulerLeftIndent(30, 5, 0), 21);
  EXPECT_EQ(RulerLeftIndent(30, 5, 10), 11) << "relative to the first line";
  EXPECT_EQ(RulerFirstIndent(1, 5), 0);
  EXPECT_EQ(RulerRightIndent(600, 5, 626), 9);  // trunc(29 x 3/4) - 12
  const TRulerMarkers m = RulerMarkerPositions(30, 15, 12, 626);
  EXPECT_EQ(m.First, 42);
  EXPECT_EQ(m.Left, 62);
  EXPECT_EQ(m.Right, 626 - 6 - 24);
  // Markers left where the indents put them give those indents back when dropped.
  for (int first : {0, 3, 21, 72}) {
    const TRulerMarkers p = RulerMarkerPositions(first, 9, 0, 626);
    const int offset = 5;
    EXPECT_EQ(RulerFirstIndent(p.First - offset + 6 - 2, offset), first) << first;
  }
}

// A shown design window with a title band, edited by a designer with undo on.
class RichDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    win.Open();
    designer->DatabaseOwner = form;
    win.UseElementDialogs();
    title = designer->CtrlFactory()->AddBand(report, rbTitle, 200);
    rich = DynamicAs<TQRDesignRichtext>(designer->CtrlFactory()->AddRichText(title, 20, 20));
    rich->SetName("Richtext1");
    rich->RichEdit()->SetText("Dear customer,\nyour order ships today.\nRegards");
    win.Edit(true);
  }
  bool edit(TControl* c) {
    designer->SelectControl(true, c);
    return designer->EditProperties(c);
  }
  TQRDesignRichtext* found(const char* name) { return DynamicAs<TQRDesignRichtext>(form->FindComponent(name)); }
  DesignWindow win;
  TForm*& form = win.Form;
  TDesignQuillReport*& report = win.Report;
  TQRepDesigner*& designer = win.Designer;
  TQRBand* title = nullptr;
  TQRDesignRichtext* rich = nullptr;
};

template <class F> F& as(TCustomForm& f) { return static_cast<F&>(f); }
TRichtextPropertyForm& richForm(TCustomForm& f) { return static_cast<TRichtextPropertyForm&>(f); }

void select(TRichEdit* e, int start, int length) {
  e->SetSelStart(start);
  e->SetSelLength(length);
}

String runUnrtfHtml(const String& rtf) {
  TempDir dir;
  std::ofstream(dir.file("doc.rtf"), std::ios::binary) << rtf;
  String html;
  if (FILE* p = popen(("/usr/bin/unrtf --html '" + dir.file("doc.rtf") + "' 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) html.append(buf, n);
    pclose(p);
  }
  return html;
}

String ReadFileText(const String& path) {
  TFileStream f(path, fmOpenRead);
  return f.ReadAll();
}

String elementRtf(TQRDesignRichtext* r) {
  TStringStream s;
  r->Lines()->SaveToStream(s);
  return s.DataString();
}

// The tool bar's commands land in the element's rich text on OK, which an independent reader
// sees too; undo after the dialog gives the element back as it was.
TEST_F(RichDialogTest, ToolBarCommandsReachTheElementAndUndoRestoresIt) {
  rich->SetAutoStretch(false);
  const TRichDocument before = rich->RichEdit()->Document();
  TUiScript ui;
  ui.AnswerModal("RichtextPropertyForm", [](TCustomForm& f) {
    auto& d = richForm(f);
    TRichEdit* e = d.Editor;
    EXPECT_EQ(d.Caption(), "Richtext");
    EXPECT_EQ(e->Lines()->Count(), 3);
    select(e, 5, 8);  // "customer"
    ClickControl(d.BoldButton);
    EXPECT_TRUE(d.BoldButton->Down());
    select(e, 2, 0);
    ClickControl(d.CenterAlign);
    select(e, 20, 0);
    ClickControl(d.BulletsButton);
    // The left marker dragged to 30 with an offset of 5: 21 points.
    d.RulerItemMouseDown(d.LeftInd, mbLeft, {}, d.LeftInd->Width() / 2, 3);
    d.LeftInd->SetLeft(30);
    d.RulerItemMouseUp(d.LeftInd, mbLeft, {}, 0, 3);
    EXPECT_EQ(e->Paragraph()->LeftIndent(), 21);
    EXPECT_EQ(d.LeftInd->Left(), 30);
    select(e, e->LineIndex(2), 0);
    ClickControl(d.RightAlign);
    select(e, e->LineIndex(2), 7);  // "Regards" in the font chosen, bold on and off again
    ClickMenuItem(d.EditFontItem);
    ClickControl(d.BoldButton);
    ClickControl(d.BoldButton);
    select(e, 5, 8);
    EXPECT_TRUE(d.BoldButton->Down()) << "the buttons follow the selection";
    EXPECT_FALSE(d.BulletsButton->Down());
    EXPECT_TRUE(d.CenterAlign->Down());
    d.StretchCheckbox->SetChecked(true);
    ClickControl(d.OKButton);
  });
  ui.AnswerFont("Courier New", 14);
  EXPECT_TRUE(edit(rich));
  EXPECT_TRUE(rich->AutoStretch());

  const String rtf = elementRtf(rich);
  const TRichDocument d = ReadRtf(rtf);
  ASSERT_EQ(d.PlainText("|"), "Dear customer,|your order ships today.|Regards");
  EXPECT_EQ(d.Paragraphs[0].Format.Alignment, raCenter);
  ASSERT_EQ(d.Paragraphs[0].Runs.size(), 3u);
  EXPECT_EQ(d.Paragraphs[0].Runs[1].Text, "customer");
  EXPECT_TRUE(d.Paragraphs[0].Runs[1].Format.Bold);
  EXPECT_EQ(d.Paragraphs[1].Format, (TRichParaFormat{raLeft, 420, 0, -420, true}));
  EXPECT_EQ(d.Paragraphs[2].Format.Alignment, raRight);
  ASSERT_EQ(d.Paragraphs[2].Runs.size(), 1u);
  EXPECT_EQ(d.Paragraphs[2].Runs[0].Format.FontName, "Courier New");
  EXPECT_EQ(d.Paragraphs[2].Runs[0].Format.HalfPoints, 28);
  EXPECT_FALSE(d.Paragraphs[2].Runs[0].Format.Bold);
  if (FileExists("/usr/bin/unrtf")) {
    const String html = runUnrtfHtml(rtf);
    EXPECT_NE(html.find("<b>customer</b>"), String::npos) << html;
    EXPECT_NE(html.find("<center>"), String::npos) << html;
    EXPECT_LT(html.find("&bull;"), html.find("your order")) << html;
    EXPECT_NE(html.find("<div align=\"right\">"), String::npos) << html;
  }

  EXPECT_TRUE(designer->Modified());
  ASSERT_EQ(designer->UndoCount(), 1);
  designer->Undo();
  TQRDesignRichtext* restored = found("Richtext1");
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->RichEdit()->Document(), before);
  EXPECT_FALSE(restored->AutoStretch());
}

// Cancel, and closing the window, leave the element and the report as they were.
// The editor's keys do what its buttons do, and the buttons follow.
TEST_F(RichDialogTest, StyleAndAlignmentKeys) {
  TUiScript ui;
  ui.AnswerModal("RichtextPropertyForm", [](TCustomForm& f) {
    auto& d = richForm(f);
    TRichEdit* e = d.Editor;
    EXPECT_EQ(f.ActiveControl(), e) << "typing goes into the text, not into the font box";
    select(e, 5, 8);
    const struct {
      char key;
      TSpeedButton* button;
      TFontStyle style;
    } styles[] = {{'B', d.BoldButton, fsBold}, {'I', d.ItalicButton, fsItalic}, {'U', d.UnderlineButton, fsUnderline}};
    for (const auto& k : styles) {
      PressKey(e, uint16_t(k.key), {ssCtrl});
      EXPECT_TRUE(e->SelAttributes()->Style().Contains(k.style)) << k.key;
      EXPECT_TRUE(k.button->Down()) << k.key;
      PressKey(e, uint16_t(k.key), {ssCtrl});
      EXPECT_FALSE(e->SelAttributes()->Style().Contains(k.style)) << k.key;
      EXPECT_FALSE(k.button->Down()) << k.key;
    }
    PressKey(e, 'E', {ssCtrl});
    EXPECT_EQ(e->Paragraph()->Alignment(), taCenter);
    EXPECT_TRUE(d.CenterAlign->Down());
    PressKey(e, 'R', {ssCtrl});
    EXPECT_TRUE(d.RightAlign->Down());
    PressKey(e, 'A', {ssCtrl});
    EXPECT_EQ(e->SelLength(), e->GetTextLen());
    f.SetModalResult(mrCancel);
  });
  EXPECT_FALSE(edit(rich));
}

TEST_F(RichDialogTest, CancelLeavesTheElement) {
  rich->SetRichColor(clWhite);
  const String rtf = elementRtf(rich);
  for (bool close : {false, true}) {
    TUiScript ui;
    ui.AnswerModal("RichtextPropertyForm", [close](TCustomForm& f) {
      auto& d = richForm(f);
      d.Editor->SetText("something else");
      ClickControl(d.ColorBitBtn);
      EXPECT_EQ(d.WorkingColor, clYellow);
      d.StretchCheckbox->SetChecked(true);
      if (close) d.Close();
      else ClickControl(d.CancelButton);
    });
    ui.AnswerColor(clYellow);
    EXPECT_FALSE(edit(rich));
    EXPECT_EQ(elementRtf(rich), rtf);
    EXPECT_EQ(rich->RichColor(), clWhite);
    EXPECT_FALSE(rich->AutoStretch());
    EXPECT_FALSE(designer->Modified());
  }
}

// The size edit takes a size once the text is a positive whole number and ignores what comes
// on the way there, without a message per key.
TEST_F(RichDialogTest, SizeEditTakesOnlyPositiveWholeNumbers) {
  struct Case {
    const char* text;
    int size;  // 0: left as it was
  } cases[] = {{"1", 1}, {"12", 12}, {"", 0}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"12pt", 0}, {"99999", 0}};
  TUiScript ui;
  ui.AnswerModal("RichtextPropertyForm", [&](TCustomForm& f) {
    auto& d = richForm(f);
    TRichEdit* e = d.Editor;
    for (const Case& c : cases) {
      select(e, 5, 8);
      e->SelAttributes()->SetSize(10);
      d.FontSize->SetText(c.text);
      EXPECT_EQ(e->SelAttributes()->Size(), c.size ? c.size : 10) << c.text;
    }
    // Typed key by key, the sizes on the way ("1") apply too, and none raises a box.
    select(e, 5, 8);
    TypeText(d.FontSize, "24");
    EXPECT_EQ(e->SelAttributes()->Size(), 24);
    // Without a selection the size goes to the text typed next.
    select(e, 3, 0);
    TypeText(d.FontSize, "20");
    EXPECT_EQ(e->DefAttributes()->Size(), 20);
    EXPECT_EQ(ReadRtf(WriteRtf(e->Document())).Paragraphs[0].Runs.size(), 3u) << "no text changed";
    ClickControl(d.CancelButton);
  });
  edit(rich);
  EXPECT_EQ(ui.Shown().size(), 1u) << "the dialog only, no boxes";
}

TEST_F(RichDialogTest, FontListKeepsLongNamesWhole) {
  TUiScript ui;
  ui.AnswerModal("RichtextPropertyForm", [](TCustomForm& f) {
    auto& d = richForm(f);
    EXPECT_EQ(d.FontName->Items()->Count(), Screen->Fonts()->Count());
    for (int i = 0; i < d.FontName->Items()->Count(); ++i)
      EXPECT_EQ(d.FontName->Items()->Get(i), Screen->Fonts()->Get(i));
    if (d.FontName->Items()->Count() > 0) {
      select(d.Editor, 0, 4);
      PickIndex(d.FontName, 0);
      EXPECT_EQ(d.Editor->SelAttributes()->Name(), d.FontName->Items()->Get(0));
    }
    ClickControl(d.CancelButton);
  });
  edit(rich);
}

// The expression command: the selection goes to the builder, a value that is no text is
// wrapped in STR, and Cancel pastes nothing. "%DEL" goes to the start of the caret's line.
TEST_F(RichDialogTest, ExpressionFieldsAndLineMarkers) {
  rich->RichEdit()->SetText("Total: Amount due\nNote line");
  struct Step {
    const char* typed;  // nullptr: the builder is cancelled
    const char* text;
  } steps[] = {{"2*3", "Total: %%STR(2*3)%% due"}, {"'abc'", "Total: %%'abc'%% due"}, {nullptr, "Total: Amount due"}};
  for (const Step& s : steps) {
    String seen;
    TUiScript ui;
    ui.AnswerModal("RichtextPropertyForm", [&](TCustomForm& f) {
      auto& d = richForm(f);
      select(d.Editor, 7, 6);
      ClickControl(d.ExpressionSpeedButton);
      EXPECT_EQ(d.Editor->Lines()->Get(0), s.text);
      if (!s.typed) {
        EXPECT_EQ(Clipboard()->AsText(), "Amount") << "the copied selection stays";
      }
      ClickControl(d.CancelButton);
    });
    ui.AnswerModal("TQRDExpressionBuilder", [&](TCustomForm& f) {
      auto& b = as<TQRDExpressionBuilder>(f);
      seen = b.Edit->Text();
      if (!s.typed) return ClickControl(b.Cancel);
      b.Edit->SetText(s.typed);
      ClickControl(b.OK);
    });
    edit(rich);
    EXPECT_EQ(seen, "Amount");
  }

  TUiScript ui;
  ui.AnswerModal("RichtextPropertyForm", [&](TCustomForm& f) {
    auto& d = richForm(f);
    select(d.Editor, d.Editor->LineIndex(1) + 2, 3);
    ClickControl(d.RemoveLineButton);
    EXPECT_EQ(d.Editor->Lines()->Get(1), "%DELNote line");
    EXPECT_EQ(d.Editor->SelLength(), 0);
    ClickMenuItem(d.FileExitItem);  // applies as OK does
  });
  EXPECT_TRUE(edit(rich));
  EXPECT_EQ(rich->Lines()->Get(1), "%DELNote line");
}

// New and Open ask to save a changed text; Save of an untitled text asks for a name; Save As
// asks before overwriting.
TEST_F(RichDialogTest, FileCommandsAskBeforeLosingOrOverwriting) {
  TempDir dir;
  const String other = dir.file("other.rtf");
  {
    std::ofstream(other, std::ios::binary) << "{\\rtf1 {\\b From} the file}";
  }
  TUiScript ui;
  ui.AnswerModal("RichtextPropertyForm", [&](TCustomForm& f) {
    auto& d = richForm(f);
    TRichEdit* e = d.Editor;
    EXPECT_EQ(d.OpenDialog->InitialDir, ExtractFilePath(Application->ExeName()));
    // Unchanged: New asks nothing.
    ClickMenuItem(d.FileNewItem);
    EXPECT_EQ(e->GetTextLen(), 0);
    e->SetText("draft");
    e->Modified = true;
    ui.AnswerMessage(mrCancel, "Save changes to Untitled?");
    ClickMenuItem(d.FileNewItem);
    EXPECT_EQ(e->Lines()->Get(0), "draft") << "Cancel keeps the text";
    // Yes saves first: an untitled text goes through Save As.
    ui.AnswerMessage(mrYes, "Save changes to Untitled?").AnswerFile(dir.file("draft.rtf"));
    ClickMenuItem(d.FileNewItem);
    EXPECT_EQ(e->GetTextLen(), 0);
    EXPECT_EQ(ReadRtf(ReadFileText(dir.file("draft.rtf"))).PlainText(), "draft");
    EXPECT_EQ(d.FileName, "Untitled");
    // Open asks the same and reads the file, read-only when the box was ticked.
    e->SetText("second draft");
    e->Modified = true;
    ui.AnswerMessage(mrNo, "Save changes to Untitled?").AnswerFile(other);
    ClickControl(d.OpenButton);
    EXPECT_EQ(e->Lines()->Get(0), "From the file");
    EXPECT_TRUE(e->Document().Paragraphs[0].Runs[0].Format.Bold);
    EXPECT_EQ(d.FileName, other);
    EXPECT_FALSE(e->Modified);
    // Save writes to the file's name; Save As over an existing file asks first.
    e->Lines()->Add("added");
    ClickControl(d.SaveButton);
    EXPECT_EQ(ReadRtf(ReadFileText(other)).PlainText("|"), "From the file|added");
    ui.AnswerFile(dir.file("draft.rtf")).AnswerMessage(mrNo, "OK to overwrite");
    ClickMenuItem(d.FileSaveAsItem);
    EXPECT_EQ(ReadRtf(ReadFileText(dir.file("draft.rtf"))).PlainText(), "draft");
    EXPECT_EQ(d.FileName, other);
    ClickControl(d.CancelButton);
  });
  EXPECT_FALSE(edit(rich));
  EXPECT_EQ(ui.UnansweredCount(), 0);
  EXPECT_EQ(ui.PendingAnswers(), 0);
}

// Print sends the editor's text to the chosen printer as a job named after the file, page
// after page.
TEST_F(RichDialogTest, PrintSendsTheTextPageAfterPage) {
  TRecordingPrinterOptions o;
  auto recorder = std::make_shared<TRecordingPrinter>(o);
  TScopedPrinterDevices devices({recorder});
  String text;
  for (int i = 1; i <= 150; ++i) text += "Line " + IntToStr(i) + "\n";
  TUiScript ui;
  ui.AnswerModal("RichtextPropertyForm", [&](TCustomForm& f) {
    auto& d = richForm(f);
    d.Editor->SetText(text);
    ui.AnswerPrint([](TPrintDialogData&) {});
    ClickControl(d.PrintButton);
    ui.CancelPrint();
    ClickMenuItem(d.FilePrintItem);
    ClickControl(d.CancelButton);
  });
  edit(rich);
  ASSERT_EQ(recorder->Jobs().size(), 1u) << "a cancelled dialog prints nothing";
  const TRecordedJob& job = recorder->Jobs()[0];
  EXPECT_EQ(job.Title, "Untitled");
  EXPECT_TRUE(job.Ended);
  ASSERT_GE(job.Pages.size(), 2u);
  auto dump = [](const String& bytes) {
    TMetafile mf;
    TStringStream s(bytes);
    mf.LoadFromStream(s);
    return DumpMetafile(mf);
  };
  EXPECT_NE(dump(job.Pages.front()).find("\"Line 1\""), String::npos);
  EXPECT_NE(dump(job.Pages.back()).find("\"Line 150\""), String::npos);
}

}  // namespace

// ---------------------------------------------------------------- printing what was edited

namespace {

class RichDialogRun : public DesignTest {};

// OK stores the edited text as the element's "RichtextLines"; a run prints that text, with its
// expression fields and without its "%DEL" line.
TEST_F(RichDialogRun, EditedTextIsStoredAndPrinted) {
  FillItems(1);
  NewWindow();
  auto* detail = AddBand<TQRDesignBand>(rbDetail, 200, "DetailBand");
  auto* rich = AddElement<TQRDesignRichtext>(detail, "Rich", 0, 1500, 150);
  rich->RichEdit()->SetText("old text that is longer than the new one");
  TUiScript ui;
  ui.AnswerModal("RichtextPropertyForm", [](TCustomForm& f) {
    auto& d = richForm(f);
    TRichEdit* e = d.Editor;
    e->SetText("Item: %%Query1.name%%\n\nclosing");
    select(e, e->LineIndex(1), 0);
    ClickControl(d.RemoveLineButton);
    select(e, e->LineIndex(2), 7);
    ClickControl(d.BoldButton);
    ClickControl(d.OKButton);
  });
  ASSERT_TRUE(EditRichtextProperties(nullptr, Form, rich));
  EXPECT_EQ(rich->Lines()->Text(), "Item: %%Query1.name%%\r\n%DEL\r\nclosing\r\n") << "exactly the shorter text";

  std::string all;
  for (const std::string& t : Joined(RunPages())) all += t + "|";
  EXPECT_NE(all.find("Item: Item1"), std::string::npos) << all;
  EXPECT_NE(all.find("closing"), std::string::npos) << all;
  EXPECT_EQ(all.find("DEL"), std::string::npos) << all;
  // What printed is what the report file keeps.
  const TRichDocument printed = rich->RichEdit()->Document();
  const String file = SaveFile("rich.QR2");
  EXPECT_NE(ReadFileText(file).find("RichtextLines = {"), String::npos);
  NewWindow();
  Loader->LoadFromFile(file);
  auto* loaded = Form->Find<TQRDesignRichtext>("Rich");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->RichEdit()->Document(), printed);
  EXPECT_TRUE(printed.Paragraphs.at(2).Runs.at(0).Format.Bold);
  EXPECT_EQ(all.find("old text"), std::string::npos) << all;
}

}  // namespace

// ---------------------------------------------------------------- data rich text

namespace {

// Datasets with persistent fields (never opened): Invoices with "memo" labelled "Note" and
// "body" labelled "Note" too; Staff with "cv" labelled "CV".
class DBRichDialogTest : public RichDialogTest {
protected:
  void SetUp() override {
    RichDialogTest::SetUp();
    element = DynamicAs<TQRDesignDBRichtext>(designer->CtrlFactory()->AddDBRichText(title, 300, 20));
    element->SetName("DBRichtext1");
  }
  TQuery* dataset(const String& name, std::initializer_list<std::pair<const char*, const char*>> fields) {
    return LabelledDataset<TMemoField>(form, name, fields);
  }
  TQRDesignDBRichtext* element = nullptr;
};

// The dispatcher reaches both dialogs through the designer.
TEST_F(DBRichDialogTest, DispatcherOpensBothDialogs) {
  dataset("Items", {{"memo", "Memo"}});
  for (auto [target, formName] : {std::pair<TControl*, const char*>{rich, "RichtextPropertyForm"},
                                  {element, "DBRichtextPropertyForm"}}) {
    TUiScript ui;
    ui.AnswerModal(formName, [](TCustomForm& f) { f.SetModalResult(mrCancel); });
    TControl* c = target;
    bool result = true;
    EditElementProperties(designer, c, result);
    EXPECT_FALSE(result) << formName;
    ASSERT_EQ(ui.Shown().size(), 1u) << formName;
  }
}

TEST_F(DBRichDialogTest, WithoutADatasetTheListOffersOne) {
  bool shown = false;
  {
    TUiScript ui;
    ui.AnswerModal("DBRichtextPropertyForm", [&](TCustomForm&) { shown = true; });
    EXPECT_FALSE(edit(element)) << "nothing to choose from";
    EXPECT_FALSE(shown);
  }
  TQuery* invoices = dataset("tblInvoice", {{"memo", "Memo"}, {"body", "Body"}});
  TUiScript ui;
  ui.AnswerModal("DBRichtextPropertyForm", [](TCustomForm& f) {
    auto& d = as<TDBRichtextPropertyForm>(f);
    EXPECT_TRUE(d.DatasetCombobox->Visible()) << "also with a single source";
    EXPECT_EQ(d.DatasetCombobox->ItemIndex(), -1);
    EXPECT_EQ(d.DataFieldComboBox->Items()->Count(), 0);
    PickItem(d.DatasetCombobox, "tblInvoice");
    PickItem(d.DataFieldComboBox, "Body");
    ClickControl(d.OKButton);
  });
  EXPECT_TRUE(edit(element));
  EXPECT_EQ(element->DataSet(), invoices);
  EXPECT_EQ(element->DataField(), "body");
}

TEST_F(DBRichDialogTest, OneSourceHidesTheListAndTheLaterOfTwoLabelsWins) {
  TQuery* invoices = dataset("tblInvoice", {{"memo", "Note"}, {"body", "Note"}});
  element->SetDataSet(invoices);
  element->SetDataField("memo");
  element->SetAlignment(taRightJustify);
  element->SetAutoStretch(true);
  TUiScript ui;
  ui.AnswerModal("DBRichtextPropertyForm", [](TCustomForm& f) {
    auto& d = as<TDBRichtextPropertyForm>(f);
    EXPECT_EQ(d.Caption(), "Richtext Data field tblInvoice");
    EXPECT_FALSE(d.DatasetCombobox->Visible());
    EXPECT_EQ(d.DataFieldComboBox->Left(), d.DatasetCombobox->Left());
    EXPECT_EQ(d.DataFieldComboBox->Width(), 433);
    EXPECT_EQ(d.AlignmentComboBox->ItemIndex(), 1);
    EXPECT_TRUE(d.AutoStretchCheckBox->Checked());
    PickIndex(d.AlignmentComboBox, 2);
    d.AutoStretchCheckBox->SetChecked(false);
    ClickControl(d.FontButton);
    ClickControl(d.OKButton);
  });
  ui.AnswerFont("Courier New", 14);
  EXPECT_TRUE(edit(element));
  EXPECT_EQ(element->DataField(), "body");
  EXPECT_EQ(element->RichAlignment(), taCenter);
  EXPECT_FALSE(element->AutoStretch());
  EXPECT_EQ(element->RichFont()->Name(), "Courier New");

  designer->Undo();
  auto* restored = DynamicAs<TQRDesignDBRichtext>(form->FindComponent("DBRichtext1"));
  ASSERT_TRUE(restored);
  EXPECT_EQ(restored->DataField(), "memo");
  EXPECT_EQ(restored->RichAlignment(), taRightJustify);
}

TEST_F(DBRichDialogTest, BlockChangeLocksTheFieldButNotTheDataset) {
  TQuery* invoices = dataset("tblInvoice", {{"memo", "Note"}});
  TQuery* staff = dataset("Staff", {{"cv", "CV"}});
  designer->DatasetDisplayLabels()->Add("Staff=Employees");
  element->SetDataSet(invoices);
  element->SetDataField("memo");
  // Cancel keeps both.
  TUiScript ui;
  ui.AnswerModal("DBRichtextPropertyForm", [](TCustomForm& f) {
    auto& d = as<TDBRichtextPropertyForm>(f);
    PickItem(d.DatasetCombobox, "Employees");
    ClickControl(d.CancelButton);
  });
  EXPECT_FALSE(edit(element));
  EXPECT_EQ(element->DataSet(), invoices);
  EXPECT_EQ(element->DataField(), "memo");

  SetElementFlag(designer, element, "BlockChange", true);
  ui.AnswerModal("DBRichtextPropertyForm", [](TCustomForm& f) {
    auto& d = as<TDBRichtextPropertyForm>(f);
    EXPECT_TRUE(d.DatasetCombobox->Enabled());
    EXPECT_FALSE(d.DataFieldComboBox->Enabled());
    EXPECT_EQ(d.DatasetCombobox->Text(), "tblInvoice");
    d.DatasetCombobox->SetItemIndex(1);
    ClickControl(d.OKButton);
  });
  EXPECT_TRUE(edit(element));
  EXPECT_EQ(element->DataSet(), staff);
  EXPECT_EQ(element->DataField(), "memo") << "the locked field stays";
}

}  // namespace

namespace {

// Typed in the dialog over the element's loaded text, an empty line between two is kept in the
// element and in its report file.
TEST_F(RichDialogTest, EmptyLinesTypedReachTheElement) {
  TUiScript ui;
  ui.AnswerModal("RichtextPropertyForm", [](TCustomForm& f) {
    TRichEdit* e = richForm(f).Editor;
    e->SelectAll();
    TypeText(e, "One", false);
    PressKey(e, VK_RETURN);
    PressKey(e, VK_RETURN);
    TypeText(e, "Three", false);
    ClickControl(richForm(f).OKButton);
  });
  ASSERT_TRUE(edit(rich));
  EXPECT_EQ(rich->Lines()->Text(), "One\r\n\r\nThree\r\n");
  EXPECT_EQ(ReadRtf(elementRtf(rich)).PlainText("|"), "One||Three");
}

}  // namespace
