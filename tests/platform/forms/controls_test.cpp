#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/forms/clipbrd.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/dbctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/grids.h"
#include "platform/forms/mask.h"
#include "platform/forms/menus.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/testdriver.h"

namespace {

class ControlsTest : public ::testing::Test {
protected:
  void SetUp() override {
    form_ = static_cast<TForm*>(TCustomForm::CreateNew(nullptr));
    form_->SetClientWidth(400);
    form_->SetClientHeight(300);
  }
  void TearDown() override { form_->Free(); }
  template <class T>
  T* add(TWinControl* parent = nullptr) {
    auto* c = new T(form_);
    c->SetParent(parent ? parent : form_);
    return c;
  }
  TForm* form_ = nullptr;
};

// Children leave their parent from wherever they stand (looked for from the end, where an owner
// frees them): the others keep their order, in the child list and in the tab order.
TEST_F(ControlsTest, ChildrenLeaveFromAnyPlaceAndTheRestKeepTheirOrder) {
  auto* panel = add<TPanel>();
  std::vector<TEdit*> edits;
  for (int i = 0; i < 6; ++i) edits.push_back(add<TEdit>(panel));
  auto* label = add<TLabel>(panel);
  edits[5]->Free();
  edits[0]->Free();
  edits[3]->SetParent(form_);
  label->Free();
  std::vector<TControl*> want = {edits[1], edits[2], edits[4]};
  EXPECT_EQ(panel->ControlList(), want);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<TWinControl*>(want[size_t(i)])->TabOrder(), i);
}

TEST_F(ControlsTest, StringGridEditsInPlaceAndMovesWithKeys) {
  auto* g = add<TStringGrid>();
  g->SetBounds(0, 0, 330, 150);
  g->SetColCount(3);
  g->SetRowCount(4);
  g->SetOptions(g->Options() + goEditing + goTabs);
  std::vector<std::pair<int, int>> asked;
  g->OnSelectCell = [&](TObject*, int c, int r, bool& can) {
    asked.push_back({c, r});
    can = !(c == 2 && r == 3);  // one cell refuses
  };
  std::vector<String> edits;
  g->OnSetEditText = [&](TObject*, int, int, const String& v) { edits.push_back(v); };
  form_->Show();
  g->SetFocus();
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->Row(), 1);
  TypeText(g, "Hi");  // typing opens the editor with the typed text
  ASSERT_TRUE(g->EditorMode());
  EXPECT_EQ(g->Cells(1, 1), "Hi");
  EXPECT_EQ(edits.back(), "Hi");
  PressKey(g->InplaceEditor(), VK_TAB);  // commits and moves on, editor follows
  EXPECT_EQ(g->Col(), 2);
  PressKey(g->InplaceEditor(), VK_ESCAPE);
  EXPECT_FALSE(g->EditorMode());
  PressKey(g, VK_DOWN);
  PressKey(g, VK_DOWN);
  EXPECT_EQ(g->Row(), 2);  // (2,3) refused
  EXPECT_EQ(asked.back(), std::make_pair(2, 3));
  // Moving without the anchor widens the selection.
  g->FocusCell(1, 1, false);
  EXPECT_EQ(g->Selection(), (TGridRect{1, 1, 2, 2}));
  TRect r = g->CellRect(2, 2);
  EXPECT_EQ(r, Rect(65 + 65, 25 + 25, 65 + 65 + 64, 25 + 25 + 24));
  int c = -1, row = -1;
  g->MouseToCell(r.Left + 3, r.Top + 3, c, row);
  EXPECT_EQ(c, 2);
  EXPECT_EQ(row, 2);
  EXPECT_THROW(g->SetFixedRows(4), EInvalidOperation);
  // Rows that do not fit bring the vertical bar; it scrolls the rows, not the current cell.
  EXPECT_FALSE(g->VertScrollBarShown());
  g->SetRowCount(20);
  ASSERT_TRUE(g->VertScrollBarShown());
  EXPECT_FALSE(g->HorzScrollBarShown());
  g->ScrollBarMoved(true, 10);
  EXPECT_EQ(g->TopRow(), 10);
  EXPECT_EQ(g->Row(), 1);
  ScrollWheel(g, 3);  // the wheel moves the current row
  EXPECT_EQ(g->Row(), 4);
}

// The wheel moves a grid's row a notch at a time, unless a wheel handler takes the turn or the
// notch.
TEST_F(ControlsTest, GridWheelMovesTheRowUnlessAHandlerTakesIt) {
  auto* g = add<TStringGrid>();
  g->SetBounds(0, 0, 200, 150);
  g->SetRowCount(10);
  form_->Show();
  bool takeTurn = false, takeNotch = false;
  g->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) { handled = takeTurn; };
  g->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) { handled = takeNotch; };
  struct Case {
    bool turn, notch;
    int row;
  } cases[] = {{false, false, 3}, {true, false, 1}, {false, true, 1}};
  for (const Case& c : cases) {
    g->SetRow(1);
    takeTurn = c.turn;
    takeNotch = c.notch;
    ScrollWheel(g, 2);
    EXPECT_EQ(g->Row(), c.row) << c.turn << c.notch;
  }
}

TEST_F(ControlsTest, ListViewReportWithCheckBoxes) {
  auto* lv = add<TListView>();
  lv->SetViewStyle(vsReport);
  lv->SetCheckboxes(true);
  static_cast<TListColumn*>(lv->Columns()->Add())->Caption = "Name";
  static_cast<TListColumn*>(lv->Columns()->Add())->Caption = "E-mail";
  for (const char* n : {"Ann", "Bob"}) {
    TListItem* it = lv->Items()->Add();
    it->SetCaption(n);
    it->SubItems()->Add(String(n) + "@example.com");
  }
  lv->Items()->Item(1)->SetChecked(true);
  EXPECT_FALSE(lv->Items()->Item(0)->Checked());
  EXPECT_EQ(lv->Items()->Item(1)->SubItems()->Get(0), "Bob@example.com");
  lv->Items()->Item(0)->SetSelected(true);
  lv->Items()->Item(1)->SetSelected(true);
  EXPECT_EQ(lv->SelCount(), 1);  // single selection
  EXPECT_EQ(lv->Selected(), lv->Items()->Item(1));
  lv->Items()->Delete(0);
  EXPECT_EQ(lv->Items()->Count(), 1);
  EXPECT_EQ(lv->Items()->Item(0)->Index(), 0);
  // AutoSize columns share what the fixed ones leave, in proportion to their widths, and
  // follow the list's width.
  lv->Column(1)->AutoSize = true;
  auto* notes = static_cast<TListColumn*>(lv->Columns()->Add());
  notes->AutoSize = true;
  notes->Width = 150;
  lv->SetBounds(0, 0, 400, 150);
  int shared = lv->ShownColumnWidth(1) + lv->ShownColumnWidth(2);
  EXPECT_EQ(lv->ShownColumnWidth(0), 50);
  EXPECT_GT(shared, 400 - 50 - 10);
  EXPECT_NEAR(lv->ShownColumnWidth(2), 3 * lv->ShownColumnWidth(1), 3);
  lv->SetWidth(500);
  EXPECT_EQ(lv->ShownColumnWidth(1) + lv->ShownColumnWidth(2), shared + 100);
  lv->SetWidth(120);  // no room: never narrower than stored
  EXPECT_EQ(lv->ShownColumnWidth(2), 150);
}

TEST_F(ControlsTest, PageControlSwitchesPagesAndAsksFirst) {
  auto* pc = add<TPageControl>();
  auto* a = new TTabSheet(form_);
  a->SetPageControl(pc);
  a->SetCaption("General");
  auto* b = new TTabSheet(form_);
  b->SetPageControl(pc);
  EXPECT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->ActivePage(), a);
  EXPECT_TRUE(a->Visible());
  EXPECT_FALSE(b->Visible());
  bool allow = false;
  int changes = 0;
  pc->OnChanging = [&](TObject*, bool& ok) { ok = allow; };
  pc->OnChange = [&](TObject*) { ++changes; };
  pc->SelectNextPage(true);
  EXPECT_EQ(pc->ActivePage(), a);
  allow = true;
  pc->SelectNextPage(true);
  EXPECT_EQ(pc->ActivePage(), b);
  EXPECT_EQ(changes, 1);
  b->SetTabVisible(false);
  EXPECT_EQ(pc->ActivePage(), a);
  b->Free();
  EXPECT_EQ(pc->PageCount(), 1);
}

// Alt and a caption's underlined letter reach the controls of every container of the window,
// however deep; a hidden page's controls take none, and a letter nobody takes is never typed.
TEST_F(ControlsTest, AltShortcutsReachControlsAtAnyDepth) {
  auto* outer = add<TPanel>();
  auto* inner = add<TPanel>(outer);
  auto* pc = add<TPageControl>(inner);
  auto* shown = new TTabSheet(form_);
  shown->SetPageControl(pc);
  auto* hidden = new TTabSheet(form_);
  hidden->SetPageControl(pc);
  std::vector<String> clicks;
  auto button = [&](TWinControl* parent, const char* caption) {
    auto* b = add<TButton>(parent);
    b->SetCaption(caption);
    b->OnClick = [&clicks, b](TObject*) { clicks.push_back(b->Caption()); };
    return b;
  };
  button(inner, "&Save");
  button(shown, "Co&mpany");
  button(hidden, "&Hidden");
  auto* rate = add<TEdit>(inner);
  auto* name = add<TEdit>(shown);
  auto* label = add<TLabel>(shown);
  label->SetCaption("&Name");
  label->SetFocusControl(name);
  form_->Show();
  rate->SetFocus();
  TypeText(rate, "15.5");
  struct Case {
    uint16_t key;
    std::vector<String> clicked;
  } cases[] = {{'S', {"&Save"}}, {'M', {"Co&mpany"}}, {'H', {}}, {'Q', {}}};
  for (const Case& c : cases) {
    clicks.clear();
    PressKey(rate, c.key, TShiftState{ssAlt});
    EXPECT_EQ(clicks, c.clicked) << char(c.key);
    EXPECT_EQ(rate->Text(), "15.5") << char(c.key);
  }
  PressKey(rate, 'N', TShiftState{ssAlt});
  EXPECT_TRUE(name->Focused());
  EXPECT_EQ(name->Text(), "");
}

// A page, a scroll box, a picture and a group box fill their background in their colour from the
// start, as labels on them paint theirs, not in whatever the toolkit or a sibling draws behind.
TEST_F(ControlsTest, ContainersShowTheirColourFromTheStart) {
  auto* pc = add<TPageControl>();
  pc->SetBounds(0, 0, 200, 150);
  auto* sheet = new TTabSheet(form_);
  sheet->SetPageControl(pc);
  auto* box = add<TScrollBox>();
  box->SetBounds(210, 0, 150, 150);
  auto* image = add<TDBImage>();
  image->SetBounds(0, 160, 100, 100);
  // A group box in front of a red panel hides it.
  auto* behind = add<TPanel>();
  behind->SetBounds(210, 160, 150, 100);
  behind->SetColor(clRed);
  auto* group = add<TGroupBox>();
  group->SetBounds(210, 160, 150, 100);
  group->SetCaption("Actions");
  form_->Show();
  struct Case {
    const char* what;
    TWinControl* control;
  };
  // The style may shade a frame's inside a little.
  auto near = [](TColor a, TColor b) {
    const uint32_t x = ColorToRGB(a), y = ColorToRGB(b);
    for (int shift : {0, 8, 16})
      if (std::abs(int((x >> shift) & 0xFF) - int((y >> shift) & 0xFF)) > 8) return false;
    return true;
  };
  for (const Case& c :
       {Case{"page", sheet}, Case{"scroll box", box}, Case{"picture", image}, Case{"group box", group}}) {
    auto* label = c.control == image ? nullptr : add<TLabel>(c.control);
    if (label) {
      label->SetBounds(5, 5, 60, 15);
      label->SetCaption("Field:");
    }
    Application->ProcessMessages();
    // As the window shows it: painted from the form down.
    TBitmap shot;
    shot.SetSize(form_->ClientWidth(), form_->ClientHeight());
    form_->PaintTo(shot.Canvas(), 0, 0);
    const TPoint at = form_->ScreenToClient(c.control->ClientToScreen(TPoint{0, 0}));
    const TColor empty =
        shot.Canvas()->Pixels(at.X + c.control->ClientWidth() - 10, at.Y + c.control->ClientHeight() - 10);
    EXPECT_TRUE(near(empty, c.control->Color())) << c.what << ": " << ColorToRGB(empty);
    if (label) EXPECT_TRUE(near(shot.Canvas()->Pixels(at.X + 62, at.Y + 6), empty)) << c.what << ": the label";
  }
}

TEST_F(ControlsTest, UpDownClampsTypedTextAndSteps) {
  auto* e = add<TEdit>();
  auto* ud = add<TUpDown>();
  ud->SetMin(1);
  ud->SetMax(10);
  ud->SetAssociate(e);
  ud->SetPosition(4);
  EXPECT_EQ(e->Text(), "4");
  e->SetText("25");
  EXPECT_EQ(ud->Position(), 10);
  ud->ClickButton(btNext);
  EXPECT_EQ(e->Text(), "10");
  ud->ClickButton(btPrev);
  EXPECT_EQ(ud->Position(), 9);
  e->SetText("abc");
  EXPECT_EQ(ud->Position(), 9);
}

TEST_F(ControlsTest, RadioGroupAndRadioButtonsStayExclusive) {
  auto* rg = add<TRadioGroup>();
  rg->Items()->SetText("One\r\nTwo\r\nThree\r\n");
  int clicks = 0;
  rg->OnClick = [&](TObject*) { ++clicks; };
  form_->Show();
  PickItem(rg, "Two");
  EXPECT_EQ(rg->ItemIndex(), 1);
  EXPECT_EQ(clicks, 1);
  rg->SetItemIndex(2);
  EXPECT_FALSE(rg->Buttons(1)->Checked());
  auto* p = add<TPanel>();
  auto* r1 = add<TRadioButton>(p);
  auto* r2 = add<TRadioButton>(p);
  r1->SetChecked(true);
  ClickControl(r2);
  EXPECT_FALSE(r1->Checked());
  EXPECT_TRUE(r2->Checked());
}

TEST_F(ControlsTest, MenusRunShortcutsAndPopupChoices) {
  auto* menu = new TMainMenu(form_);
  auto* file = new TMenuItem(form_);
  file->SetCaption("&File");
  menu->Items()->Add(file);
  auto* save = new TMenuItem(form_);
  save->SetCaption("&Save");
  save->SetShortCut(TextToShortCut("Ctrl+S"));
  file->Add(save);
  int saves = 0;
  save->OnClick = [&](TObject*) { ++saves; };
  form_->SetMenu(menu);
  EXPECT_EQ(form_->ClientHeight(), 300);  // the menu does not eat the client area
  auto* e = add<TEdit>();
  form_->Show();
  e->SetFocus();
  PressKey(e, 'S', TShiftState{ssCtrl});
  EXPECT_EQ(saves, 1);
  save->SetEnabled(false);
  PressKey(e, 'S', TShiftState{ssCtrl});
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(ShortCutToText(ShortCut(VK_DOWN, TShiftState{ssAlt})), "Alt+Down");
  EXPECT_EQ(ShortCut(VK_DOWN, TShiftState{ssAlt}), 32808);

  auto* pm = new TPopupMenu(form_);
  auto* del = new TMenuItem(form_);
  del->SetName("mnuDelete");
  del->SetCaption("&Delete");
  pm->Items()->Add(del);
  int deletes = 0;
  del->OnClick = [&](TObject*) { ++deletes; };
  TUiScript ui;
  ui.AnswerPopup("Delete");
  pm->Popup(10, 10);
  EXPECT_EQ(deletes, 1);

  // A control forgets its popup menu when the menu goes first.
  auto* panel = new TPanel(form_);
  panel->SetParent(form_);
  panel->SetPopupMenu(pm);
  pm->Free();
  EXPECT_EQ(panel->PopupMenu(), nullptr);
  panel->Free();
}

TEST_F(ControlsTest, ClipboardTextAndRegisteredFormats) {
  Clipboard()->SetAsText("a@x.org;b@y.org");
  EXPECT_EQ(Clipboard()->AsText(), "a@x.org;b@y.org");
  EXPECT_TRUE(Clipboard()->HasFormat(CF_TEXT));
  uint16_t fmt = RegisterClipboardFormat("Quillmere Test Data");
  Clipboard()->SetFormatData(fmt, String("\x00\x01\x02", 3));
  EXPECT_TRUE(Clipboard()->HasFormat(fmt));
  EXPECT_EQ(Clipboard()->GetFormatData(fmt), String("\x00\x01\x02", 3));
  EXPECT_EQ(Clipboard()->AsText(), "a@x.org;b@y.org");  // other formats stay
  Clipboard()->SetAsText("");
  EXPECT_FALSE(Clipboard()->HasFormat(CF_TEXT));
  EXPECT_FALSE(Clipboard()->HasFormat(fmt));
}

TEST_F(ControlsTest, DialogsThroughTheScript) {
  TUiScript ui;
  ui.AnswerInput("42").CancelInput().AnswerFile("/tmp/out.CSV");
  String v = "1";
  EXPECT_TRUE(InputQuery("Number", "Invoice number:", v));
  EXPECT_EQ(v, "42");
  EXPECT_EQ(InputBox("Number", "Invoice number:", "7"), "7");
  auto sd = std::make_unique<TSaveDialog>(nullptr);
  sd->Filter = "Comma separated (*.csv)|*.csv|All files (*.*)|*.*";
  sd->DefaultExt = "csv";
  EXPECT_TRUE(sd->Execute());
  EXPECT_EQ(sd->FileName, "/tmp/out.CSV");
  EXPECT_TRUE(sd->MatchesFilter("OUT.CSV", 1));
  EXPECT_FALSE(sd->MatchesFilter("out.txt", 1));
  EXPECT_TRUE(sd->MatchesFilter("out.txt", 2));
  EXPECT_FALSE(sd->Execute());  // no answer left: cancelled
  EXPECT_EQ(ui.UnansweredCount(), 1);
  EXPECT_EQ(ParseFilter("Bitmaps|*.bmp;*.dib").at(0).second, "*.bmp;*.dib");
  // The picture dialog offers every registered picture format first.
  auto pd = std::make_unique<TOpenPictureDialog>(nullptr);
  EXPECT_TRUE(pd->MatchesFilter("Logo.BMP", 1));
  EXPECT_TRUE(pd->MatchesFilter("photo.JPG", 1));
  EXPECT_FALSE(pd->MatchesFilter("notes.txt", 1));
  // Font and colour dialogs take their answers from the script; unanswered they cancel.
  ui.AnswerColor(clRed).AnswerFont("Arial", 12);
  auto cd = std::make_unique<TColorDialog>(nullptr);
  EXPECT_TRUE(cd->Execute());
  EXPECT_EQ(cd->Color, clRed);
  auto fd = std::make_unique<TFontDialog>(nullptr);
  EXPECT_TRUE(fd->Execute());
  EXPECT_EQ(fd->Font()->Name(), "Arial");
  EXPECT_EQ(fd->Font()->Size(), 12);
  cd->Color = clBlue;
  EXPECT_FALSE(cd->Execute());
  EXPECT_EQ(cd->Color, clBlue);
}

TEST_F(ControlsTest, ListAndComboPickAsAUser) {
  auto* lb = add<TListBox>();
  lb->SetSorted(true);
  lb->Items()->Add("pear");
  lb->Items()->Add("apple");
  EXPECT_EQ(lb->Items()->Get(0), "apple");
  auto* cb = add<TComboBox>();
  cb->SetStyle(csDropDownList);
  cb->Items()->Add("A");
  cb->Items()->Add("B");
  // Sorted lists keep equal entries (two fields may carry the same label).
  auto* sorted = add<TComboBox>();
  sorted->SetSorted(true);
  sorted->Items()->Add("id");
  sorted->Items()->Add("ID");
  EXPECT_EQ(sorted->Items()->Count(), 2);
  std::vector<String> events;
  cb->OnClick = [&](TObject*) { events.push_back("click"); };
  cb->OnChange = [&](TObject*) { events.push_back("change " + cb->Text()); };
  form_->Show();
  PickItem(cb, "B");
  EXPECT_EQ(events, (std::vector<String>{"click", "change B"}));
  PickItem(lb, "pear");
  EXPECT_EQ(lb->ItemIndex(), 1);
  EXPECT_THROW(PickItem(lb, "plum"), EInvalidOperation);
  lb->Hide();
  EXPECT_THROW(PickItem(lb, "apple"), EInvalidOperation);  // a hidden list cannot be used
}

TEST_F(ControlsTest, OwnerDrawnComboDrawsItsEditPartAndListEntries) {
  auto* cb = add<TComboBox>();
  cb->SetStyle(csOwnerDrawFixed);
  cb->ItemHeight = 16;
  for (const char* s : {"a", "b", "c", "d"}) cb->Items()->Add(s);
  cb->SetBounds(0, 0, 120, 24);
  std::vector<String> calls;
  cb->OnDrawItem = [&](TWinControl*, int index, const TRect& r, TOwnerDrawState state) {
    calls.push_back(IntToStr(index) + (state.Contains(odComboBoxEdit) ? " edit" : "") +
                    (state.Contains(odSelected) ? " selected" : ""));
    // Drawn through the combo's canvas: the edit part in green, list entries in blue.
    cb->Canvas()->Brush()->SetColor(state.Contains(odComboBoxEdit) ? clLime : clBlue);
    cb->Canvas()->FillRect(r);
    if (!state.Contains(odComboBoxEdit)) {
      EXPECT_EQ(r.Bottom - r.Top, 16);
    }
  };
  form_->Show();
  cb->SetItemIndex(2);
  TBitmap shot;
  shot.SetSize(120, 24);
  cb->PaintTo(shot.Canvas(), 0, 0);
  EXPECT_EQ(calls, (std::vector<String>{"2 edit"}));
  EXPECT_EQ(shot.Canvas()->Pixels(20, 12), clLime);
  calls.clear();
  cb->SetItemIndex(-1);
  cb->PaintTo(shot.Canvas(), 0, 0);
  EXPECT_EQ(calls, (std::vector<String>{"-1 edit"}));
  // The list draws its entries the same way.
  cb->SetItemIndex(1);
  calls.clear();
  cb->SetDroppedDown(true);
  Application->ProcessMessages();
  cb->SetDroppedDown(false);
  auto drawn = [&](const char* call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
  EXPECT_TRUE(drawn("0"));
  EXPECT_TRUE(drawn("1 selected"));
  EXPECT_FALSE(drawn("1"));
}

// Text after a tab starts at the next tab stop, whatever comes before it; tab stops are dialog
// units, a quarter of the average character width.
TEST_F(ControlsTest, ListBoxTabStopsLineUpASecondColumn) {
  auto* lb = add<TListBox>();
  lb->SetBounds(0, 0, 400, 60);
  lb->Font()->SetName("Courier New");
  for (const char* s : {"\tW", "abcdefghijklmn\tW", "abcdefghijklmnopqrstuvwxyz0123\tW"}) lb->Items()->Add(s);
  form_->Show();
  // The rightmost dark column of an entry: the end of its W.
  auto lastInk = [&](int row) {
    TBitmap shot;
    shot.SetSize(400, 60);
    lb->PaintTo(shot.Canvas(), 0, 0);
    TRect r = lb->ItemRect(row);
    for (int x = 399; x >= 0; --x)
      for (int y = r.Top; y < r.Bottom; ++y)
        if (GetRValue(ColorToRGB(shot.Canvas()->Pixels(x, y))) < 100) return x;
    return -1;
  };
  lb->SetTabWidth(100);
  const int first = lastInk(0);
  EXPECT_GT(first, 100);
  EXPECT_EQ(lastInk(1), first) << "a short first column";
  EXPECT_GT(lastInk(2), first + 100) << "a first column past the stop moves to the next";
  lb->SetTabWidth(50);
  const int half = lastInk(0);
  EXPECT_LT(half, first);
  EXPECT_EQ(lastInk(1), first) << "fourteen characters pass the first stop of 12.5 and reach the second";
}

// A disabled check box or radio button on a button-face dialog still shows its caption, greyed.
TEST_F(ControlsTest, DisabledCaptionsStayReadableOnTheButtonFace) {
  form_->SetColor(clBtnFace);
  auto* check = add<TCheckBox>();
  auto* radio = add<TRadioButton>();
  int top = 0;
  for (TButtonControl* c : std::initializer_list<TButtonControl*>{check, radio}) {
    c->SetBounds(0, top, 170, 17);
    c->SetCaption("Not on last page");
    c->SetEnabled(false);
    top += 20;
  }
  form_->Show();
  for (TButtonControl* c : std::initializer_list<TButtonControl*>{check, radio}) {
    TBitmap shot;
    shot.SetSize(170, 17);
    c->PaintTo(shot.Canvas(), 0, 0);
    int darkest = 255;
    // Right of the box: the caption alone.
    for (int x = 24; x < 170; ++x)
      for (int y = 0; y < 17; ++y) darkest = std::min<int>(darkest, GetRValue(ColorToRGB(shot.Canvas()->Pixels(x, y))));
    EXPECT_LT(darkest, 160) << c->ClassName();
  }
}

TEST_F(ControlsTest, DragAndDropAsksTheTargetFirst) {
  auto* tree = add<TTreeView>();
  tree->DragMode = dmAutomatic;
  auto* panel = add<TPanel>();
  auto* memo = add<TMemo>();
  panel->OnDragOver = [&](TObject*, TObject* src, int, int, TDragState, bool& accept) { accept = src == tree; };
  std::vector<String> drops;
  panel->OnDragDrop = [&](TObject*, TObject* src, int x, int y) { drops.push_back(static_cast<TComponent*>(src)->ClassName() + " " + IntToStr(x)); };
  TControl* endedOn = memo;
  tree->OnEndDrag = [&](TObject*, TObject* target, int, int) { endedOn = static_cast<TControl*>(target); };
  form_->Show();
  DragControl(tree, panel, 12, 5);
  EXPECT_EQ(drops, std::vector<String>{"TTreeView 12"});
  EXPECT_EQ(endedOn, panel);
  DragControl(tree, memo, 1, 1);  // no OnDragOver: refused
  EXPECT_EQ(drops.size(), 1u);
  EXPECT_EQ(endedOn, nullptr);
  EXPECT_EQ(DragSourceControl(), nullptr);
}

// A drag starts with the source's OnStartDrag and shows its DragCursor over a target that
// accepts, crNoDrop elsewhere; a drag object the handler gives is what the targets are told.
TEST_F(ControlsTest, ADragStartsWithOnStartDragAndShowsTheDragCursor) {
  auto* list = add<TListBox>();
  list->DragCursor = crHandPoint;
  auto* panel = add<TPanel>();
  auto* memo = add<TMemo>();
  std::vector<String> log;
  panel->OnDragOver = [&](TObject*, TObject* src, int, int, TDragState state, bool& accept) {
    log.push_back(String(state == dsDragEnter ? "enter " : state == dsDragMove ? "move " : "leave ") +
                  (src == list ? "list" : "object"));
    accept = true;
  };
  panel->OnDragDrop = [&](TObject*, TObject* src, int, int) { log.push_back(src == list ? "drop list" : "drop object"); };
  TDragObject* give = nullptr;
  int starts = 0;
  list->OnStartDrag = [&](TObject* sender, TDragObject*& object) {
    EXPECT_EQ(sender, list);
    EXPECT_EQ(object, nullptr);
    ++starts;
    object = give;
  };
  form_->Show();
  list->BeginDrag(true);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(DragMoveTo(panel, Point(3, 3)));
  EXPECT_EQ(DragCursorShown(), crHandPoint);
  DragMoveTo(panel, Point(4, 3));
  EXPECT_FALSE(DragMoveTo(memo, Point(1, 1)));
  EXPECT_EQ(DragCursorShown(), crNoDrop);
  EndDragAt(panel, Point(5, 5));
  EXPECT_EQ(DragSourceControl(), nullptr);
  EXPECT_EQ(DragCursorShown(), crDefault);
  EXPECT_EQ(log, (std::vector<String>{"enter list", "move list", "leave list", "enter list", "drop list"}));

  struct TCardDrag : TDragObject {
    TCursor GetDragCursor(bool accepted, int, int) const override { return accepted ? crSizeAll : crNo; }
  } card;
  give = &card;
  log.clear();
  list->BeginDrag(true);
  DragMoveTo(panel, Point(3, 3));
  EXPECT_EQ(DragCursorShown(), crSizeAll);
  EndDragAt(panel, Point(3, 3));
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(log, (std::vector<String>{"enter object", "move object", "drop object"}));
}

class TDropDown : public TCustomControl {
public:
  explicit TDropDown(TComponent* owner) : TCustomControl(owner) {}
  int cancels = 0;
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_CANCELMODE) ++cancels;
    TCustomControl::Dispatch(m);
  }
};

TEST_F(ControlsTest, DropDownShowsWithoutTakingTheActivation) {
  int deactivations = 0;
  form_->OnDeactivate = [&](TObject*) { ++deactivations; };
  form_->Show();
  auto* drop = new TDropDown(form_);
  drop->SetBounds(0, 0, 120, 80);
  ShowPopupControl(drop, Point(30, 40));
  EXPECT_TRUE(PopupControlShowing(drop));
  EXPECT_EQ(Screen->ActiveForm(), form_);
  EXPECT_EQ(deactivations, 0);
  ClosePopupControl(drop);
  EXPECT_FALSE(PopupControlShowing(drop));
  EXPECT_EQ(drop->cancels, 1);
  auto* child = add<TPanel>();
  EXPECT_THROW(ShowPopupControl(child, Point(0, 0)), EInvalidOperation);
}

TEST_F(ControlsTest, ConstraintsLimitTheSizeFromEveryPath) {
  auto* panel = add<TPanel>();
  panel->SetBounds(0, 0, 100, 50);
  TSizeConstraints* c = panel->Constraints();
  c->SetMaxWidth(80);
  EXPECT_EQ(panel->Width(), 80) << "a new limit brings the present size within it";
  struct Case {
    int minW, maxW, minH, maxH, w, h, wantW, wantH;
  } cases[] = {
      {0, 0, 0, 0, 500, 1, 500, 1},      // no limits
      {10, 60, 5, 20, 100, 2, 60, 5},    // above the maximum, below the minimum
      {10, 60, 5, 20, 30, 15, 30, 15},   // within
      {70, 60, 0, 0, 30, 15, 70, 15},    // a minimum above the maximum raises the maximum
  };
  for (const Case& k : cases) {
    TSizeConstraints limits;
    limits.SetMaxWidth(k.maxW);
    limits.SetMinWidth(k.minW);
    limits.SetMaxHeight(k.maxH);
    limits.SetMinHeight(k.minH);
    panel->SetConstraints(&limits);
    panel->SetBounds(0, 0, k.w, k.h);
    EXPECT_EQ(panel->Width(), k.wantW) << k.minW << ".." << k.maxW;
    EXPECT_EQ(panel->Height(), k.wantH) << k.minH << ".." << k.maxH;
  }
  c->SetMinWidth(50);
  c->SetMaxWidth(20);
  EXPECT_EQ(c->MinWidth(), 20) << "a maximum below the minimum lowers the minimum";
  TSizeConstraints none;
  panel->SetConstraints(&none);
  // The handlers see each size asked for and may refuse it or move the limits.
  panel->OnCanResize = [](TObject*, int& w, int&, bool& resize) { resize = w != 7; };
  panel->OnConstrainedResize = [](TObject*, int&, int&, int&, int& maxH) { maxH = 9; };
  panel->SetBounds(0, 0, 7, 40);
  EXPECT_EQ(panel->Width(), 20);
  panel->SetBounds(0, 0, 15, 40);
  EXPECT_EQ(panel->Width(), 15);
  EXPECT_EQ(panel->Height(), 9);
}

// An edit holds the start of a text longer than its length; setting the same text again (a
// designer showing the selected label's caption of megabytes after each step) changes nothing
// and tells no one, in either letter case, and a text cut inside a character keeps it whole.
TEST_F(ControlsTest, EditSetToTheSameLongTextAgainChangesNothing) {
  auto* e = add<TEdit>();
  int changes = 0;
  e->OnChange = [&](TObject*) { ++changes; };
  String text;
  for (int i = 0; text.size() < 200000; ++i) text += "caption \xc3\xa9t\xc3\xa9 " + IntToStr(i) + " ";
  for (TEditCharCase charCase : {ecNormal, ecUpperCase}) {
    e->SetCharCase(charCase);
    e->SetText(text);
    const String shown = e->GetText();
    EXPECT_EQ(Utf8Length(shown), 32767);
    EXPECT_EQ(shown, charCase == ecNormal ? text.substr(0, shown.size()) : AnsiUpperCase(text.substr(0, shown.size())));
    changes = 0;
    e->SetText(text);
    EXPECT_EQ(changes, 0) << int(charCase);
  }
  e->SetCharCase(ecNormal);
  e->SetMaxLength(5);
  e->SetText("\xc3\xa9t\xc3\xa9 long");
  EXPECT_EQ(e->GetText(), "\xc3\xa9t\xc3\xa9 l");
}

TEST(EditMask, FormatsValuesAsTheMaskSays) {
  FormatSettings().DateSeparator = '.';
  struct Case {
    const char* mask;
    const char* value;
    const char* text;
  } cases[] = {
      {"!99/99/0000;1;_", "12.05.2024", "12.05.2024"},  // "/" is the date separator
      {"000-0000;0;_", "5551234", "5551234"},
      {"000-0000;1;_", "555-1234", "555-1234"},
      {">LL;0;_", "ab", "AB"},
      {"00\\/00;1;*", "12/34", "12/34"},
      {"(999) 000;0;_", "12", "12    "},
      {"0000;1;_", "12x4", "12 4"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMaskText(c.mask, c.value), c.text) << c.mask;
  FormatSettings().DateSeparator = '/';
}

TEST_F(ControlsTest, MaskEditTypesIntoInputPositionsAndValidates) {
  FormatSettings().DateSeparator = '.';
  auto* e = add<TMaskEdit>();
  e->SetEditMask("!90/90/0000;1;_");
  form_->Show();
  EXPECT_EQ(e->EditText(), "__.__.____");
  TypeText(e, "12a052024");  // the letter is refused, literals are skipped
  EXPECT_EQ(e->EditText(), "12.05.2024");
  EXPECT_EQ(e->Text(), "12.05.2024");
  e->SetSelStart(5);
  PressKey(e, VK_BACK);
  EXPECT_EQ(e->EditText(), "12.0_.2024");
  EXPECT_THROW(e->ValidateEdit(), EDBEditError);
  auto* other = add<TEdit>();
  TUiScript ui;
  e->SetFocus();
  other->SetFocus();  // leaving with a gap shows the error
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_EQ(form_->ActiveControl(), e);
  e->SetText("");
  EXPECT_EQ(e->EditText(), "__.__.____");
  FormatSettings().DateSeparator = '/';
}

TEST_F(ControlsTest, DateMaskTakesSeparatorsAsTyped) {
  FormatSettings().DateSeparator = '.';
  auto* e = add<TMaskEdit>();
  e->SetEditMask("!99/99/9999;1; ");
  form_->Show();
  struct Case {
    const char* typed;
    const char* text;
  } cases[] = {
      {"05122024", "05.12.2024"},
      {"05.12.2024", "05.12.2024"},  // the separator just passed is taken as it stands
      {"5.3.2024", "5 .3 .2024"},    // a separator moves on to the next field
      {"12.05.", "12.05.    "},
      {"1a2", "12.  .    "},        // refused: a letter where a digit goes
      {"3.32.2026", "3 .32.2026"},
  };
  for (const auto& c : cases) {
    TypeText(e, "");
    e->SetText("");
    e->SetSelStart(0);
    TypeText(e, c.typed, false);
    EXPECT_EQ(e->Text(), c.text) << c.typed;
  }
  FormatSettings().DateSeparator = '/';
}

}  // namespace
