// Loads the input as a report file (header, data module, report and element flags, text or
// binary) into the print form the program previews with, then prepares the report against a
// small database under the alias "Quillmere". Any input ends in an error, a partial report or a
// run, never a crash, a hang (a query that gives no row is cancelled, as the user would) or an
// allocation the input's size does not justify; and no input changes a row, the schema or the
// journal mode of the database (checked after every input).
// fuzz-link: qm_forms qm_data
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/streaming.h"
#include "platform/data/dbtables.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/testdriver.h"
#include "report/runtime/qrdloader.h"
#include "report/engine/qrprinter.h"
#include "report/engine/qrprogress.h"

namespace {

std::unique_ptr<TQuery> query(const String& sql) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->SetDatabaseName("Quillmere");
  q->SQL()->SetText(sql);
  return q;
}

String scalar(const String& sql) {
  auto q = query(sql);
  q->Open();
  return q->Fields()[0]->AsString();
}

void exec(const String& sql) { query(sql)->ExecSQL(); }

struct Fixture {
  Fixture() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application->Initialize();
    char dir[] = "/tmp/qmfuzzXXXXXX";
    if (!mkdtemp(dir)) abort();
    String file = String(dir) + "/quillmere.sqlite";
    SafeWriteFile(file, "");
    Session()->AddAlias("Quillmere", file);
    exec("CREATE TABLE Invoice (Inv_Number INTEGER, Cus_Code INTEGER, Inv_Date DATE, Total FLOAT, Name VARCHAR(40))");
    exec("CREATE TABLE Customer (Cus_Code INTEGER, Cus_Name VARCHAR(40))");
    exec("INSERT INTO Invoice VALUES (10, 1, '2025-01-01', 12.5, 'A'), (11, 2, '2025-01-02', 7, 'B'),"
         " (12, 1, '2025-02-01', 99.99, 'C')");
    exec("INSERT INTO Customer VALUES (1, 'Anna'), (2, 'Bongani')");
    exec("PRAGMA journal_mode=WAL");
    Session()->Close();
    books = state();
    form = new TReportPrintForm(nullptr);
    form->AfterConstruction();
    // A run that would go on (a loop of a thousand million passes) is cancelled, and so is a
    // query that gives no row (as a user's Cancel would); the run and the watch on a long query
    // pump the timer's messages.
    stop = new TTimer(nullptr);
    stop->SetEnabled(false);
    stop->SetInterval(300);
    stop->OnTimer = [this](TObject*) {
      // A load in progress may have let the form's report go; the watch pumps timers meanwhile.
      if (form->QuillReport) form->QuillReport->Cancel();
      CancelRunningQuery();
    };
  }
  static String state() {
    return scalar("SELECT count(*) || '/' || total(Total) || '/' || total(Inv_Number) FROM Invoice") + "|" +
           scalar("SELECT count(*) FROM Customer") + "|" + scalar("SELECT count(*) FROM sqlite_master") + "|" +
           scalar("PRAGMA journal_mode") + "|" + scalar("PRAGMA user_version");
  }
  TReportPrintForm* form;
  TTimer* stop;
  String books;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture* f = new Fixture();
  TUiScript ui;  // answers every box and prompt a run may show
  TMemoryStream ms(std::string_view(reinterpret_cast<const char*>(data), size));
  TQRDLoader* loader = f->form->QRDLoader1;
  TDesignQuillReport* report = f->form->QuillReport;
  bool loaded = false;
  f->stop->SetEnabled(true);
  try {
    loader->LoadFromStream(&ms);
    loaded = true;
  } catch (const Exception&) {
  }
  if (loaded && report && loader->QReport() == report) {
    f->stop->SetEnabled(false);  // the run has its own time
    f->stop->SetEnabled(true);
    try {
      if (report->PrepareLabels()) report->Prepare();
    } catch (const Exception&) {
    }
  }
  f->stop->SetEnabled(false);
  if (loaded && report && loader->QReport() == report) {
    try {
      report->RemoveLabelHelpers();
    } catch (const Exception&) {
    }
    delete report->QRPrinter;
    report->QRPrinter = nullptr;
  }
  // Nothing of one input may reach the next: the elements, the modules and pending references go.
  try {
    loader->Clear();
  } catch (const Exception&) {
  }
  loader->PropertyAddons()->ClearAddons();
  RemoveFixupReferences(nullptr, String());
  ClearSkippedPropertiesLog();
  Session()->Close();
  // The books are as they were, whatever the file said.
  String now = Fixture::state();
  if (now != f->books) {
    fprintf(stderr, "the database changed: %s -> %s\n", f->books.c_str(), now.c_str());
    abort();
  }
  return 0;
}
