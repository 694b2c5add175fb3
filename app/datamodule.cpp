#include "app/datamodule.h"

#include "app/money.h"

TDataModule1* DataModule1 = nullptr;

QM_DEFINE_CLASS(TDataModule1) {
  d.Field("tblCustomer", &TDataModule1::tblCustomer);
  d.Field("tblCustomerCus_Code", &TDataModule1::tblCustomerCus_Code);
  d.Field("tblCustomerCus_Name", &TDataModule1::tblCustomerCus_Name);
  d.Field("tblCustomerCus_Address1", &TDataModule1::tblCustomerCus_Address1);
  d.Field("tblCustomerCus_Address2", &TDataModule1::tblCustomerCus_Address2);
  d.Field("tblCustomerCus_Address3", &TDataModule1::tblCustomerCus_Address3);
  d.Field("tblCustomerCus_Web_Address", &TDataModule1::tblCustomerCus_Web_Address);
  d.Field("tblCustomerCus_Email", &TDataModule1::tblCustomerCus_Email);
  d.Field("tblCustomerCus_Phone", &TDataModule1::tblCustomerCus_Phone);
  d.Field("tblCustomerCus_Contact", &TDataModule1::tblCustomerCus_Contact);
  d.Field("tblCustomerCus_VAT_No", &TDataModule1::tblCustomerCus_VAT_No);
  d.Field("tblInvoice", &TDataModule1::tblInvoice);
  d.Field("tblInvoiceInv_Number", &TDataModule1::tblInvoiceInv_Number);
  d.Field("tblInvoiceCus_Code", &TDataModule1::tblInvoiceCus_Code);
  d.Field("tblInvoiceInv_Date", &TDataModule1::tblInvoiceInv_Date);
  d.Field("tblInvoiceInv_PayDate", &TDataModule1::tblInvoiceInv_PayDate);
  d.Field("tblInvoiceInv_Order_No", &TDataModule1::tblInvoiceInv_Order_No);
  d.Field("tblInvoiceInv_VAT", &TDataModule1::tblInvoiceInv_VAT);
  d.Field("tblInvoiceInv_Paid", &TDataModule1::tblInvoiceInv_Paid);
  d.Field("tblInvoiceInv_Days", &TDataModule1::tblInvoiceInv_Days);
  d.Field("tblInvoiceInv_Cancelled", &TDataModule1::tblInvoiceInv_Cancelled);
  d.Field("tblLine", &TDataModule1::tblLine);
  d.Field("tblLineInv_Number", &TDataModule1::tblLineInv_Number);
  d.Field("tblLineProd_Code", &TDataModule1::tblLineProd_Code);
  d.Field("tblLineLine_Number", &TDataModule1::tblLineLine_Number);
  d.Field("tblLineLine_Units", &TDataModule1::tblLineLine_Units);
  d.Field("tblLineLine_Price", &TDataModule1::tblLineLine_Price);
  d.Field("tblLineLine_Discount", &TDataModule1::tblLineLine_Discount);
  d.Field("tblLineLine_Discount_Price", &TDataModule1::tblLineLine_Discount_Price);
  d.Field("tblProduct", &TDataModule1::tblProduct);
  d.Field("tblProductProd_Code", &TDataModule1::tblProductProd_Code);
  d.Field("tblProductProd_Description", &TDataModule1::tblProductProd_Description);
  d.Field("tblProductProd_Price", &TDataModule1::tblProductProd_Price);
  d.Field("tblCompany", &TDataModule1::tblCompany);
  d.Field("tblCompanyCom_Name", &TDataModule1::tblCompanyCom_Name);
  d.Field("tblCompanyCom_VAT_No", &TDataModule1::tblCompanyCom_VAT_No);
  d.Field("tblCompanyCom_Reg_No", &TDataModule1::tblCompanyCom_Reg_No);
  d.Field("tblCompanyCom_Tel", &TDataModule1::tblCompanyCom_Tel);
  d.Field("tblCompanyCom_Fax", &TDataModule1::tblCompanyCom_Fax);
  d.Field("tblCompanyCom_Cell", &TDataModule1::tblCompanyCom_Cell);
  d.Field("tblCompanyCom_Address1", &TDataModule1::tblCompanyCom_Address1);
  d.Field("tblCompanyCom_Address2", &TDataModule1::tblCompanyCom_Address2);
  d.Field("tblCompanyCom_Address3", &TDataModule1::tblCompanyCom_Address3);
  d.Field("tblCompanyCom_Members", &TDataModule1::tblCompanyCom_Members);
  d.Field("tblCompanyCom_Logo", &TDataModule1::tblCompanyCom_Logo);
  d.Field("tblCompanyInv_Start_No", &TDataModule1::tblCompanyInv_Start_No);
  d.Field("tblCompanyQuote_Start_No", &TDataModule1::tblCompanyQuote_Start_No);
  d.Field("tblCompanyCom_Bank_Name", &TDataModule1::tblCompanyCom_Bank_Name);
  d.Field("tblCompanyCom_Bank_Account_No", &TDataModule1::tblCompanyCom_Bank_Account_No);
  d.Field("tblCompanyCom_Branch_Code", &TDataModule1::tblCompanyCom_Branch_Code);
  d.Field("tblCompanyCom_Quote_Terms", &TDataModule1::tblCompanyCom_Quote_Terms);
  d.Field("tblVAT", &TDataModule1::tblVAT);
  d.Field("tblVATVAT_Percentage", &TDataModule1::tblVATVAT_Percentage);
  d.Field("tblQuote", &TDataModule1::tblQuote);
  d.Field("tblQuoteQuote_Number", &TDataModule1::tblQuoteQuote_Number);
  d.Field("tblQuoteCus_Code", &TDataModule1::tblQuoteCus_Code);
  d.Field("tblQuoteQuote_Date", &TDataModule1::tblQuoteQuote_Date);
  d.Field("tblQuoteQuote_VAT", &TDataModule1::tblQuoteQuote_VAT);
  d.Field("tblQuoteLine", &TDataModule1::tblQuoteLine);
  d.Field("tblQuoteLineQuote_Number", &TDataModule1::tblQuoteLineQuote_Number);
  d.Field("tblQuoteLineProd_Code", &TDataModule1::tblQuoteLineProd_Code);
  d.Field("tblQuoteLineQLine_Number", &TDataModule1::tblQuoteLineQLine_Number);
  d.Field("tblQuoteLineQLine_Units", &TDataModule1::tblQuoteLineQLine_Units);
  d.Field("tblQuoteLineQLine_Price", &TDataModule1::tblQuoteLineQLine_Price);
  d.Field("datCustomer", &TDataModule1::datCustomer);
  d.Field("datInvoice", &TDataModule1::datInvoice);
  d.Field("datLine", &TDataModule1::datLine);
  d.Field("datProduct", &TDataModule1::datProduct);
  d.Field("datCompany", &TDataModule1::datCompany);
  d.Field("datVAT", &TDataModule1::datVAT);
  d.Field("datQuote", &TDataModule1::datQuote);
  d.Field("datQuoteLine", &TDataModule1::datQuoteLine);
  d.Field("qryInvDetail", &TDataModule1::qryInvDetail);
  d.Field("qryInvDetailProd_Description", &TDataModule1::qryInvDetailProd_Description);
  d.Field("qryInvDetailLine_Number", &TDataModule1::qryInvDetailLine_Number);
  d.Field("qryInvDetailLine_Units", &TDataModule1::qryInvDetailLine_Units);
  d.Field("qryInvDetailLine_Discount", &TDataModule1::qryInvDetailLine_Discount);
  d.Field("qryInvDetailLine_Discount_Price", &TDataModule1::qryInvDetailLine_Discount_Price);
  d.Field("qryInvDetailLine_Price", &TDataModule1::qryInvDetailLine_Price);
  d.Field("qryInvDetailTotal", &TDataModule1::qryInvDetailTotal);
  d.Field("qryDelLine", &TDataModule1::qryDelLine);
  d.Field("qryPayInv", &TDataModule1::qryPayInv);
  d.Field("qryCancelInv", &TDataModule1::qryCancelInv);
  d.Field("qryInvReport", &TDataModule1::qryInvReport);
  d.Field("qryInvReportCus_Name", &TDataModule1::qryInvReportCus_Name);
  d.Field("qryInvReportCus_Address1", &TDataModule1::qryInvReportCus_Address1);
  d.Field("qryInvReportCus_Address2", &TDataModule1::qryInvReportCus_Address2);
  d.Field("qryInvReportCus_Address3", &TDataModule1::qryInvReportCus_Address3);
  d.Field("qryInvReportCus_Phone", &TDataModule1::qryInvReportCus_Phone);
  d.Field("qryInvReportCus_VAT_No", &TDataModule1::qryInvReportCus_VAT_No);
  d.Field("qryInvReportCus_Contact", &TDataModule1::qryInvReportCus_Contact);
  d.Field("qryInvReportInv_Number", &TDataModule1::qryInvReportInv_Number);
  d.Field("qryInvReportInv_Date", &TDataModule1::qryInvReportInv_Date);
  d.Field("qryInvReportInv_VAT", &TDataModule1::qryInvReportInv_VAT);
  d.Field("qryInvReportInv_Order_No", &TDataModule1::qryInvReportInv_Order_No);
  d.Field("qryInvReportLine_Number", &TDataModule1::qryInvReportLine_Number);
  d.Field("qryInvReportLine_Units", &TDataModule1::qryInvReportLine_Units);
  d.Field("qryInvReportLine_Price", &TDataModule1::qryInvReportLine_Price);
  d.Field("qryInvReportLine_Discount", &TDataModule1::qryInvReportLine_Discount);
  d.Field("qryInvReportLine_Discount_Price", &TDataModule1::qryInvReportLine_Discount_Price);
  d.Field("qryInvReportTotal", &TDataModule1::qryInvReportTotal);
  d.Field("qryInvReportProd_Description", &TDataModule1::qryInvReportProd_Description);
  d.Field("qryUnpaidInv", &TDataModule1::qryUnpaidInv);
  d.Field("qryUnpaidInvInv_Number", &TDataModule1::qryUnpaidInvInv_Number);
  d.Field("qryUnpaidInvInv_Date", &TDataModule1::qryUnpaidInvInv_Date);
  d.Field("qryUnpaidInvInv_Order_No", &TDataModule1::qryUnpaidInvInv_Order_No);
  d.Field("qryUnpaidInvInv_Days", &TDataModule1::qryUnpaidInvInv_Days);
  d.Field("qryUnpaidInvCus_Name", &TDataModule1::qryUnpaidInvCus_Name);
  d.Field("qryUnpaidInvCus_Phone", &TDataModule1::qryUnpaidInvCus_Phone);
  d.Field("qryUnpaidInvCus_Contact", &TDataModule1::qryUnpaidInvCus_Contact);
  d.Field("qryAdvancePeriod", &TDataModule1::qryAdvancePeriod);
  d.Field("qryCancelledInv", &TDataModule1::qryCancelledInv);
  d.Field("qryCancelledInvCus_Name", &TDataModule1::qryCancelledInvCus_Name);
  d.Field("qryCancelledInvInv_Number", &TDataModule1::qryCancelledInvInv_Number);
  d.Field("qryCancelledInvInv_Date", &TDataModule1::qryCancelledInvInv_Date);
  d.Field("qryReportRevenue", &TDataModule1::qryReportRevenue);
  d.Field("qryReportRevenueInv_Number", &TDataModule1::qryReportRevenueInv_Number);
  d.Field("qryReportRevenueCus_Name", &TDataModule1::qryReportRevenueCus_Name);
  d.Field("qryReportRevenueInv_VAT", &TDataModule1::qryReportRevenueInv_VAT);
  d.Field("qryReportRevenueTotal", &TDataModule1::qryReportRevenueTotal);
  d.Field("qryStatementDetail", &TDataModule1::qryStatementDetail);
  d.Field("qryStatementDetailInv_Number", &TDataModule1::qryStatementDetailInv_Number);
  d.Field("qryStatementDetailInv_Date", &TDataModule1::qryStatementDetailInv_Date);
  d.Field("qryStatementDetailInv_Days", &TDataModule1::qryStatementDetailInv_Days);
  d.Field("qryStatementDetailCus_Name", &TDataModule1::qryStatementDetailCus_Name);
  d.Field("qryStatementDetailCus_Address1", &TDataModule1::qryStatementDetailCus_Address1);
  d.Field("qryStatementDetailCus_Address2", &TDataModule1::qryStatementDetailCus_Address2);
  d.Field("qryStatementDetailCus_Address3", &TDataModule1::qryStatementDetailCus_Address3);
  d.Field("qryStatementDetailCus_Phone", &TDataModule1::qryStatementDetailCus_Phone);
  d.Field("qryStatementDetailCus_Contact", &TDataModule1::qryStatementDetailCus_Contact);
  d.Field("qryStatementDetailTotal", &TDataModule1::qryStatementDetailTotal);
  d.Field("qryStatCurrent", &TDataModule1::qryStatCurrent);
  d.Field("qryStatCurrentTotal", &TDataModule1::qryStatCurrentTotal);
  d.Field("qryStat30", &TDataModule1::qryStat30);
  d.Field("qryStat30Total", &TDataModule1::qryStat30Total);
  d.Field("qryStat60", &TDataModule1::qryStat60);
  d.Field("qryStat60Total", &TDataModule1::qryStat60Total);
  d.Field("qryStat90", &TDataModule1::qryStat90);
  d.Field("qryStat90Total", &TDataModule1::qryStat90Total);
  d.Field("qryStat120", &TDataModule1::qryStat120);
  d.Field("qryStat120Total", &TDataModule1::qryStat120Total);
  d.Field("qryStat120Plus", &TDataModule1::qryStat120Plus);
  d.Field("qryStat120PlusTotal", &TDataModule1::qryStat120PlusTotal);
  d.Field("qryQuoteDetail", &TDataModule1::qryQuoteDetail);
  d.Field("qryQuoteDetailProd_Description", &TDataModule1::qryQuoteDetailProd_Description);
  d.Field("qryQuoteDetailQLine_Number", &TDataModule1::qryQuoteDetailQLine_Number);
  d.Field("qryQuoteDetailQLine_Units", &TDataModule1::qryQuoteDetailQLine_Units);
  d.Field("qryQuoteDetailQLine_Price", &TDataModule1::qryQuoteDetailQLine_Price);
  d.Field("qryQuoteDetailTotal", &TDataModule1::qryQuoteDetailTotal);
  d.Field("qryQuoteTotal", &TDataModule1::qryQuoteTotal);
  d.Field("qryQuoteTotalQuote_Number", &TDataModule1::qryQuoteTotalQuote_Number);
  d.Field("qryQuoteTotalQuote_Date", &TDataModule1::qryQuoteTotalQuote_Date);
  d.Field("qryQuoteTotalCus_Code", &TDataModule1::qryQuoteTotalCus_Code);
  d.Field("qryQuoteTotalQuote_VAT", &TDataModule1::qryQuoteTotalQuote_VAT);
  d.Field("qryQuoteTotalTotal", &TDataModule1::qryQuoteTotalTotal);
  d.Field("qryQuoteReport", &TDataModule1::qryQuoteReport);
  d.Field("qryQuoteReportCus_Name", &TDataModule1::qryQuoteReportCus_Name);
  d.Field("qryQuoteReportCus_Address1", &TDataModule1::qryQuoteReportCus_Address1);
  d.Field("qryQuoteReportCus_Address2", &TDataModule1::qryQuoteReportCus_Address2);
  d.Field("qryQuoteReportCus_Address3", &TDataModule1::qryQuoteReportCus_Address3);
  d.Field("qryQuoteReportCus_Phone", &TDataModule1::qryQuoteReportCus_Phone);
  d.Field("qryQuoteReportCus_VAT_No", &TDataModule1::qryQuoteReportCus_VAT_No);
  d.Field("qryQuoteReportCus_Contact", &TDataModule1::qryQuoteReportCus_Contact);
  d.Field("qryQuoteReportQuote_Number", &TDataModule1::qryQuoteReportQuote_Number);
  d.Field("qryQuoteReportQuote_Date", &TDataModule1::qryQuoteReportQuote_Date);
  d.Field("qryQuoteReportQuote_VAT", &TDataModule1::qryQuoteReportQuote_VAT);
  d.Field("qryQuoteReportQLine_Number", &TDataModule1::qryQuoteReportQLine_Number);
  d.Field("qryQuoteReportQLine_Units", &TDataModule1::qryQuoteReportQLine_Units);
  d.Field("qryQuoteReportQLine_Price", &TDataModule1::qryQuoteReportQLine_Price);
  d.Field("qryQuoteReportTotal", &TDataModule1::qryQuoteReportTotal);
  d.Field("qryQuoteReportProd_Description", &TDataModule1::qryQuoteReportProd_Description);
  d.Field("qryDelQline", &TDataModule1::qryDelQline);
  d.Field("qryUpdatePricePercentage", &TDataModule1::qryUpdatePricePercentage);
  d.Field("qryUpdatePriceAmount", &TDataModule1::qryUpdatePriceAmount);
  d.Field("qryAllUnpaidInv", &TDataModule1::qryAllUnpaidInv);
  d.Field("qryAllUnpaidInvCus_Name", &TDataModule1::qryAllUnpaidInvCus_Name);
  d.Field("qryAllUnpaidInvCus_Address1", &TDataModule1::qryAllUnpaidInvCus_Address1);
  d.Field("qryAllUnpaidInvCus_Address2", &TDataModule1::qryAllUnpaidInvCus_Address2);
  d.Field("qryAllUnpaidInvCus_Address3", &TDataModule1::qryAllUnpaidInvCus_Address3);
  d.Field("qryAllUnpaidInvCus_Phone", &TDataModule1::qryAllUnpaidInvCus_Phone);
  d.Field("qryAllUnpaidInvCus_VAT_No", &TDataModule1::qryAllUnpaidInvCus_VAT_No);
  d.Field("qryAllUnpaidInvCus_Contact", &TDataModule1::qryAllUnpaidInvCus_Contact);
  d.Field("qryAllUnpaidInvInv_Number", &TDataModule1::qryAllUnpaidInvInv_Number);
  d.Field("qryAllUnpaidInvInv_Date", &TDataModule1::qryAllUnpaidInvInv_Date);
  d.Field("qryAllUnpaidInvInv_VAT", &TDataModule1::qryAllUnpaidInvInv_VAT);
  d.Field("qryAllUnpaidInvInv_Order_No", &TDataModule1::qryAllUnpaidInvInv_Order_No);
  d.Field("qryAllUnpaidInvLine_Number", &TDataModule1::qryAllUnpaidInvLine_Number);
  d.Field("qryAllUnpaidInvLine_Units", &TDataModule1::qryAllUnpaidInvLine_Units);
  d.Field("qryAllUnpaidInvLine_Price", &TDataModule1::qryAllUnpaidInvLine_Price);
  d.Field("qryAllUnpaidInvLine_Discount", &TDataModule1::qryAllUnpaidInvLine_Discount);
  d.Field("qryAllUnpaidInvLine_Discount_Price", &TDataModule1::qryAllUnpaidInvLine_Discount_Price);
  d.Field("qryAllUnpaidInvTotal", &TDataModule1::qryAllUnpaidInvTotal);
  d.Field("qryAllUnpaidInvProd_Description", &TDataModule1::qryAllUnpaidInvProd_Description);
  d.Field("__datInvDetail", &TDataModule1::__datInvDetail);
  d.Field("__datInvReport", &TDataModule1::__datInvReport);
  d.Field("__datUnpaidInv", &TDataModule1::__datUnpaidInv);
  d.Field("__datCancelledInv", &TDataModule1::__datCancelledInv);
  d.Field("__datReportRevenue", &TDataModule1::__datReportRevenue);
  d.Field("__datStatementDetail", &TDataModule1::__datStatementDetail);
  d.Field("datStatCurrent", &TDataModule1::datStatCurrent);
  d.Field("datStat30", &TDataModule1::datStat30);
  d.Field("datStat60", &TDataModule1::datStat60);
  d.Field("datStat90", &TDataModule1::datStat90);
  d.Field("datStat120", &TDataModule1::datStat120);
  d.Field("datStat120Plus", &TDataModule1::datStat120Plus);
  d.Field("__datQuoteDetail", &TDataModule1::__datQuoteDetail);
  d.Field("__datQuoteTotal", &TDataModule1::__datQuoteTotal);
  d.Field("__datQuoteReport", &TDataModule1::__datQuoteReport);
  d.Field("__datAllUnpaidInv", &TDataModule1::__datAllUnpaidInv);
}
static TClassRegistration regDataModule1{TDataModule1::StaticClass()};

TDataModule1::TDataModule1(TComponent* owner) : TDataModule(owner) {}

TDataModule1::~TDataModule1() {
  if (DataModule1 == this) DataModule1 = nullptr;
}

void TDataModule1::AfterConstruction() {
  TDataModule::AfterConstruction();
  if (!DataModule1) DataModule1 = this;
  for (TTable* t : Tables())
    if (!t) throw EResNotFound("The layout of the data module (layouts/TDataModule1.dfm) is missing or incomplete");
  // A unit price is shown as stored, so the units times the price shown give a line's amount.
  for (TField* f : {tblProductProd_Price, qryInvDetailLine_Price, qryInvDetailLine_Discount_Price, qryInvReportLine_Price,
                    qryInvReportLine_Discount_Price, qryQuoteDetailQLine_Price, qryQuoteReportQLine_Price,
                    qryAllUnpaidInvLine_Price, qryAllUnpaidInvLine_Discount_Price, tblLineLine_Price,
                    tblLineLine_Discount_Price, tblQuoteLineQLine_Price})
    if (f) ShowAsPrice(f);
  // Masters first, so that every detail opens on its master's current row.
  for (TTable* t : Tables()) t->Open();
}

void TDataModule1::BeforeDestruction() {
  if (DataModule1 == this) DataModule1 = nullptr;
  TDataModule::BeforeDestruction();
}

std::vector<TTable*> TDataModule1::Tables() const {
  return {tblCustomer, tblInvoice, tblLine, tblProduct, tblCompany, tblVAT, tblQuote, tblQuoteLine};
}

std::vector<TQuery*> TDataModule1::Queries() const {
  return {qryInvDetail,     qryDelLine,     qryPayInv,     qryCancelInv,     qryInvReport,   qryUnpaidInv,
          qryAdvancePeriod, qryCancelledInv, qryReportRevenue, qryStatementDetail, qryStatCurrent, qryStat30,
          qryStat60,        qryStat90,      qryStat120,    qryStat120Plus,   qryQuoteDetail, qryQuoteTotal,
          qryQuoteReport,   qryDelQline,    qryUpdatePricePercentage, qryUpdatePriceAmount, qryAllUnpaidInv};
}
