// The product import and the windows that list every product, on a full table: 10,000 products
// imported into a table of 10,000 (half of the lines update an existing code, half add one),
// then the price-update list and the product list opened on the result. The windows run as
// the user drives them (open dialog, chosen columns, Import), answered by the scripted hook.
// Targets: the import under 2 s, each window open under 0.5 s.
//
//   QT_QPA_PLATFORM=offscreen bench_import [products]
// On a shared machine pin it and repeat it, e.g. for i in 1 2 3 4 5; do QT_QPA_PLATFORM=offscreen
// taskset -c 3 build/bench/bench_import; done (valgrind --tool=callgrind counts its instructions).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/datamodule.h"
#include "app/frmimportprod.h"
#include "app/frmprodadmin.h"
#include "app/frmupdateprice.h"
#include "app/startup.h"
#include "platform/data/dbsetup.h"
#include "platform/data/dbtables.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/testdriver.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

String Code(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "P%06d", i);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  int n = argc > 1 ? std::atoi(argv[1]) : 10000;
  if (n < 2) n = 2;
  char tmpl[] = "/tmp/bench_import_XXXXXX";
  if (!mkdtemp(tmpl)) return 1;
  String dir = tmpl;
  String db = dir + "/quillmere.sqlite";
  String csv = dir + "/products.csv";

  SetupQuillmereDatabase(db);
  Session()->AddAlias("Quillmere", db);
  {
    TDatabase* d = Session()->OpenDatabase("Quillmere");
    d->StartTransaction();
    for (int i = 0; i < n; ++i)
      d->Execute("INSERT INTO Product VALUES ('" + Code(i) + "', 'Product " + IntToStr(i) + "', " +
                 IntToStr(10 + i % 90) + ".5)");
    d->Commit();
    Session()->CloseDatabase(d);
  }
  // Every second line updates a product already there; the others add one.
  {
    std::ofstream out(csv, std::ios::binary);
    out << "Code,Description,Price\r\n";
    for (int i = 0; i < n; ++i) {
      int code = i % 2 ? i : n + i;
      out << Code(code) << ",Imported item " << i << "," << (i % 500) << ".25\r\n";
    }
  }

  Application->Initialize();
  std::vector<TComponent*> objects = CreateApplicationObjects();
  TUiScript ui;

  double importSeconds = -1;
  ui.AnswerModal("frmImportProd", [&](TCustomForm&) {
    ui.AnswerFile(csv);
    ClickControl(frmImportProd->btnOpen);
    PickItem(frmImportProd->ComboBox1, "Code");
    PickItem(frmImportProd->ComboBox2, "Description");
    PickItem(frmImportProd->ComboBox3, "Price");
    auto t0 = Clock::now();
    ClickControl(frmImportProd->btnImport);
    importSeconds = Seconds(t0, Clock::now());
  });
  frmImportProd->ShowModal();
  int rows = int(DataModule1->tblProduct->RecordCount());

  // A window's opening: from the call until its handlers ran and it is painted.
  auto openTime = [&](const String& name, TCustomForm* form, const std::function<void()>& check) {
    Clock::time_point t0, ready;
    ui.AnswerModal(name, [&](TCustomForm& f) {
      f.Repaint();
      Application->ProcessMessages();
      ready = Clock::now();
      check();
      f.SetModalResult(mrCancel);
    });
    t0 = Clock::now();
    form->ShowModal();
    return Seconds(t0, ready);
  };
  int listed = 0;
  double priceList = openTime("frmUpdatePrice", frmUpdatePrice, [&] { listed = frmUpdatePrice->ListView1->Items()->Count(); });
  double priceListAgain =
      openTime("frmUpdatePrice", frmUpdatePrice, [&] { listed = frmUpdatePrice->ListView1->Items()->Count(); });
  double productList = openTime("frmProdAdmin", frmProdAdmin, [] {});

  std::printf("products in table before: %d, lines imported: %d, products after: %d, listed: %d\n", n, n, rows, listed);
  std::printf("import:                 %.3f s  (target < 2 s)\n", importSeconds);
  std::printf("price list open:        %.3f s  (target < 0.5 s)\n", priceList);
  std::printf("price list open again:  %.3f s\n", priceListAgain);
  std::printf("product list open:      %.3f s  (target < 0.5 s)\n", productList);
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) (*it)->Free();
  Session()->DeleteAlias("Quillmere");
  std::system(("rm -rf " + dir).c_str());
  bool ok = rows == n + n / 2 && importSeconds >= 0 && importSeconds < 2 && priceList < 0.5 && productList < 0.5;
  return ok ? 0 : 2;
}
