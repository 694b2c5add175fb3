// The published names a stored window may set on the owner-drawn controls, and the platform's
// action link, size limits and docking settings behind them.
#include <gtest/gtest.h>

#include "controls/calendar.h"
#include "controls/dateedit.h"
#include "controls/drawutils.h"
#include "controls/fadingcontrols.h"
#include "controls/gradientcontrols.h"
#include "controls/popupcalendar.h"
#include "controls/speedbutton.h"
#include "controls/spinedit.h"
#include "platform/core/scopeguard.h"
#include "platform/core/streaming.h"
#include "platform/forms/actions.h"
#include "platform/forms/forms.h"
#include "platform/forms/imglist.h"
#include "platform/forms/testdriver.h"

namespace {

TEST(StoredProperties, EveryControlPublishesWhatAStoredWindowSets) {
  struct Case {
    TClass cls;
    std::vector<const char*> names;
  };
  const Case cases[] = {
      {TXiPanel::StaticClass(),
       {"Align",       "Alignment",   "Anchors",        "AutoSize",       "BevelInner",  "BevelOuter",
        "BevelWidth",  "BorderStyle", "Caption",        "Cursor",         "DockSite",    "DragKind",
        "DragMode",    "Enabled",     "Font",           "HelpContext",    "HelpKeyword", "HelpType",
        "Hint",        "Locked",      "ParentFont",     "ShowHint",       "PopupMenu",   "TabOrder",
        "TabStop",     "Tag",         "UseDockManager", "Visible",        "OnCanResize", "OnClick",
        "OnConstrainedResize", "OnContextPopup", "OnDblClick", "OnDockDrop", "OnDockOver", "OnDragDrop",
        "OnDragOver",  "OnEndDrag",   "OnEndDock",      "OnEnter",        "OnExit",      "OnGetSiteInfo",
        "OnMouseDown", "OnMouseMove", "OnMouseUp",      "OnResize",       "OnStartDock", "OnStartDrag",
        "OnUnDock"}},
      {TXiButton::StaticClass(),
       {"Action",     "Align",       "Anchors",    "BiDiMode",     "Cancel",      "Caption",  "Constraints",
        "Default",    "DragCursor",  "DragKind",   "DragMode",     "Enabled",     "Font",     "ModalResult",
        "ParentBiDiMode", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder", "TabStop",
        "Visible",    "OnClick",     "OnContextPopup", "OnDragDrop", "OnDragOver", "OnEndDock", "OnEndDrag",
        "OnEnter",    "OnExit",      "OnKeyDown",  "OnKeyPress",   "OnKeyUp",     "OnMouseDown", "OnMouseMove",
        "OnMouseUp",  "OnStartDock", "OnStartDrag"}},
      {TRbCheckBox::StaticClass(),
       {"Anchors",    "Action",      "BiDiMode",   "Constraints",  "DragKind",    "ParentBiDiMode", "OnEndDock",
        "OnStartDock", "Align",      "Color",      "DragCursor",   "DragMode",    "Enabled",  "Font",
        "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint",   "Visible",  "OnClick",
        "OnDragDrop", "OnDragOver",  "OnEndDrag",  "OnEnter",      "OnExit",      "OnKeyDown", "OnKeyPress",
        "OnKeyUp",    "OnMouseDown", "OnMouseMove", "OnMouseUp",   "OnStartDrag", "OnMouseEnter",
        "OnMouseLeave", "TabOrder",  "TabStop",    "TextShadow",   "ShowCaption", "RbStyleManager"}},
      {TQxSpeedButton::StaticClass(),
       {"Action",     "Anchors",     "BiDiMode",   "Constraints",  "DragKind",    "ParentBiDiMode", "Alignment",
        "AllowAllUp", "AllowTimer",  "GroupIndex", "Down",         "DropDownMenu", "MenuPosition", "Caption",
        "DragCursor", "DragMode",    "Enabled",    "Flat",         "Font",        "Glyph",    "GrayedInactive",
        "InitPause",  "Layout",      "Margin",     "MarkDropDown", "ModalResult", "NumGlyphs", "ParentFont",
        "ParentShowHint", "RepeatInterval", "ShowHint", "Spacing", "Style",       "Transparent", "WordWrap",
        "Visible",    "OnMouseEnter", "OnMouseLeave", "OnClick",   "OnDblClick",  "OnDragDrop", "OnDragOver",
        "OnEndDrag",  "OnMouseDown", "OnMouseMove", "OnMouseUp",   "OnStartDrag", "OnEndDock", "OnStartDock"}},
      {TDateEdit::StaticClass(),
       {"AutoSelect",  "ButtonHint",   "ButtonWidth",  "ClickKey",     "DirectInput", "Glyph",       "GlyphKind",
        "NumGlyphs",   "PopupAlign",   "ReadOnly",     "OnButtonClick", "BlanksChar", "CalendarHints", "CalendarStyle",
        "CheckOnExit", "DefaultToday", "DialogTitle",  "PopupColor",   "StartOfWeek", "Weekends",    "WeekendColor",
        "YearDigits",  "OnAcceptDate", "MaxLength",    "Text",         "Color",       "Ctl3D",       "Font",
        "Enabled",     "ParentFont",   "ShowHint",     "TabOrder",     "TabStop",     "Visible",     "DragMode",
        "OnChange",    "OnEnter",      "OnExit",       "OnKeyDown",    "OnKeyPress",  "OnKeyUp",     "OnDragDrop"}},
      {TQxCalendar::StaticClass(),
       {"CalendarDate", "Day", "Month", "Year", "ReadOnly", "StartOfWeek", "UseCurrentDate", "WeekendColor",
        "Weekends", "OnChange"}},
      {TQxSpinButton::StaticClass(),
       {"UpGlyph",     "DownGlyph",  "FocusControl", "OnTopClick", "OnBottomClick", "Enabled",   "Visible",
        "ShowHint",    "ParentShowHint", "Anchors",  "Constraints", "DragCursor",  "DragKind",    "DragMode",
        "OnDragDrop",  "OnDragOver", "OnEndDrag",    "OnStartDrag"}},
      {TQxTimerSpeedButton::StaticClass(), {"AllowTimer", "Style"}},
      {TQxSpinEdit::StaticClass(),
       {"Alignment",   "ArrowKeys",  "ButtonKind",   "Decimal",    "EditorEnabled", "Increment", "MaxValue",
        "MinValue",    "ValueType",  "Value",        "OnTopClick", "OnBottomClick", "AutoSelect", "AutoSize",
        "BorderStyle", "Color",      "Ctl3D",        "Font",       "MaxLength",     "ReadOnly",  "OnEnter",
        "OnExit",      "DragCursor", "DragMode",     "OnDragDrop", "OnDragOver",    "OnEndDrag", "OnStartDrag",
        "OnMouseWheel", "OnMouseWheelDown", "OnMouseWheelUp", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnChange"}},
      {TQxUpDown::StaticClass(), {"OnClick"}},
  };
  for (const Case& c : cases)
    for (const char* name : c.names) EXPECT_NE(GetPropInfo(c.cls, name), nullptr) << c.cls->ClassName << "." << name;
}

class TfrmStored : public TForm {
  QM_CLASS(TfrmStored, TForm)
public:
  explicit TfrmStored(TComponent* owner) : TForm(owner) {}
  std::vector<String> log;
  void Action1Execute(TObject*) { log.push_back("action"); }
  void PanelStartDock(TObject*, TDragDockObject*&) { log.push_back("start dock"); }
  void PanelEndDock(TObject*, TObject*, int, int) { log.push_back("end dock"); }
};
QM_DEFINE_CLASS(TfrmStored) {
  d.Method("Action1Execute", &TfrmStored::Action1Execute);
  d.Method("PanelStartDock", &TfrmStored::PanelStartDock);
  d.Method("PanelEndDock", &TfrmStored::PanelEndDock);
}
TClassRegistration storedReg{TfrmStored::StaticClass()};

const char* const kStoredWindow =
    "object frmStored: TfrmStored\n"
    "  object Panel1: TXiPanel\n"
    "    Width = 300\n"
    "    Height = 200\n"
    "    ColorScheme = csSilver\n"
    "    DockSite = True\n"
    "    DragKind = dkDock\n"
    "    UseDockManager = True\n"
    "    OnStartDock = PanelStartDock\n"
    "    OnEndDock = PanelEndDock\n"
    "    object Button1: TXiButton\n"
    "      Width = 100\n"
    "      Height = 25\n"
    "      Action = Action1\n"
    "      Constraints.MaxWidth = 80\n"
    "      Constraints.MinHeight = 30\n"
    "      OnStartDock = PanelStartDock\n"
    "      OnEndDock = PanelEndDock\n"
    "    end\n"
    "    object Check1: TRbCheckBox\n"
    "      Width = 20\n"
    "      Constraints.MinWidth = 40\n"
    "      DragKind = dkDock\n"
    "      Action = Action1\n"
    "    end\n"
    "    object Speed1: TQxSpeedButton\n"
    "      Action = Action1\n"
    "      Constraints.MaxHeight = 20\n"
    "      DragKind = dkDock\n"
    "      OnStartDock = PanelStartDock\n"
    "    end\n"
    "  end\n"
    "  object ActionList1: TActionList\n"
    "    object Action1: TAction\n"
    "      Caption = 'Post'\n"
    "      Hint = 'Posts the invoice'\n"
    "      OnExecute = Action1Execute\n"
    "    end\n"
    "  end\n"
    "end\n";

struct StoredWindow : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    form = new TfrmStored(nullptr);
    form->AfterConstruction();
    TextToComponent(kStoredWindow, form);
  }
  void TearDown() override { form->Free(); }
  template <class T> T* Find(const char* name) { return DynamicAs<T>(form->FindComponent(name)); }
  TfrmStored* form = nullptr;
};

TEST_F(StoredWindow, ReadsTheLinksLimitsAndDockingItSetsAndWritesThemBack) {
  EXPECT_TRUE(LastReadSkippedProperties().empty());
  auto* action = Find<TAction>("Action1");
  auto* panel = Find<TXiPanel>("Panel1");
  auto* button = Find<TXiButton>("Button1");
  auto* check = Find<TRbCheckBox>("Check1");
  auto* speed = Find<TQxSpeedButton>("Speed1");
  ASSERT_TRUE(action && panel && button && check && speed);
  EXPECT_EQ(action->ActionList(), Find<TActionList>("ActionList1"));
  EXPECT_TRUE(panel->DockSite);
  EXPECT_EQ(panel->DragKind, dkDock);
  EXPECT_TRUE(panel->OnStartDock.Assigned() && panel->OnEndDock.Assigned());
  for (TControl* c : std::vector<TControl*>{button, check, speed}) {
    EXPECT_EQ(c->Action(), action) << c->Name();
    EXPECT_EQ(c->Caption(), "Post") << c->Name();
    EXPECT_EQ(c->Hint, "Posts the invoice") << c->Name();
  }
  // Limits read after the size still bound it.
  EXPECT_EQ(button->Width(), 80);
  EXPECT_EQ(button->Height(), 30);
  EXPECT_EQ(check->Width(), 40);
  EXPECT_EQ(speed->Height(), 20);

  String written = ComponentToText(form);
  for (const char* line : {"Action = Action1", "Constraints.MaxWidth = 80", "Constraints.MinHeight = 30",
                           "DragKind = dkDock", "DockSite = True", "OnStartDock = PanelStartDock",
                           "OnEndDock = PanelEndDock", "object Action1: TAction"})
    EXPECT_NE(written.find(line), String::npos) << line;
  EXPECT_EQ(written.find("object Action1", written.find("object Action1") + 1), String::npos)
      << "an action in a list is written once, inside it";
  EXPECT_EQ(CheckLayoutText("written", written, true), std::vector<String>{});
}

TEST_F(StoredWindow, ALinkedControlFollowsItsActionAndClicksThroughIt) {
  auto* action = Find<TAction>("Action1");
  auto* button = Find<TXiButton>("Button1");
  auto* speed = Find<TQxSpeedButton>("Speed1");
  action->SetCaption("Re-post");
  action->SetEnabled(false);
  action->SetHint("Again");
  EXPECT_EQ(button->Caption(), "Re-post");
  EXPECT_FALSE(speed->Enabled());
  EXPECT_EQ(speed->Hint, "Again");
  action->SetEnabled(true);
  button->Click();
  speed->Click();
  EXPECT_EQ(form->log, (std::vector<String>{"action", "action"}));
  // A handler of the control's own goes first; the action stays linked.
  button->OnClick = [this](TObject*) { form->log.push_back("own"); };
  button->Click();
  EXPECT_EQ(form->log.back(), "own");
  // An unlinked control keeps what it had; a freed action leaves no link behind.
  speed->SetAction(nullptr);
  action->SetCaption("Void");
  EXPECT_EQ(speed->Caption(), "Re-post");
  action->Free();
  EXPECT_EQ(button->Action(), nullptr);
  form->log.clear();
  speed->Click();
  EXPECT_TRUE(form->log.empty());
}

}  // namespace

namespace {

// A fading check box or radio button whose stored window says nothing of its colour takes its
// parent's, as one storing ParentColor = True does; a colour of its own is kept.
TEST(StoredFadingControls, TakeTheParentsColourUnlessTheyStoreTheirOwn) {
  Application->Initialize();
  auto* form = new TfrmStored(nullptr);
  auto freeForm = ScopeExit([&] { form->Free(); });
  form->AfterConstruction();
  TextToComponent(
      "object frmStored: TfrmStored\n"
      "  object Panel1: TPanel\n"
      "    Color = clYellow\n"
      "    object Check1: TRbCheckBox\n"
      "    end\n"
      "    object Radio1: TRbRadioButton\n"
      "    end\n"
      "    object Radio2: TRbRadioButton\n"
      "      Color = clWindow\n"
      "    end\n"
      "  end\n"
      "end\n",
      form);
  auto check = [](TComponent* root) {
    for (const char* name : {"Check1", "Radio1"}) {
      auto* c = DynamicAs<TControl>(root->FindComponent(name));
      ASSERT_TRUE(c) << name;
      EXPECT_TRUE(c->ParentColor()) << name;
      EXPECT_EQ(c->Color(), clYellow) << name;
    }
    auto* own = DynamicAs<TControl>(root->FindComponent("Radio2"));
    EXPECT_FALSE(own->ParentColor());
    EXPECT_EQ(own->Color(), clWindow);
  };
  check(form);
  // Written and read again, each keeps what it had.
  const String written = ComponentToText(form);
  form->Free();
  form = new TfrmStored(nullptr);
  form->AfterConstruction();
  TextToComponent(written, form);
  check(form);
}

}  // namespace

namespace {

// Actions with pictures: a stored window's action list names its image list and each action its
// checked state and picture; a grouped speed button linked to one takes Checked as Down and,
// with no glyph of its own, the action's picture on magenta.
TEST(StoredActions, SpeedButtonsTakeCheckedAndThePictureOfTheirAction) {
  Application->Initialize();
  auto* form = new TfrmStored(nullptr);
  auto freeForm = ScopeExit([&] { form->Free(); });
  form->AfterConstruction();
  auto* images = new TImageList(form);
  images->SetName("ImageList1");
  images->SetWidth(8);
  images->SetHeight(6);
  for (TColor c : {clRed, clBlue}) {
    TBitmap b;
    b.SetSize(8, 6);
    b.Canvas()->Brush()->SetColor(clWhite);
    b.Canvas()->FillRect(Rect(0, 0, 8, 6));
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(Rect(2, 1, 6, 5));
    images->AddMasked(&b, clWhite);
  }
  TextToComponent(
      "object frmStored: TfrmStored\n"
      "  object Latched: TQxSpeedButton\n"
      "    GroupIndex = 1\n"
      "    AllowAllUp = True\n"
      "    Action = Checked\n"
      "  end\n"
      "  object StoredDown: TQxSpeedButton\n"
      "    GroupIndex = 2\n"
      "    AllowAllUp = True\n"
      "    Down = True\n"
      "    Action = Unchecked\n"
      "  end\n"
      "  object Ungrouped: TQxSpeedButton\n"
      "    Action = Checked\n"
      "  end\n"
      "  object NoPicture: TQxSpeedButton\n"
      "    Action = OutOfRange\n"
      "  end\n"
      "  object ActionList1: TActionList\n"
      "    Images = ImageList1\n"
      "    object Checked: TAction\n"
      "      Checked = True\n"
      "      ImageIndex = 1\n"
      "    end\n"
      "    object Unchecked: TAction\n"
      "      ImageIndex = 0\n"
      "    end\n"
      "    object OutOfRange: TAction\n"
      "      ImageIndex = 2\n"
      "    end\n"
      "  end\n"
      "end\n",
      form);
  EXPECT_TRUE(LastReadSkippedProperties().empty());
  auto button = [&](const char* name) { return DynamicAs<TQxSpeedButton>(form->FindComponent(name)); };
  auto* checked = DynamicAs<TAction>(form->FindComponent("Checked"));
  ASSERT_TRUE(checked && button("Latched") && button("StoredDown"));
  EXPECT_TRUE(button("Latched")->Down());
  EXPECT_TRUE(button("StoredDown")->Down()) << "read with the window, a button stored down stays down";
  EXPECT_FALSE(button("Ungrouped")->Down());
  // The picture: the list's size, the image on magenta, magenta transparent.
  TBitmap* glyph = button("Latched")->Glyph();
  EXPECT_EQ(glyph->Width(), 8);
  EXPECT_EQ(glyph->Height(), 6);
  EXPECT_EQ(ColorToRGB(glyph->Canvas()->Pixels(3, 2)), ColorToRGB(clBlue));
  EXPECT_EQ(ColorToRGB(glyph->Canvas()->Pixels(0, 0)), 0xFF00FF);
  EXPECT_EQ(glyph->TransparentColor() & 0xFFFFFF, 0xFF00FF);
  EXPECT_EQ(ColorToRGB(button("StoredDown")->Glyph()->Canvas()->Pixels(3, 2)), ColorToRGB(clRed));
  EXPECT_TRUE(button("NoPicture")->Glyph()->Empty());

  // Later changes of the action: Down follows Checked; a glyph once there stays.
  checked->SetChecked(false);
  EXPECT_FALSE(button("Latched")->Down());
  checked->SetChecked(true);
  EXPECT_TRUE(button("Latched")->Down());
  checked->SetImageIndex(0);
  EXPECT_EQ(ColorToRGB(button("Latched")->Glyph()->Canvas()->Pixels(3, 2)), ColorToRGB(clBlue));
  auto* unchecked = DynamicAs<TAction>(form->FindComponent("Unchecked"));
  unchecked->SetChecked(true);
  unchecked->SetChecked(false);
  EXPECT_FALSE(button("StoredDown")->Down());

  // The action's settings and the list's images are written back.
  const String written = ComponentToText(form);
  for (const char* line : {"Images = ImageList1", "Checked = True", "ImageIndex = 2"})
    EXPECT_NE(written.find(line), String::npos) << line;
}

}  // namespace

namespace {

class TfrmSpin : public TForm {
  QM_CLASS(TfrmSpin, TForm)
public:
  explicit TfrmSpin(TComponent* owner) : TForm(owner) {}
  std::vector<String> log;
  bool handleTurn = false, handleNotch = false;
  void SpinWheel(TObject*, TShiftState, int delta, TPoint, bool& handled) {
    log.push_back("turn " + IntToStr(delta));
    handled = handleTurn;
  }
  void SpinWheelDown(TObject*, TShiftState, TPoint, bool& handled) {
    log.push_back("down");
    handled = handleNotch;
  }
  void SpinWheelUp(TObject*, TShiftState, TPoint, bool& handled) {
    log.push_back("up");
    handled = handleNotch;
  }
};
QM_DEFINE_CLASS(TfrmSpin) {
  d.Method("SpinWheel", &TfrmSpin::SpinWheel);
  d.Method("SpinWheelDown", &TfrmSpin::SpinWheelDown);
  d.Method("SpinWheelUp", &TfrmSpin::SpinWheelUp);
}
TClassRegistration spinReg{TfrmSpin::StaticClass()};

// A spin edit stored with AutoSize off keeps its height; one left sizing itself takes the height
// its font asks for, with the window and at every change of the font. The wheel events a window
// names run as the wheel turns, and a handled turn stops what would follow.
TEST(StoredSpinEdit, SizesToItsFontAndRaisesTheWheelEvents) {
  Application->Initialize();
  auto* form = new TfrmSpin(nullptr);
  auto freeForm = ScopeExit([&] { form->Free(); });
  form->AfterConstruction();
  TextToComponent(
      "object frmSpin: TfrmSpin\n"
      "  object Fixed: TQxSpinEdit\n"
      "    Top = 10\n"
      "    Height = 30\n"
      "    AutoSize = False\n"
      "  end\n"
      "  object Sized: TQxSpinEdit\n"
      "    Top = 50\n"
      "    Height = 30\n"
      "    Ctl3D = False\n"
      "    OnMouseWheel = SpinWheel\n"
      "    OnMouseWheelDown = SpinWheelDown\n"
      "    OnMouseWheelUp = SpinWheelUp\n"
      "  end\n"
      "end\n",
      form);
  EXPECT_TRUE(LastReadSkippedProperties().empty());
  auto* fixed = DynamicAs<TQxSpinEdit>(form->FindComponent("Fixed"));
  auto* sized = DynamicAs<TQxSpinEdit>(form->FindComponent("Sized"));
  ASSERT_TRUE(fixed && sized);
  EXPECT_FALSE(fixed->AutoSize());
  EXPECT_EQ(fixed->Height(), 30);
  const int flat = sized->Height();
  EXPECT_EQ(flat, EditAutoHeight(sized->Font(), false));
  // The diagonal button stays square at the edit's height; with the 3-D look the edit is higher
  // and the button sits inside its frame.
  EXPECT_EQ(sized->Button()->Height(), flat);
  sized->SetCtl3D(true);
  EXPECT_EQ(sized->Height(), flat + 2);
  EXPECT_EQ(sized->Button()->Height(), flat + 2 - 3);
  sized->SetCtl3D(false);
  form->Font()->SetSize(20);
  EXPECT_EQ(sized->Height(), EditAutoHeight(sized->Font(), false));
  EXPECT_GT(sized->Height(), flat);
  EXPECT_EQ(fixed->Height(), 30);
  const String written = ComponentToText(form);
  EXPECT_NE(written.find("AutoSize = False"), String::npos);
  EXPECT_EQ(written.find("AutoSize = True"), String::npos);
  EXPECT_NE(written.find("OnMouseWheelDown = SpinWheelDown"), String::npos);

  form->Show();
  struct Case {
    bool handleTurn, handleNotch;
    std::vector<int> turns;  // in parts of a notch, down positive
    std::vector<String> log;
    bool handled;  // what the last turn reports
  } cases[] = {
      {false, false, {120}, {"turn -120", "down"}, false},
      {false, false, {-240}, {"turn 240", "up", "up"}, false},
      {true, false, {120}, {"turn -120"}, true},
      // A fine wheel: a notch is offered once its parts add up to one.
      {false, true, {40, 40, 40}, {"turn -40", "turn -40", "turn -40", "down"}, true},
  };
  for (const Case& c : cases) {
    form->log.clear();
    form->handleTurn = c.handleTurn;
    form->handleNotch = c.handleNotch;
    intptr_t handled = 0;
    for (int parts : c.turns)
      handled = sized->Perform(WM_MOUSEWHEEL, intptr_t(uint32_t(uint16_t(int16_t(-parts))) << 16), 0);
    EXPECT_EQ(form->log, c.log);
    EXPECT_EQ(handled != 0, c.handled);
  }
  // Through the toolkit, as a turn of the wheel over the edit.
  form->log.clear();
  form->handleTurn = form->handleNotch = false;
  ScrollWheel(sized, 1);
  EXPECT_EQ(form->log, (std::vector<String>{"turn -120", "down"}));
}

}  // namespace
