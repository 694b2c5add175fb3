#include "app/startup.h"

#include <algorithm>

#include "app/frmsplash.h"
#include "app/reportexport.h"
#include "platform/core/scopeguard.h"
#include "platform/data/session.h"
#include "platform/forms/forms.h"
#include "platform/forms/regional.h"
#include "report/dialogs/registerdialogs.h"
#include "report/engine/qrpage.h"

const std::vector<String>& ApplicationClassNames() {
  static const std::vector<String> names = {
      "TfrmMain",           "TDataModule1",       "TfrmAdmin",          "TfrmMainInvoice",  "TfrmInvoicing",
      "TfrmFinReports",     "TfrmCusAdmin",       "TfrmNewCustomer",    "TfrmProdAdmin",    "TfrmNewProd",
      "TfrmVAT",            "TfrmInvDetail",      "TfrmAdminCompany",   "TfrmNewInvoice",   "TfrmReportInv",
      "TfrmInvNumber",      "TfrmUnpaidInv",      "TfrmCancelledInv",   "TfrmDatePicker",   "TfrmReportRevenue",
      "TfrmCustomerPicker", "TfrmReportStatement", "TfrmMap",           "TfrmQuote",        "TfrmQuoteDetail",
      "TfrmReportQuote",    "TfrmNewQuote",       "TfrmUpdatePrice",    "TfrmMonthEndInv",  "TfrmCopyEmail",
      "TfrmImport",         "TfrmImportProd"};
  return names;
}

void ShowSplashUntilTimerFires() {
  auto* splash = static_cast<TfrmSplashscreen*>(CreateInstance(TfrmSplashscreen::StaticClass(), Application));
  auto freeSplash = ScopeExit([splash] { splash->Free(); });
  uint32_t start = GetTickCount();
  unsigned interval = splash->Timer1->Interval();
  splash->Show();
  splash->Update();
  // Waits in the event loop, so the splash paints and animates, until the tick count says the
  // whole interval has passed; the timer wakes the loop at least every 100 ms to look.
  for (;;) {
    uint32_t elapsed = GetTickCount() - start;
    if (elapsed >= interval || Application->Terminated()) break;
    splash->Timer1->SetInterval(std::min(interval - elapsed, 100u));
    splash->Timer1->SetEnabled(true);
    while (splash->Timer1->Enabled() && !Application->Terminated()) Application->HandleMessage();
  }
  splash->Hide();
}

std::vector<TComponent*> CreateApplicationObjects() {
  std::vector<TComponent*> created;
  for (const String& name : ApplicationClassNames()) {
    TClass cls = GetClass(name);
    if (!cls) continue;
    created.push_back(Application->CreateFormOf(cls));
  }
  return created;
}

void LoadRegionalSettings() {
  LoadUserFormatSettings();
  SetQRUSMeasurement(!FormatSettings().MetricSystem);
}

void DestroyApplicationObjects() {
  // The application owns what start-up made; it frees its components newest first.
  Application->DestroyComponents();
  for (;;) {
    const auto& roots = GlobalRoots();
    auto it = std::find_if(roots.rbegin(), roots.rend(), [](TComponent* c) { return !c->Owner(); });
    if (it == roots.rend()) break;
    (*it)->Free();
  }
  Application->SetMainForm(nullptr);
}

int RunQuillmere(int argc, char** argv) {
  if (argc > 0) SetProgramPath(argv[0]);
  try {
    Application->Initialize();
    RegisterDesignerDialogs();
    RegisterPreviewExports();
    LoadRegionalSettings();
    // An alias file that cannot be read stops the program here, naming the file, rather than
    // letting invoices go to a database the user did not choose.
    Session()->ReloadConfig();
    Application->SetTitle("Quillmere Creator");
    ShowSplashUntilTimerFires();
    CreateApplicationObjects();
  } catch (...) {
    // Start-up cannot go on without its windows and tables: show why and end.
    Application->HandleException();
    DestroyApplicationObjects();
    return 1;
  }
  Application->Run();
  DestroyApplicationObjects();
  return 0;
}
