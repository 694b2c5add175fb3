// Every published value and event of the owner-drawn controls survives a stored window: set to
// another value or handler, written, read back equal; and each control starts at the values it is documented to
// start with, so a default its class does not keep shows here.
#include <gtest/gtest.h>

#include <map>

#include "controls/calendar.h"
#include "controls/comboedit.h"
#include "controls/dateedit.h"
#include "controls/fadingcontrols.h"
#include "controls/gradientcontrols.h"
#include "controls/popupcalendar.h"
#include "controls/qxtimer.h"
#include "controls/rbdrawcore.h"
#include "controls/speedbutton.h"
#include "controls/spinbutton.h"
#include "controls/spinedit.h"
#include "platform/core/streaming.h"
#include "platform/forms/actions.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/menus.h"

namespace {

using TValues = std::map<String, String>;

// The window the probes live in: one published handler for each kind of event the controls
// publish, so every event can be bound in a stored window.
class TfrmProbe : public TForm {
  QM_CLASS(TfrmProbe, TForm)
public:
  explicit TfrmProbe(TComponent* owner) : TForm(owner) {}
  template <class... A> void Handle(A...) {}
};

template <class E> struct THandlerOf;
template <class... A> struct THandlerOf<TEvent<A...>> {
  static constexpr auto Fn = &TfrmProbe::Handle<A...>;
};

const std::vector<String>& HandlerNames() {
  static const std::vector<String> names = [] {
    std::vector<String> n;
    for (const TMethodInfo& m : TfrmProbe::StaticClass()->Methods) n.push_back(m.Name);
    return n;
  }();
  return names;
}

QM_DEFINE_CLASS(TfrmProbe) {
  d.Method("Notify", THandlerOf<TNotifyEvent>::Fn);
  d.Method("Mouse", THandlerOf<TMouseEvent>::Fn);
  d.Method("MouseMove", THandlerOf<TMouseMoveEvent>::Fn);
  d.Method("MouseWheel", THandlerOf<TMouseWheelEvent>::Fn);
  d.Method("MouseWheelUpDown", THandlerOf<TMouseWheelUpDownEvent>::Fn);
  d.Method("Key", THandlerOf<TKeyEvent>::Fn);
  d.Method("KeyPress", THandlerOf<TKeyPressEvent>::Fn);
  d.Method("DragOver", THandlerOf<TDragOverEvent>::Fn);
  d.Method("DragDrop", THandlerOf<TDragDropEvent>::Fn);
  d.Method("StartDrag", THandlerOf<TStartDragEvent>::Fn);
  d.Method("StartDock", THandlerOf<TStartDockEvent>::Fn);
  d.Method("DockDrop", THandlerOf<TDockDropEvent>::Fn);
  d.Method("DockOver", THandlerOf<TDockOverEvent>::Fn);
  d.Method("GetSiteInfo", THandlerOf<TGetSiteInfoEvent>::Fn);
  d.Method("UnDock", THandlerOf<TUnDockEvent>::Fn);
  d.Method("ContextPopup", THandlerOf<TContextPopupEvent>::Fn);
  d.Method("CanResize", THandlerOf<TCanResizeEvent>::Fn);
  d.Method("ConstrainedResize", THandlerOf<TConstrainedResizeEvent>::Fn);
  d.Method("DrawCell", THandlerOf<TDrawCellEvent>::Fn);
  d.Method("SelectCell", THandlerOf<TSelectCellEvent>::Fn);
  d.Method("SetEditText", THandlerOf<TSetEditEvent>::Fn);
  d.Method("GetEditText", THandlerOf<TGetEditEvent>::Fn);
  d.Method("UpDownClick", THandlerOf<TUDClickEvent>::Fn);
  d.Method("AcceptDate", THandlerOf<TExecDateDialog>::Fn);
  d.Method("CloseUp", THandlerOf<TCloseUpEvent>::Fn);
}
TClassRegistration probeReg{TfrmProbe::StaticClass()};

bool IsPlain(const TPropInfo* p) {
  switch (p->Kind) {
    case tkInteger: case tkInt64: case tkChar: case tkEnumeration: case tkSet: case tkFloat: case tkString:
      return true;
    default:
      return false;
  }
}

// A persistent sub-object whose values a stream writes under "Name.": not a component, a
// collection or a string list.
TPersistent* SubObject(TObject* o, const TPropInfo* p) {
  if (p->Kind != tkClass) return nullptr;
  TObject* v = GetObjectProp(o, p);
  if (!v || DynamicAs<TComponent>(v) || DynamicAs<TCollection>(v)) return nullptr;
  return DynamicAs<TPersistent>(v);
}

// Every published value of o by path: plain values as text, references by name, string lists
// by their text, sub-objects' values under their name.
void Collect(TObject* o, const String& prefix, TValues& out, int depth = 0) {
  for (const TPropInfo* p : o->ClassType()->PropList()) {
    String path = prefix + p->Name;
    if (IsPlain(p) || p->Kind == tkMethod) {
      out[path] = GetPropValue(o, p->Name);
    } else if (p->Kind == tkClass) {
      TObject* v = GetObjectProp(o, p);
      if (auto* c = DynamicAs<TComponent>(v)) out[path] = "->" + c->Name();
      else if (!v && p->PropClass() && p->PropClass()->IsComponent) out[path] = "->";
      else if (auto* list = DynamicAs<TStrings>(v)) out[path] = list->Text();
      else if (auto* sub = SubObject(o, p); sub && depth < 3) Collect(sub, path + ".", out, depth + 1);
    }
  }
}

TValues Values(TObject* o) {
  TValues v;
  Collect(o, "", v);
  return v;
}

// The other values tried, in turn, until one takes.
std::vector<String> Candidates(const TPropInfo* p, const String& now) {
  std::vector<String> c;
  switch (p->Kind) {
    case tkEnumeration:
      if (p->EnumType)
        for (const String& n : p->EnumType->Names) c.push_back(n);
      break;
    case tkSet:
      c.push_back("[]");
      if (p->EnumType)
        for (const String& n : p->EnumType->Names) c.push_back("[" + n + "]");
      break;
    case tkChar:
      c = {"x", "_", " "};
      break;
    case tkInteger: case tkInt64: {
      int64_t n = 0;
      if (TryStrToInt64(now, n)) c = {IntToStr(n + 1), IntToStr(n - 1), IntToStr(n + 7), "0", "1", "2", "3"};
      c.insert(c.end(), {"clRed", "$00123456", "crHandPoint", "mrOk", "3", "17", "33", "0"});
      break;
    }
    case tkFloat:
      c = {"2.5", "0", "1", "7", "46000"};
      break;
    case tkString:
      c = {"Probe", "05/12/2024", "", "X"};
      break;
    case tkMethod:
      c = HandlerNames();
      break;
    default:
      break;
  }
  return c;
}

// Sets path on o to another value than it has; false when no candidate takes.
bool SetOther(TObject* o, const String& path, String& set) {
  auto [holder, p] = ResolvePropPath(o, path);
  if (!p) return false;
  const String before = p->Kind == tkClass ? String() : GetPropValue(o, path);
  if (p->Kind == tkClass) {
    if (auto* list = DynamicAs<TStrings>(GetObjectProp(holder, p))) {
      list->SetText("Previous year\nPrevious month");
      set = "two lines";
      return true;
    }
    auto* c = DynamicAs<TComponent>(o);
    TComponent* root = c ? c->Owner() : nullptr;
    if (!root) return false;
    for (int i = 0; i < root->ComponentCount(); ++i) {
      TComponent* target = root->Components(i);
      if (target == o || !target->InheritsFrom(p->PropClass())) continue;
      SetObjectProp(holder, p, target);
      if (GetObjectProp(holder, p) == target) {
        set = target->Name();
        return true;
      }
    }
    return false;
  }
  for (const String& v : Candidates(p, before)) {
    try {
      SetPropValue(o, path, v);
    } catch (const Exception&) {
      continue;
    }
    if (GetPropValue(o, path) != before) {
      set = v;
      return true;
    }
  }
  return false;
}

// A class of the table: the values set before each probe and the paths it does not probe.
struct TControlCase {
  TClass cls;
  std::vector<std::pair<const char*, const char*>> setUp;
  std::vector<const char*> notProbed;
};

const std::vector<TControlCase>& ControlCases() {
  static const std::vector<TControlCase> cases = {
      // Colours of one's own survive only with the custom scheme: a scheme stored after the
      // colours writes its own over them, as a window the program stores relies on.
      {TXiPanel::StaticClass(), {{"ColorScheme", "csCustom"}}, {}},
      {TXiButton::StaticClass(), {{"ColorScheme", "csCustom"}}, {}},
      {TRbStyleManager::StaticClass(), {}, {}},
      {TRbCheckBox::StaticClass(), {}, {}},
      {TRbRadioButton::StaticClass(), {}, {}},
      {TQxTimer::StaticClass(), {}, {}},
      // Down needs a group.
      {TQxSpeedButton::StaticClass(), {{"GroupIndex", "1"}}, {}},
      {TEditButton::StaticClass(), {{"GroupIndex", "1"}}, {}},
      {TQxTimerSpeedButton::StaticClass(), {{"GroupIndex", "1"}}, {}},
      // The date is stored only when it is not today's.
      {TQxCalendar::StaticClass(), {{"UseCurrentDate", "False"}}, {}},
      {TLocCalendar::StaticClass(), {}, {}},
      {TQxSpinButton::StaticClass(), {}, {}},
      // An empty edit meaning today would show today once read; the mask follows the regional
      // format wherever the window is read and is never stored.
      {TDateEdit::StaticClass(), {{"Text", "05/12/2024"}}, {"EditMask"}},
      // Sizing itself, the edit takes the height of its font; sized by hand it keeps its own.
      {TQxSpinEdit::StaticClass(), {}, {"Height"}},
      {TQxSpinEdit::StaticClass(), {{"AutoSize", "False"}}, {}},
      {TQxUpDown::StaticClass(), {}, {}},
  };
  return cases;
}

// Today is Saturday 12 December 2026 and dates are day-first with "/".
struct PublishedValues : ::testing::Test {
  void SetUp() override {
    Application->Initialize();
    saved = FormatSettings();
    TFormatSettings fs = saved;
    fs.ShortDateFormat = "dd/MM/yyyy";
    fs.DateSeparator = "/";
    SetFormatSettings(fs);
    SetClockOverride([] { return EncodeDate(2026, 12, 12) + 0.5; });
  }
  void TearDown() override {
    SetClockOverride(nullptr);
    SetFormatSettings(saved);
  }
  // A window holding one control of the case named Probe1 and the components a reference may
  // name.
  static TCustomForm* Window(const TControlCase& c) {
    TCustomForm* f = NewProbeForm();
    f->SetName("frmProbe");
    f->SetBounds(0, 0, 400, 300);
    auto* panel = new TPanel(f);
    panel->SetName("Panel1");
    panel->SetParent(f);
    (new TPopupMenu(f))->SetName("Popup1");
    (new TAction(f))->SetName("Action1");
    (new TRbStyleManager(f))->SetName("StyleManager1");
    auto* probe = static_cast<TComponent*>(CreateInstance(c.cls, f));
    probe->SetName("Probe1");
    if (auto* control = DynamicAs<TControl>(probe)) control->SetParent(f);
    for (auto [path, value] : c.setUp) SetPropValue(probe, path, value);
    return f;
  }
  static TCustomForm* NewProbeForm() {
    auto* f = new TfrmProbe(nullptr);
    f->AfterConstruction();
    return f;
  }
  TFormatSettings saved;
};

// Each value in turn is set to another, the window written and read back: every value of the
// control reads back as it was written.
TEST_F(PublishedValues, EveryValueReadsBackAsWritten) {
  std::vector<String> faults, unchanged;
  for (const TControlCase& c : ControlCases()) {
    TValues paths;
    {
      TCustomForm* f = Window(c);
      Collect(f->FindComponent("Probe1"), "", paths);
      f->Free();
    }
    for (const auto& [path, initial] : paths) {
      if (path == "Name" || std::find(c.notProbed.begin(), c.notProbed.end(), path) != c.notProbed.end()) continue;
      TCustomForm* f = Window(c);
      TComponent* probe = f->FindComponent("Probe1");
      String set;
      if (!SetOther(probe, path, set)) {
        unchanged.push_back(c.cls->ClassName + "." + path);
        f->Free();
        continue;
      }
      TValues before = Values(probe);
      String text = ComponentToText(f);
      f->Free();
      TCustomForm* g = NewProbeForm();
      TextToComponent(text, g);
      TValues after = Values(g->FindComponent("Probe1"));
      g->Free();
      for (const auto& [k, v] : before)
        if (after[k] != v)
          faults.push_back(c.cls->ClassName + ": " + path + " := " + set + ", then " + k + " written " + v +
                           " reads back " + after[k]);
    }
  }
  for (const String& s : faults) ADD_FAILURE() << s;
  // Values no other value can be given in a window of their own (a tab order without siblings).
  for (const String& s : unchanged) std::cout << "no other value: " << s << "\n";
}

// The pictures a stored window keeps: every pixel reads back, also a custom glyph on a date edit.
TEST_F(PublishedValues, PicturesReadBackAsWritten) {
  auto picture = [](int w, int h) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b->Canvas()->SetPixels(x, y, RGB(x * 9 % 256, y * 13 % 256, (x + y) * 5 % 256));
    return b;
  };
  auto same = [](TBitmap* a, TBitmap* b) {
    if (a->Width() != b->Width() || a->Height() != b->Height()) return false;
    for (int y = 0; y < a->Height(); ++y)
      for (int x = 0; x < a->Width(); ++x)
        if (a->Canvas()->Pixels(x, y) != b->Canvas()->Pixels(x, y)) return false;
    return true;
  };
  struct Case {
    TClass cls;
    const char* path;
    int w, h;
  } cases[] = {
      {TQxSpeedButton::StaticClass(), "Glyph", 32, 16}, {TXiButton::StaticClass(), "Glyph", 16, 16},
      {TDateEdit::StaticClass(), "Glyph", 28, 12},      {TQxSpinButton::StaticClass(), "UpGlyph", 6, 6},
      {TQxSpinButton::StaticClass(), "DownGlyph", 7, 5},
  };
  for (const Case& c : cases) {
    TCustomForm* f = Window({c.cls, {}, {}});
    TComponent* probe = f->FindComponent("Probe1");
    auto [holder, p] = ResolvePropPath(probe, c.path);
    ASSERT_TRUE(p) << c.path;
    auto glyph = picture(c.w, c.h);
    SetObjectProp(holder, p, glyph.get());
    String text = ComponentToText(f);
    f->Free();
    TCustomForm* g = NewProbeForm();
    TextToComponent(text, g);
    TComponent* back = g->FindComponent("Probe1");

    auto [backHolder, backProp] = ResolvePropPath(back, c.path);
    auto* read = DynamicAs<TBitmap>(GetObjectProp(backHolder, backProp));
    EXPECT_TRUE(read && same(read, glyph.get())) << c.cls->ClassName << "." << c.path;
    if (auto* edit = DynamicAs<TDateEdit>(back)) EXPECT_EQ(edit->GlyphKind(), gkCustom);
    g->Free();
  }
}

// What a control starts with, as documented: the value a new control holds, and for a published
// default also the default its class declares (a stored window leaves a value at that default
// out), or that it declares none (always stored).
enum TStated { sNew, sDefault, sNoDefault };
struct TStatedValue {
  const char* path;
  const char* value;  // as text; "$..." and numbers compare as numbers
  TStated kind = sNew;
};

TEST_F(PublishedValues, ControlsStartWithTheirDocumentedValues) {
  const std::vector<TStatedValue> rbColours = {
      {"Colors.DefaultFrom", "$FFFFFF"}, {"Colors.DefaultTo", "$D1BEAF"},  {"Colors.OverFrom", "$FFFFFF"},
      {"Colors.OverTo", "$BE9476"},      {"Colors.ClickedFrom", "$C6CFD6"}, {"Colors.ClickedTo", "$EBF3F7"},
      {"Colors.HotTrack", "$FF0000"},    {"Colors.BorderColor", "$808080"}, {"Colors.TextShadow", "$FFFFFF"}};
  const std::vector<TStatedValue> rbBase = {
      {"Color", "clWindow", sNoDefault},  {"ParentColor", "True", sDefault}, {"TabStop", "True", sDefault},
      {"TextShadow", "True"},           {"ShowCaption", "True"},          {"DoubleBuffered", "True"},
      {"Height", "17"},                 {"Width", "130"},                 {"FadeSpeed", "fsMedium"},
      {"ShowFocusRect", "True"},        {"BorderLines", "[]", sDefault},  {"Spacing", "3"},
      {"CheckColor", "$008000"},        {"BorderLinesColor", "$808080"},  {"Checked", "False"}};
  auto join = [](std::vector<TStatedValue> a, const std::vector<TStatedValue>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::pair<TClass, std::vector<TStatedValue>>> table = {
      {TXiPanel::StaticClass(),
       {{"ColorFace", "$FFFFFF", sNoDefault}, {"ColorGrad", "$A4E1FF", sNoDefault},
        {"ColorLight", "$008FD5", sNoDefault}, {"ColorDark", "$00699B", sNoDefault},
        {"ColorScheme", "csDesert", sNoDefault}, {"FillDirection", "fdVertical", sNoDefault},
        {"BevelOuter", "bvRaised"}, {"BevelWidth", "1"}, {"Alignment", "taCenter"}}},
      {TXiButton::StaticClass(),
       {{"Width", "75"}, {"Height", "25"}, {"ColorScheme", "csNeoDesert", sNoDefault},
        {"ColorFace", "$C6ECFF", sNoDefault}, {"OverColorGrad", "$FFFFFF"}, {"DownColorGrad", "$FFFFFF"},
        {"DisabledColorGrad", "$FFFFFF"}, {"Ctl3D", "True", sNoDefault}, {"TransparentGlyph", "True", sNoDefault},
        {"Gradient", "True", sNoDefault}, {"Spacing", "4", sNoDefault}, {"HotTrack", "True", sNoDefault},
        {"Layout", "blGlyphLeft", sNoDefault}, {"TabStop", "True", sDefault}, {"Cancel", "False", sDefault},
        {"Default", "False", sDefault}, {"ModalResult", "0", sDefault}}},
      {TRbCheckBox::StaticClass(), join(join(rbBase, rbColours), {{"GradientBorder", "True"}})},
      {TRbRadioButton::StaticClass(), join(join(rbBase, rbColours), {{"RadioType", "rsMedium"}})},
      {TRbStyleManager::StaticClass(),
       join(rbColours, {{"SplitterColors.DefaultFrom", "clBtnFace"}, {"SplitterColors.DefaultTo", "clBtnFace"},
                        {"SplitterColors.OverFrom", "$FFFFFF"}, {"SplitterColors.OverTo", "$BE9476"}})},
      {TQxTimer::StaticClass(),
       {{"Enabled", "True"}, {"Interval", "1000"}, {"SyncEvent", "True"}, {"Threaded", "True"},
        {"ThreadPriority", "tpNormal"}}},
      {TQxSpeedButton::StaticClass(),
       {{"Width", "25"}, {"Height", "25"}, {"GroupIndex", "0"}, {"Style", "bsAutoDetect"}, {"Down", "False"},
        {"Flat", "False"}, {"AllowAllUp", "False"}, {"Layout", "blGlyphTop"}, {"Spacing", "1"}, {"Margin", "-1"},
        {"ModalResult", "0"}, {"Transparent", "False"}, {"MarkDropDown", "True"}, {"DropDownMenu", "->"},
        {"MenuPosition", "dmpBottom"}, {"GrayedInactive", "True"}, {"AllowTimer", "False"}, {"InitPause", "500"},
        {"RepeatInterval", "100"}, {"Alignment", "taCenter", sDefault}, {"NumGlyphs", "1", sDefault},
        {"ParentFont", "True", sDefault}, {"ParentShowHint", "False", sDefault}, {"ShowHint", "True", sDefault},
        {"WordWrap", "False", sDefault}}},
      {TEditButton::StaticClass(), {{"ParentShowHint", "True"}}},
      {TQxTimerSpeedButton::StaticClass(), {{"AllowTimer", "True", sDefault}, {"Style", "bsWin31", sDefault}}},
      {TQxCalendar::StaticClass(),
       {{"CalendarDate", "46368"}, {"ReadOnly", "False", sDefault}, {"StartOfWeek", "Mon", sDefault},
        {"UseCurrentDate", "True", sDefault}, {"WeekendColor", "clRed", sDefault}, {"Weekends", "[Sun]", sDefault},
        {"ColCount", "7"}, {"RowCount", "7"}, {"FixedCols", "0"}, {"FixedRows", "1"}, {"ScrollBars", "ssNone"}}},
      {TLocCalendar::StaticClass(),
       {{"Ctl3D", "False"}, {"BorderStyle", "bsNone"}, {"ParentColor", "True"}, {"UseCurrentDate", "False"},
        {"TabStop", "False"}, {"Options", "[goFixedHorzLine]"}}},
      {TQxSpinButton::StaticClass(), {{"Width", "20"}, {"Height", "20"}}},
      {TDateEdit::StaticClass(),
       {{"BlanksChar", " ", sDefault}, {"CalendarHints", ""}, {"CalendarStyle", "csPopup", sDefault},
        {"CheckOnExit", "False", sDefault}, {"DefaultToday", "False", sDefault}, {"DialogTitle", "Select a Date"},
        {"PopupColor", "clBtnFace", sDefault}, {"StartOfWeek", "Mon", sDefault}, {"Weekends", "[Sun]", sDefault},
        {"WeekendColor", "clRed", sDefault}, {"YearDigits", "dyDefault", sDefault}, {"ClickKey", "32808", sDefault},
        {"DirectInput", "True", sDefault}, {"ReadOnly", "False", sDefault}, {"AlwaysEnable", "False", sDefault},
        {"Alignment", "taLeftJustify", sDefault}, {"PopupAlign", "epaRight", sDefault}, {"GlyphKind", "gkDefault"},
        {"NumGlyphs", "2"}, {"ButtonWidth", "21"}, {"Height", "21"}, {"MaxLength", "10"}, {"Text", "  /  /    "}}},
      {TQxSpinEdit::StaticClass(),
       {{"Alignment", "taLeftJustify", sDefault}, {"ArrowKeys", "True", sDefault}, {"ButtonKind", "bkDiagonal", sDefault},
        {"Decimal", "2", sDefault}, {"EditorEnabled", "True", sDefault}, {"Increment", "1"}, {"MaxValue", "0"},
        {"MinValue", "0"}, {"ValueType", "vtInteger", sDefault}, {"Value", "0"}, {"Text", "0"}}},
      {TQxUpDown::StaticClass(), {{"Orientation", "udVertical"}, {"Min", "-1"}, {"Max", "1"}, {"Position", "0"}}},
  };
  for (const auto& [cls, rows] : table) {
    // Unparented: a control in a window takes its colour and font from there.
    TCustomForm* f = TCustomForm::CreateNew(nullptr);
    auto* probe = static_cast<TComponent*>(CreateInstance(cls, f));
    const TValues now = Values(probe);
    for (const TStatedValue& row : rows) {
      const String where = cls->ClassName + "." + row.path;
      auto it = now.find(row.path);
      if (it == now.end()) {
        ADD_FAILURE() << where << " is not published";
        continue;
      }
      int64_t expected = 0;
      auto [holder, p] = ResolvePropPath(probe, row.path);
      bool ordinal = p && p->GetOrd;
      if (ordinal && TryStrToInt64(row.value, expected)) EXPECT_EQ(GetOrdProp(holder, p), expected) << where;
      else EXPECT_EQ(it->second, row.value) << where;
      if (!ordinal) continue;
      if (row.kind == sDefault) {
        EXPECT_TRUE(p->Default && *p->Default == GetOrdProp(holder, p)) << where << ": the declared default differs";
      } else if (row.kind == sNoDefault) {
        EXPECT_FALSE(p->Default) << where << " declares a default";
      }
    }
    f->Free();
  }
}

}  // namespace
