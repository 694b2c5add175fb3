#pragma once
// Helpers for the printable controls' tests: the texts and records of the pages a run stored.

#include <string>
#include <vector>

#include "platform/graphics/metafile.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrprinter.h"
#include "tests/report/engine/run_support.h"

// The records of stored page n, one line each (see DumpMetafile).
inline std::vector<std::string> PageRecords(TQuillRep* r, int n) {
  std::unique_ptr<TMetafile> mf(r->QRPrinter->GetPage(n));
  std::vector<std::string> out;
  if (!mf) return out;
  String dump = DumpMetafile(*mf);
  size_t start = 0;
  for (size_t nl = dump.find('\n'); nl != String::npos; nl = dump.find('\n', start)) {
    out.push_back(dump.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

// The texts drawn on each stored page, in drawing order.
inline std::vector<std::vector<std::string>> PageTexts(TQuillRep* r) {
  std::vector<std::vector<std::string>> pages;
  for (int n = 1; n <= r->QRPrinter->PageCount(); ++n) {
    pages.emplace_back();
    for (const std::string& rec : PageRecords(r, n)) {
      if (rec.rfind("EMR_EXTTEXTOUTW", 0) != 0) continue;
      size_t q = rec.find('"');
      pages.back().push_back(rec.substr(q + 1, rec.size() - q - 2));
    }
  }
  return pages;
}

// All texts of a run in order, pages joined.
inline std::vector<std::string> AllTexts(TQuillRep* r) {
  std::vector<std::string> all;
  for (auto& p : PageTexts(r)) all.insert(all.end(), p.begin(), p.end());
  return all;
}

template <class C>
C* AddControl(TQRCustomBand* band, double left, double top, double width, double height, const String& name = "") {
  auto* c = new C(band->Owner());
  if (!name.empty()) c->SetName(name);
  c->SetParent(band);
  c->Size()->SetUnits(TQRUnit::Native);
  c->Size()->SetLeft(left);
  c->Size()->SetTop(top);
  c->Size()->SetWidth(width);
  c->Size()->SetHeight(height);
  return c;
}
