// The invoice-like report page the page-store and preview benchmarks record.
#pragma once

#include <memory>

#include "platform/core/sysutils.h"
#include "platform/graphics/metafile.h"

// An invoice-like page at 96 pixels per inch: a letterhead, an address block, a framed table of
// item lines with amounts, totals and a footer.
inline std::unique_ptr<TMetafile> RecordInvoicePage(int n, int pages) {
  auto mf = std::make_unique<TMetafile>();
  mf->SetMMWidth(21000);
  mf->SetMMHeight(29700);
  {
    TMetafileCanvas c(mf.get(), nullptr, "Quillmere", "Invoice");
    c.Font()->SetName("Arial");
    c.Font()->SetSize(16);
    c.Font()->SetStyle({fsBold});
    c.TextOut(40, 40, "INVOICE");
    c.Font()->SetSize(9);
    c.Font()->SetStyle({});
    const char* address[] = {"Harbour Supplies Ltd", "14 Quay Street", "Port Elm", "VAT no. 0123 4567 89"};
    for (int i = 0; i < 4; ++i) c.TextOut(500, 40 + 16 * i, address[i]);
    c.TextOut(40, 120, "Customer no. " + IntToStr(1000 + n % 97));
    c.TextOut(40, 136, "Invoice no. " + IntToStr(20000 + n));
    c.Pen()->SetColor(clBlack);
    c.Brush()->SetStyle(bsClear);
    c.Rectangle(38, 180, 756, 900);
    c.MoveTo(38, 200);
    c.LineTo(756, 200);
    c.TextOut(44, 184, "Qty");
    c.TextOut(100, 184, "Description");
    c.TextOut(560, 184, "Price");
    c.TextOut(660, 184, "Amount");
    for (int row = 0; row < 40; ++row) {
      int y = 206 + row * 17;
      int qty = 1 + (n + row) % 9;
      double price = 2.5 + ((n * 7 + row * 13) % 400) / 4.0;
      c.TextOut(44, y, IntToStr(qty));
      c.TextOut(100, y, "Article " + IntToStr(100 + (n * 3 + row) % 500) + " standard quality, boxed");
      c.TextOut(560, y, FormatFloat("0.00", price));
      c.TextOut(660, y, FormatFloat("#,##0.00", qty * price));
    }
    c.MoveTo(560, 910);
    c.LineTo(756, 910);
    c.Font()->SetStyle({fsBold});
    c.TextOut(560, 916, "Total");
    c.TextOut(660, 916, FormatFloat("#,##0.00", 1234.5 + n));
    c.Font()->SetStyle({});
    c.TextOut(40, 1080, "Page " + IntToStr(n) + " of " + IntToStr(pages));
  }
  return mf;
}
