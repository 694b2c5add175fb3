// The designer window on a report file of 2,000 elements on 50 bands: from creating the window to
// the report painted, and a zoom change repainted. Targets: open under 1 s, zoom under 150 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/core/sysutils.h"
#include "platform/forms/forms.h"
#include "bench/designerwindow.h"
#include "report/designer/ctrlfactory.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/designer/designerform.h"
#include "report/designer/designersettings.h"
#include "report/runtime/designreport.h"
#include "report/runtime/properties.h"
#include "report/designer/qrepdesigner.h"

namespace {

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}


}  // namespace

int main() {
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  Application->Initialize();
  char folderName[] = "/tmp/qmbenchXXXXXX";
  const String folder = String(mkdtemp(folderName)) + "/";
  SetDesignerSettingsFolders(folder, folder);
  const String file = folder + "Large.QR2";
  {
    // The file, written by a designer window of its own.
    TReportDesignerForm* w = OpenDesignerWindow("");
    TQRepDesigner* d = w->QRepDesigner1;
    TQRCtrlFactory* f = d->CtrlFactory();
    int made = 0;
    for (int b = 0; b < 50; ++b) {
      TQRBand* band = f->AddBand(w->QuillReport, b == 0 ? rbTitle : rbDetail, 60);
      for (int e = 0; e < 40; ++e, ++made) {
        TControl* c;
        if (e % 2) {
          c = f->AddLabel(band, 10 + (e % 20) * 36, 5 + (e / 20) * 25);
          SetStringProperty(c, "Caption", "Label " + IntToStr(int64_t(made)));
        } else {
          c = f->AddShape(band, 10 + (e % 20) * 36, 5 + (e / 20) * 25);
        }
        c->SetBounds(c->Left(), c->Top(), 32, 20);
      }
    }
    d->SaveReportFile(file);
    std::printf("%d elements on 50 bands\n", made);
    d->SetModified(false);
    w->Free();
  }

  std::vector<double> opens;
  for (int i = 0; i < 5; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    TReportDesignerForm* w = OpenDesignerWindow(file);
    opens.push_back(msSince(t0));
    w->Free();
  }
  std::sort(opens.begin(), opens.end());

  TReportDesignerForm* w = OpenDesignerWindow(file);
  int loaded = 0;
  for (int i = 0; i < w->ComponentCount(); ++i) loaded += w->Components(i)->InheritsFrom(TQRPrintable::StaticClass());
  std::printf("%d elements read back\n", loaded);
  std::vector<double> zooms;
  for (int i = 0; i < 10; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    w->QRepDesigner1->SetZoom(i % 2 ? 100 : 150);
    w->Repaint();
    Application->ProcessMessages();
    zooms.push_back(msSince(t0));
  }
  std::sort(zooms.begin(), zooms.end());
  w->Free();
  SetDesignerSettingsFolders("", "");
  std::filesystem::remove_all(folder);

  std::printf("open        %7.1f ms from a new window to the report painted (target < 1000)\n", opens[2]);
  std::printf("zoom        %7.1f ms for a zoom change repainted (target < 150)\n", zooms[5]);
  return 0;
}
