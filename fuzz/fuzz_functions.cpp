// Calls the function library with random arguments: the input is decoded into an expression of
// nested calls of the designer's extra functions and a few built-ins, with integers, floats,
// texts (names of real report elements and properties among them) and Booleans, evaluated on a
// window that holds a design report with its elements. Every call must end in a result; no
// exception, crash, hang or runaway allocation.
// fuzz-link: qm_forms
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "platform/core/registry.h"
#include "platform/forms/controls.h"
#include "platform/forms/forms.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/qrdloader.h"
#include "report/dialogs/qrdexpr.h"

namespace {

class Input {
public:
  Input(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  uint8_t Byte() { return i_ < n_ ? d_[i_++] : 0; }
  bool Done() const { return i_ >= n_; }

private:
  const uint8_t* d_;
  size_t n_;
  size_t i_ = 0;
};

const char* const kInts[] = {"0",         "1",          "-1",          "2",           "3",       "7",
                             "12",        "13",         "24",          "59",          "60",      "255",
                             "256",       "321",        "-191",        "65535",       "65536",   "2147483647",
                             "-2147483647", "(-2147483647 - 1)", "1000000000", "-1000000000", "4", "-5"};
const char* const kFloats[] = {"0.0", "1.5", "-2.5", "5.0", "0.5", "123456789.25", "99999999999999999999.0",
                               "-99999999999999999999.0", "(1.0 / 3.0)"};
const char* const kTexts[] = {
    "QRLabel1", "QRExpr1",   "Shape1",      "QRMemo1",      "DBText1",     "Child1",      "Group1",
    "Title",    "QuillReport", "Nothing",   "Caption",      "Lines",       "Color",       "Enabled",
    "Font",     "DataField", "BlockEdit",   "Expression",   "AutoSize",    "Transparent", "Tag",
    "Visible",  "Alignment", "WordWrap",    "PagePrints",   "Items",       "Strings",     "Shape",
    "31/01/2003", "01/01/2024 12:00:00", "23:59:30", "00:00:10", "%s", "%%", "%d", "100%% %s %s",
    "dd.mm.yyyy hh:nn", "dddd mmmm yyyy", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "Software\\Fuzz",
    "\\Software\\Fuzz", "Value", "Number", "fuzz.ini", "Section", "Key", "", " ", "\t a \t"};
const char* const kBuiltIns[] = {"STR", "COPY", "UPPER", "IF", "INT", "FORMATNUMERIC", "TYPEOF"};

String Arg(Input& in, int depth);

String Call(Input& in, int depth) {
  const auto& cat = DesignerFunctionCatalogue();
  const size_t names = cat.size() + std::size(kBuiltIns);
  size_t pick = (size_t(in.Byte()) << 8 | in.Byte()) % names;
  String text = pick < cat.size() ? cat[pick].Name : kBuiltIns[pick - cat.size()];
  int argc = in.Byte() % 7;
  if (argc == 0) return text;
  text += "(";
  for (int i = 0; i < argc; ++i) text += (i ? ", " : "") + Arg(in, depth + 1);
  return text + ")";
}

String Raw(Input& in) {
  // Any byte but the path separator (no file beyond the working folder is read) and NUL.
  String s = "'";
  for (int n = in.Byte() % 48; n > 0 && !in.Done(); --n) {
    char c = char(in.Byte());
    if (c == '\'') s += "''";
    else if (c == '/' || c == 0) s += '_';
    else s += c;
  }
  return s + "'";
}

String Arg(Input& in, int depth) {
  switch (in.Byte() % 8) {
    case 0: return kInts[in.Byte() % std::size(kInts)];
    case 1: return kFloats[in.Byte() % std::size(kFloats)];
    case 2: return String("'") + kTexts[in.Byte() % std::size(kTexts)] + "'";
    case 3: return Raw(in);
    case 4: return in.Byte() & 1 ? "TRUE" : "FALSE";
    case 5:
      if (depth < 4) return Call(in, depth);
      return "1";
    case 6:
      if (depth < 4) return Arg(in, depth + 1) + " + " + Arg(in, depth + 1);
      return "'x'";
    default: return in.Byte() & 1 ? "RED" : "RGBCOLOR(1, 2, 3)";
  }
}

// A window with a design report and one element of each kind the functions treat apart.
struct Window {
  Window() {
    form = new TForm(nullptr);
    form->AfterConstruction();
    form->SetName("FuzzWindow");
    report = new TDesignQuillReport(form);
    report->SetName("QuillReport");
    report->SetParent(form);
    report->ShowProgress = false;
    loader = new TQRDLoader(form);
    loader->SetName("Loader");
    loader->SetParentControl(report);
    auto* title = add<TQRDesignBand>("Title", report);
    title->SetBandType(rbTitle);
    add<TQRDesignLabel>("QRLabel1", title)->SetCaption("Hello");
    add<TQRDesignExpr>("QRExpr1", title)->SetExpression("COUNTER");
    add<TQRDesignShape>("Shape1", title);
    add<TQRDesignMemo>("QRMemo1", title);
    add<TQRDesignDBText>("DBText1", title);
    add<TQRDesignChildBand>("Child1", report);
    add<TQRDesignGroup>("Group1", report);
    loader->PropertyAddons()->SetBool(form->FindComponent("DBText1"), "BlockChange", true);
  }
  ~Window() { form->Free(); }
  template <class T> T* add(const char* name, TWinControl* parent) {
    auto* c = new T(form);
    c->SetName(name);
    c->SetParent(parent);
    return c;
  }
  TForm* form;
  TDesignQuillReport* report;
  TQRDLoader* loader;
};

void SetUpOnce() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  char dir[] = "/tmp/fuzz_functionsXXXXXX";
  if (mkdtemp(dir)) {
    String reg = String(dir) + "/registry.reg";
    setenv("QUILLMERE_REGISTRY", reg.c_str(), 1);
    if (chdir(dir) != 0) std::abort();
  }
  Application->Initialize();
  {
    TRegistry r;
    r.OpenKey("\\Software\\Fuzz", true);
    r.WriteString("Value", "text");
    r.WriteInteger("Number", 7);
  }
  SafeWriteFile("fuzz.ini", "[Section]\nKey=value\n");
}

int Answer = mrOk;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (SetUpOnce(), true);
  (void)ready;
  Input in(data, size);
  Answer = in.Byte() & 1 ? mrOk : mrNo;
  static THookRegistration boxes = AddDialogHook([](TDialogRequest& r) {
    if (r.Kind != dkMessage) return;
    r.Result = Answer;
    r.Answered = true;
  });
  String text = Call(in, 0);
  while (!in.Done() && text.size() < 4096) text += " + " + Call(in, 0);
  {
    Window window;
    TQREvaluator ev;
    ev.Prepare(text);
    ev.Value();
    ev.Value();
    ev.Reset();
    ev.Value();
    ev.Unprepare();
  }
  return 0;
}
