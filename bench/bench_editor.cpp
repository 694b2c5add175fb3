// The report editor on a report of 2,000 elements on 50 bands, its data module holding eight
// queries of twelve fields each: one mouse move of a drag of 100 selected elements (through the
// window system's event path), the release that moves them, an undo snapshot (the report, its
// element flags and its data module), and pasting 500 elements from clipboard text. Targets: move
// under 8 ms, snapshot under 30 ms, paste under 300 ms.
#include <algorithm>
#include <chrono>
#include <vector>
#include <cstdio>
#include <cstdlib>

#include "platform/core/sysutils.h"
#include "platform/data/dbtables.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"
#include "report/designer/compmover.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designreport.h"
#include "report/runtime/runtimedatamodule.h"
#include "report/designer/runtimeeditor.h"

namespace {

// The median of the runs' times (the machine is shared; a median is steadier than a mean).
template <class F> double Ms(int repeat, F f) {
  std::vector<double> runs;
  for (int i = 0; i < repeat; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

uint32_t fakeNow = 100000;

}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Application->Initialize();
  SetTickCountOverride([] { return fakeNow; });
  auto* form = new TForm(nullptr);
  form->AfterConstruction();
  form->SetName("BenchWindow");
  form->SetBounds(0, 0, 1200, 900);
  auto* report = new TDesignQuillReport(form);
  report->SetName("QuillReport");
  report->SetParent(form);
  auto* editor = new TRuntimeComponentEditor(form);
  editor->SetParentControl(report);
  auto* factory = new TQRDCtrlFactory(nullptr);
  // The first band holds the 100 elements dragged; the other 1,900 share the other 49 bands.
  std::vector<TQRBand*> bands;
  std::vector<TControl*> first;
  int made = 0;
  for (int b = 0; b < 50; ++b) {
    TQRBand* band = factory->AddBand(report, b == 0 ? rbTitle : rbDetail, b == 0 ? 300 : 60);
    bands.push_back(band);
    int n = b == 0 ? 100 : (1900 / 49 + (b <= 1900 % 49 ? 1 : 0));
    for (int e = 0; e < n; ++e, ++made) {
      TQRShape* s = factory->AddShape(band, 10 + (e % 20) * 30, 5 + (e / 20) * 25);
      s->SetBounds(s->Left(), s->Top(), 25, 20);
      if (b == 0) first.push_back(s);
    }
  }
  // The datasets a report reads, as a report file keeps them (closed: nothing here opens them).
  TRuntimeDatamodule* module = editor->GetDatamodule(0);
  for (int q = 0; q < 8; ++q) {
    auto* query = new TQuery(module);
    query->SetName("Query" + IntToStr(q + 1));
    query->SetDatabaseName("Quillmere");
    query->SQL()->SetText("SELECT i.Inv_No, i.Inv_Date, c.Cus_Name, c.Cus_Address, l.Line_Qty, l.Line_Price\n"
                          "FROM Invoice i JOIN Customer c ON c.Cus_Code = i.Cus_Code\n"
                          "JOIN Line l ON l.Inv_No = i.Inv_No WHERE i.Inv_No = :InvNo ORDER BY l.Line_No");
    for (int f = 0; f < 12; ++f) {
      TField* field = f % 2 ? static_cast<TField*>(new TFloatField(module)) : new TStringField(module);
      field->SetName(query->Name() + "Field" + IntToStr(f + 1));
      field->SetFieldName("Field" + IntToStr(f + 1));
      field->SetDisplayLabel("Column " + IntToStr(f + 1));
      field->SetDataSet(query);
    }
    module->AddParamPrompt(query, "InvNo");
  }
  form->Show();
  Screen->SetActiveForm(form);
  editor->SetActive(true);
  editor->SetUndoEnabled(true);
  for (TControl* c : first) editor->AddToSelection(c);
  std::printf("%d elements on %zu bands, %d selected; %d components in the data module\n", made, bands.size(),
              editor->GetSelectionCount(), module->ComponentCount());

  TRuntimeComponentMover* frame = editor->Mover();
  const int moves = 200;
  TPoint start = frame->ClientToScreen({40, 40});
  MouseAt(start, maDown, mbLeft, {}, 1000);
  fakeNow += 500;
  if (!frame->MouseIsDown()) std::printf("the press did not reach the frame\n");
  int step = 0;
  double move = Ms(moves, [&] {
    ++step;
    MouseAt({start.X + step % 37, start.Y + step % 23}, maMove);
    Application->ProcessMessages();  // the outline's repaint belongs to the move
  });
  if (frame->DragRect().Width == 0) std::printf("no outline was drawn\n");
  double release = Ms(1, [&] { MouseAt({start.X + 13, start.Y + 7}, maUp); });
  double snapshot = Ms(10, [&] { editor->SetModified(true); });

  // Clipboard text of 500 elements: the 100 selected, five times over.
  editor->CopyToClipboard();
  String once = Clipboard()->AsText();
  String text;
  for (int i = 0; i < 5; ++i) text += once;
  Clipboard()->SetAsText(text);
  editor->SelectControl(true, bands[1]);
  double paste = Ms(1, [&] { editor->PasteFromClipboard(); });
  int pasted = editor->GetSelectionCount();
  editor->SetUndoEnabled(false);
  editor->SelectControl(true, bands[2]);
  double pasteNoUndo = Ms(1, [&] { editor->PasteFromClipboard(); });

  std::printf("drag move   %7.3f ms per mouse move (target < 8)\n", move);
  std::printf("drag drop   %7.2f ms for moving 100 elements with its snapshot\n", release);
  std::printf("snapshot    %7.2f ms (target < 30)\n", snapshot);
  std::printf("paste       %7.2f ms for %d elements with its snapshot (target < 300); %.2f ms without undo\n", paste,
              pasted, pasteNoUndo);
  form->Free();
  factory->Free();
  return 0;
}
