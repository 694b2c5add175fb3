#include "app/reportforms.h"

#include "app/datamodule.h"
#include "report/engine/qrshapes.h"

QM_DEFINE_CLASS(TReportLayoutForm) { d.Field("QuillRep1", &TReportLayoutForm::QuillRep1); }
QM_DEFINE_CLASS(TfrmReportInv) {}
QM_DEFINE_CLASS(TfrmReportQuote) {}
QM_DEFINE_CLASS(TfrmReportStatement) {}
QM_DEFINE_CLASS(TfrmReportRevenue) {}
QM_DEFINE_CLASS(TfrmMonthEndInv) { d.Method("QRBand1AfterPrint", &TfrmMonthEndInv::QRBand1AfterPrint); }

namespace {

// Places the bands and controls of a layout in pixels at 96 per inch.
struct Layout {
  TForm* form;
  TQuillRep* report;
  TDataSet* data;
  int n = 0;

  TQRBand* band(TQRBandType type, int height, const String& name = "") {
    auto* b = new TQRBand(form);
    b->SetName(name.empty() ? "QRBand" + IntToStr(++n) : name);
    b->SetParent(report);
    b->SetBandType(type);
    b->Size()->SetUnits(TQRUnit::Pixels);
    b->Size()->SetHeight(height);
    return b;
  }
  template <class C> C* place(C* c, TQRCustomBand* b, int x, int y, int w, int h) {
    c->SetName(String(c->ClassName()).substr(1) + IntToStr(++n));
    c->SetParent(b);
    c->Size()->SetUnits(TQRUnit::Pixels);
    c->Size()->SetLeft(x);
    c->Size()->SetTop(y);
    c->Size()->SetWidth(w);
    c->Size()->SetHeight(h);
    return c;
  }
  template <class C> void look(C* c, int size, bool bold, TAlignment align) {
    c->SetAutoSize(false);
    c->SetAlignment(align);
    c->SetParentFont(false);
    c->Font()->SetName("Arial");
    c->Font()->SetHeight(-size);
    if (bold) c->Font()->SetStyle({fsBold});
  }
  TQRLabel* label(TQRCustomBand* b, int x, int y, int w, const String& text, bool bold = true, int size = 13,
                  TAlignment align = taLeftJustify) {
    auto* l = place(new TQRLabel(form), b, x, y, w, size + 4);
    look(l, size, bold, align);
    l->SetCaption(text);
    return l;
  }
  TQRDBText* field(TQRCustomBand* b, int x, int y, int w, TDataSet* ds, const String& name, int size = 13,
                   bool bold = false, TAlignment align = taLeftJustify) {
    auto* t = place(new TQRDBText(form), b, x, y, w, size + 4);
    look(t, size, bold, align);
    t->SetDataSet(ds);
    t->SetDataField(name);
    return t;
  }
  TQRExpr* expr(TQRCustomBand* b, int x, int y, int w, const String& e, bool bold = false) {
    auto* t = place(new TQRExpr(form), b, x, y, w, 17);
    look(t, 13, bold, taRightJustify);
    t->SetExpression(e);
    return t;
  }
  void logo(TQRCustomBand* b) {
    auto* i = place(new TQRDBImage(form), b, 0, 0, 65, 65);
    i->SetDataSet(DataModule1->tblCompany);
    i->SetDataField("Com_Logo");
    i->SetStretch(true);
  }
  void frame(TQRCustomBand* b, bool top, bool bottom, bool left, bool right) {
    b->Frame()->SetDrawTop(top);
    b->Frame()->SetDrawBottom(bottom);
    b->Frame()->SetDrawLeft(left);
    b->Frame()->SetDrawRight(right);
  }
  void company(TQRCustomBand* t, int width, bool addressLeft) {
    TTable* c = DataModule1->tblCompany;
    logo(t);
    field(t, 0, 0, width, c, "Com_Name", 27, true, taCenter);
    field(t, 0, 36, width, c, "Com_VAT_No", 11, false, taCenter);
    field(t, 0, 52, width, c, "Com_Reg_No", 11, false, taCenter);
    const char* addr[] = {"Address:", "City:", "Postal Code:"};
    const char* addrF[] = {"Com_Address1", "Com_Address2", "Com_Address3"};
    const char* tel[] = {"Tel:", "Fax:", "Cell:"};
    const char* telF[] = {"Com_Tel", "Com_Fax", "Com_Cell"};
    for (int i = 0; i < 3; ++i) {
      int y = 76 + 18 * i;
      label(t, 0, y, 90, addressLeft ? addr[i] : tel[i]);
      field(t, 95, y, 250, c, addressLeft ? addrF[i] : telF[i]);
      label(t, 430, y, 80, addressLeft ? tel[i] : addr[i]);
      field(t, 515, y, 180, c, addressLeft ? telF[i] : addrF[i]);
    }
    label(t, 0, 132, width, String(86, '_'), false, 13, taCenter);
  }
  void bank(TQRCustomBand* s, int y) {
    TTable* c = DataModule1->tblCompany;
    const char* caps[] = {"Bank Name:", "Branch Code:", "Account Number:"};
    const char* fields[] = {"Com_Bank_Name", "Com_Branch_Code", "Com_Bank_Account_No"};
    for (int i = 0; i < 3; ++i) {
      label(s, 4, y + 16 * i, 100, caps[i], true, 11);
      field(s, 106, y + 16 * i, 180, c, fields[i], 11);
    }
  }
  // Sub-total, the VAT rate from vatField with its amount, and the total, on the right.
  void vatTotals(TQRCustomBand* s, TDataSet* ds, const String& vatField) {
    label(s, 480, 8, 100, "Sub-Total");
    expr(s, 580, 8, 114, "SUM(Total)");
    label(s, 400, 32, 16, "@");
    field(s, 418, 32, 60, ds, vatField);
    label(s, 480, 32, 100, "VAT");
    expr(s, 580, 32, 114, "SUM(Total * (" + vatField + " / 100))  ");
    label(s, 480, 60, 100, "Total");
    expr(s, 580, 60, 114, "SUM(Total + (Total * (" + vatField + " / 100)))", true);
  }
  void footer(int width) {
    auto* f = band(rbPageFooter, 40);
    label(f, 0, 0, width, String(86, '_'), false, 13, taCenter);
    field(f, 0, 20, width, DataModule1->tblCompany, "Com_Members", 11, false, taCenter);
  }
  void columns(TQRCustomBand* b, int y, const std::vector<const char*>& caps, const std::vector<int>& xs,
               const std::vector<int>& ws) {
    for (size_t i = 0; i < caps.size(); ++i) label(b, xs[i], y, ws[i], caps[i], true, 13, i ? taCenter : taLeftJustify);
  }
};

Layout begin(TReportLayoutForm* f, const String& caption, TDataSet* data, bool metric) {
  f->SetCaption(caption);
  auto* r = new TQuillRep(f);
  r->SetName("QuillRep1");
  r->SetParent(f);
  f->QuillRep1 = r;
  r->Page()->SetPaperSize(TQRPaperSize::A4);
  r->Page()->SetOrientation(poPortrait);
  r->Page()->SetColumns(1);
  r->SetUnits(TQRUnit::Native);
  int margin = metric ? 100 : 127;
  r->Page()->SetTopMargin(margin);
  r->Page()->SetBottomMargin(margin);
  r->Page()->SetLeftMargin(margin);
  r->Page()->SetRightMargin(margin);
  r->SetUnits(metric ? TQRUnit::MM : TQRUnit::Inches);
  r->Options = {FirstPageHeader, LastPageFooter};
  r->SetPrintIfEmpty(true);
  r->Font()->SetName("Arial");
  r->Font()->SetHeight(-13);
  r->SetDataSet(data);
  return Layout{f, r, data};
}

const std::vector<int> kInvX = {4, 250, 320, 410, 480, 600}, kInvW = {240, 60, 80, 60, 110, 94};

}  // namespace

TReportLayoutForm::TReportLayoutForm(TComponent* owner) : TForm(owner) {}

TfrmReportInv::TfrmReportInv(TComponent* owner) : TReportLayoutForm(owner) {
  SetName("frmReportInv");
  TQuery* q = DataModule1->qryInvReport;
  Layout l = begin(this, "Print Invoice", q, false);
  auto* t = l.band(rbTitle, 321);
  l.company(t, 698, true);
  const char* lc[] = {"Customer Name:", "Address 1:", "Address 2:", "Address 3:", "VAT Number:"};
  const char* lf[] = {"Cus_Name", "Cus_Address1", "Cus_Address2", "Cus_Address3", "Cus_VAT_No"};
  const char* rc[] = {"Invoice Number:", "Order Number:", "Invoice Date:", "Contact Name:", "Contact Phone:"};
  const char* rf[] = {"Inv_Number", "Inv_Order_No", "Inv_Date", "Cus_Contact", "Cus_Phone"};
  for (int i = 0; i < 5; ++i) {
    l.label(t, 0, 170 + 22 * i, 115, lc[i]);
    l.field(t, 120, 170 + 22 * i, 260, q, lf[i]);
    l.label(t, 400, 170 + 22 * i, 120, rc[i]);
    l.field(t, 525, 170 + 22 * i, 170, q, rf[i]);
  }
  auto* h = l.band(rbColumnHeader, 40);
  l.frame(h, true, true, true, true);
  l.columns(h, 12, {"Product Description", "Units", "Unit Price", "Discount", "Discounted Price", "Total"}, kInvX, kInvW);
  auto* d = l.band(rbDetail, 19);
  l.frame(d, false, false, true, true);
  const char* df[] = {"Prod_Description", "Line_Units", "Line_Price", "Line_Discount", "Line_Discount_Price", "Total"};
  for (int i = 0; i < 6; ++i)
    l.field(d, kInvX[size_t(i)], 1, kInvW[size_t(i)], q, df[i], 13, false, i == 1 || i == 3 ? taCenter : taLeftJustify);
  auto* s = l.band(rbSummary, 96);
  l.frame(s, true, true, true, true);
  l.vatTotals(s, q, "Inv_VAT");
  l.bank(s, 8);
  l.footer(698);
}

TfrmReportQuote::TfrmReportQuote(TComponent* owner) : TReportLayoutForm(owner) {
  SetName("frmReportQuote");
  TQuery* q = DataModule1->qryQuoteReport;
  Layout l = begin(this, "Quote", q, false);
  auto* t = l.band(rbTitle, 321);
  l.company(t, 698, true);
  const char* lc[] = {"Customer Name:", "Address 1:", "Address 2:", "Address 3:", "VAT Number:"};
  const char* lf[] = {"Cus_Name", "Cus_Address1", "Cus_Address2", "Cus_Address3", "Cus_VAT_No"};
  const char* rc[] = {"Quote Number:", "Quote Date:", "Contact Name:", "Contact Phone:"};
  const char* rf[] = {"Quote_Number", "Quote_Date", "Cus_Contact", "Cus_Phone"};
  for (int i = 0; i < 5; ++i) {
    l.label(t, 0, 170 + 22 * i, 115, lc[i]);
    l.field(t, 120, 170 + 22 * i, 260, q, lf[i]);
    if (i < 4) {
      l.label(t, 400, 170 + 22 * i, 120, rc[i]);
      l.field(t, 525, 170 + 22 * i, 170, q, rf[i]);
    }
  }
  const std::vector<int> xs = {4, 350, 440, 580}, ws = {340, 80, 130, 114};
  auto* h = l.band(rbColumnHeader, 40);
  l.frame(h, true, true, true, true);
  l.columns(h, 12, {"Product Description", "Units", "Unit Price", "Total"}, xs, ws);
  auto* d = l.band(rbDetail, 19);
  l.frame(d, false, false, true, true);
  const char* df[] = {"Prod_Description", "QLine_Units", "QLine_Price", "Total"};
  for (int i = 0; i < 4; ++i) l.field(d, xs[size_t(i)], 1, ws[size_t(i)], q, df[i], 13, false, i == 1 ? taCenter : taLeftJustify);
  auto* s = l.band(rbSummary, 117);
  l.frame(s, true, true, true, true);
  l.vatTotals(s, q, "Quote_VAT");
  l.bank(s, 8);
  l.label(s, 4, 60, 130, "Terms and Conditions:", true, 11);
  l.field(s, 4, 76, 569, DataModule1->tblCompany, "Com_Quote_Terms", 11);
  l.footer(698);
}

TfrmReportStatement::TfrmReportStatement(TComponent* owner) : TReportLayoutForm(owner) {
  SetName("frmReportStatement");
  TDataModule1* dm = DataModule1;
  TQuery* q = dm->qryStatementDetail;
  Layout l = begin(this, "Statement Report", q, false);
  auto* t = l.band(rbTitle, 217);
  l.logo(t);
  l.field(t, 0, 0, 698, dm->tblCompany, "Com_Name", 24, true, taCenter);
  const char* lc[] = {"Customer Name:", "Address 1:", "Address 2:", "Address 3:"};
  const char* lf[] = {"Cus_Name", "Cus_Address1", "Cus_Address2", "Cus_Address3"};
  for (int i = 0; i < 4; ++i) {
    l.label(t, 0, 80 + 22 * i, 115, lc[i]);
    l.field(t, 120, 80 + 22 * i, 280, q, lf[i]);
  }
  l.label(t, 450, 80, 70, "Date:");
  l.label(t, 525, 80, 170, "QRLabel8", false);
  l.label(t, 450, 102, 70, "Contact:");
  l.field(t, 525, 102, 170, q, "Cus_Contact");
  l.label(t, 450, 124, 70, "Phone:");
  l.field(t, 525, 124, 170, q, "Cus_Phone");
  l.label(t, 0, 180, 698, "Statement", true, 19, taCenter);
  auto* h = l.band(rbColumnHeader, 24);
  const std::vector<int> xs = {4, 178, 352, 526}, ws = {170, 170, 170, 170};
  l.columns(h, 3, {"Invoice Number", "Invoice Date", "Invoice Days", "Total"}, xs, ws);
  auto* d = l.band(rbDetail, 32);
  const char* df[] = {"Inv_Number", "Inv_Date", "Inv_Days", "Total"};
  for (int i = 0; i < 4; ++i) l.field(d, xs[size_t(i)], 6, ws[size_t(i)], q, df[i]);
  auto* s = l.band(rbSummary, 88);
  const char* ac[] = {"120+ Days", "120 Days", "90 Days", "60 Days", "30 Days", "CURRENT"};
  TQuery* aq[] = {dm->qryStat120Plus, dm->qryStat120, dm->qryStat90, dm->qryStat60, dm->qryStat30, dm->qryStatCurrent};
  for (int i = 0; i < 6; ++i) {
    l.label(s, 4 + 115 * i, 6, 110, ac[i], true, 13, taRightJustify);
    l.field(s, 4 + 115 * i, 26, 110, aq[i], "Total", 13, false, taRightJustify);
  }
  l.label(s, 470, 58, 100, "Total");
  l.expr(s, 580, 58, 114, "SUM(Total)", true);
}

TfrmReportRevenue::TfrmReportRevenue(TComponent* owner) : TReportLayoutForm(owner) {
  SetName("frmReportRevenue");
  TQuery* q = DataModule1->qryReportRevenue;
  Layout l = begin(this, " Customer Revenue Report", q, false);
  auto* t = l.band(rbTitle, 121);
  l.logo(t);
  l.label(t, 0, 20, 698, "Customer Revenue Report", true, 24, taCenter);
  l.label(t, 0, 60, 698, "QRLabel2", false, 13, taCenter);
  auto* h = l.band(rbColumnHeader, 24);
  l.columns(h, 3, {"Invoice Number", "Customer Name", "Total"}, {4, 160, 580}, {150, 400, 114});
  auto* d = l.band(rbDetail, 18);
  l.field(d, 4, 0, 150, q, "Inv_Number");
  l.field(d, 160, 0, 400, q, "Cus_Name");
  l.field(d, 580, 0, 114, q, "Total", 13, false, taRightJustify);
  auto* s = l.band(rbSummary, 80);
  l.label(s, 460, 6, 110, "Sub-Total");
  l.expr(s, 580, 6, 114, "SUM(Total)");
  l.label(s, 460, 28, 110, "VAT");
  l.expr(s, 580, 28, 114, "SUM(Total * (Inv_VAT / 100))");
  l.label(s, 460, 50, 110, "Total");
  l.expr(s, 580, 50, 114, "SUM(Total + (Total * (Inv_VAT / 100)))", true);
}

TfrmMonthEndInv::TfrmMonthEndInv(TComponent* owner) : TReportLayoutForm(owner) {
  SetName("frmMonthEndInv");
  TQuery* q = DataModule1->qryAllUnpaidInv;
  Layout l = begin(this, "Month End Invoices", q, true);
  // The names below are kept as the layout has them; nothing resolves them, since it never runs.
  auto* g = new TQRGroup(this);
  g->SetName("QRGroup1");
  g->SetParent(QuillRep1);
  g->Size()->SetUnits(TQRUnit::Pixels);
  g->Size()->SetHeight(323);
  g->SetExpression("adoqListInv.Inv_Number");
  g->ForceNewPage = true;
  l.frame(g, false, true, false, false);
  l.company(g, 718, false);
  l.label(g, 0, 140, 718, String(86, '_'), false, 13, taCenter);
  const char* lc[] = {"Customer Name", "Customer Address", "Customer City", "VAT No."};
  const char* lf[] = {"Cus_Name", "Cus_Address1", "Cus_Address2", "Cus_VAT_No"};
  const char* rc[] = {"Invoice Date", "Invoice Number", "Contact"};
  const char* rf[] = {"Inv_Date", "Inv_Number", "Cus_Contact"};
  for (int i = 0; i < 4; ++i) {
    l.label(g, 0, 170 + 22 * i, 125, lc[i]);
    l.field(g, 130, 170 + 22 * i, 260, q, lf[i]);
    if (i < 3) {
      l.label(g, 420, 170 + 22 * i, 110, rc[i]);
      l.field(g, 535, 170 + 22 * i, 180, q, rf[i]);
    }
  }
  l.columns(g, 300, {"Product Description", "Units", "Unit Price", "Discount", "Discounted Price", "Total"}, kInvX, kInvW);
  auto* d = l.band(rbDetail, 22);
  const char* df[] = {"Prod_Description", "Line_Units", "Line_Price", "Line_Discount", "Line_Discount_Price", "Total"};
  for (int i = 0; i < 6; ++i) l.field(d, kInvX[size_t(i)], 2, kInvW[size_t(i)], q, df[i]);
  auto* f = l.band(rbGroupFooter, 90, "QRBand1");
  l.frame(f, true, true, true, true);
  f->SetLinkBand(d);
  g->SetFooterBand(f);
  l.label(f, 480, 8, 100, "Sub-Total");
  QRExpr1 = l.expr(f, 580, 8, 134, "FORMATNUMERIC('#0,00.00',SUM(qryUnpaidInv.Total))");
  auto* vat = l.field(f, 400, 32, 78, q, "Inv_VAT");
  vat->SetMask("@ #0.00 %");
  l.label(f, 480, 32, 100, "VAT");
  QRExpr2 = l.expr(f, 580, 32, 134,
                   "FORMATNUMERIC('#0,00.00',SUM(qryUnpaidInv.Total * (qryUnpaidInv.Inv_VAT/100)))");
  l.label(f, 480, 60, 100, "Total");
  QRExpr3 = l.expr(f, 580, 60, 134,
                   "FORMATNUMERIC('#0,00.00',SUM(qryUnpaidInv.Total + qryUnpaidInv.Total* (qryUnpaidInv.Inv_VAT/100)))",
                   true);
  for (auto [e, name] : {std::pair{QRExpr1, "QRExpr1"}, std::pair{QRExpr2, "QRExpr2"}, std::pair{QRExpr3, "QRExpr3"}}) {
    e->SetName(name);
    e->SetMaster(QuillRep1);
    e->SetMask("R#.00");
  }
  f->AfterPrint = [this](TQRCustomBand* b, bool printed) { QRBand1AfterPrint(b, printed); };
  l.bank(f, 8);
  auto* pf = l.band(rbPageFooter, 40);
  l.field(pf, 0, 12, 718, DataModule1->tblCompany, "Com_Members", 11, false, taCenter);
}

void TfrmMonthEndInv::QRBand1AfterPrint(TQRCustomBand*, bool) {
  QRExpr1->Reset();
  QRExpr2->Reset();
  QRExpr3->Reset();
}

static TClassRegistration reportFormClasses{TfrmReportInv::StaticClass(), TfrmReportQuote::StaticClass(),
                                            TfrmReportStatement::StaticClass(), TfrmReportRevenue::StaticClass(),
                                            TfrmMonthEndInv::StaticClass()};
