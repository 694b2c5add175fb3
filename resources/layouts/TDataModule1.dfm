object DataModule1: TDataModule1
  object tblCustomer: TTable
    DatabaseName = 'Quillmere'
    IndexFieldNames = 'Cus_Name'
    TableName = 'Customer.DB'
    object tblCustomerCus_Code: TAutoIncField
      FieldName = 'Cus_Code'
      ReadOnly = True
    end
    object tblCustomerCus_Name: TStringField
      FieldName = 'Cus_Name'
      Required = True
      Size = 50
    end
    object tblCustomerCus_Address1: TStringField
      FieldName = 'Cus_Address1'
      Size = 50
    end
    object tblCustomerCus_Address2: TStringField
      FieldName = 'Cus_Address2'
      Size = 50
    end
    object tblCustomerCus_Address3: TStringField
      FieldName = 'Cus_Address3'
      Size = 10
    end
    object tblCustomerCus_Web_Address: TStringField
      FieldName = 'Cus_Web_Address'
      Size = 50
    end
    object tblCustomerCus_Email: TStringField
      FieldName = 'Cus_Email'
      Size = 50
    end
    object tblCustomerCus_Phone: TStringField
      FieldName = 'Cus_Phone'
      Size = 15
    end
    object tblCustomerCus_Contact: TStringField
      FieldName = 'Cus_Contact'
      Size = 20
    end
    object tblCustomerCus_VAT_No: TStringField
      FieldName = 'Cus_VAT_No'
      Size = 50
    end
  end
  object tblInvoice: TTable
    DatabaseName = 'Quillmere'
    IndexName = 'Cus_Code'
    MasterFields = 'Cus_Code'
    MasterSource = datCustomer
    TableName = 'Invoice.DB'
    object tblInvoiceInv_Number: TIntegerField
      FieldName = 'Inv_Number'
      Required = True
    end
    object tblInvoiceCus_Code: TIntegerField
      FieldName = 'Cus_Code'
      Required = True
    end
    object tblInvoiceInv_Date: TDateField
      FieldName = 'Inv_Date'
      Required = True
    end
    object tblInvoiceInv_PayDate: TDateField
      FieldName = 'Inv_PayDate'
    end
    object tblInvoiceInv_Order_No: TStringField
      FieldName = 'Inv_Order_No'
      Size = 25
    end
    object tblInvoiceInv_VAT: TFloatField
      FieldName = 'Inv_VAT'
    end
    object tblInvoiceInv_Paid: TStringField
      FieldName = 'Inv_Paid'
      Size = 3
    end
    object tblInvoiceInv_Days: TStringField
      FieldName = 'Inv_Days'
      Size = 10
    end
    object tblInvoiceInv_Cancelled: TStringField
      FieldName = 'Inv_Cancelled'
      Size = 3
    end
  end
  object tblLine: TTable
    DatabaseName = 'Quillmere'
    IndexFieldNames = 'Inv_Number'
    MasterFields = 'Inv_Number'
    MasterSource = datInvoice
    TableName = 'Line.DB'
    object tblLineInv_Number: TIntegerField
      FieldName = 'Inv_Number'
      Required = True
    end
    object tblLineProd_Code: TStringField
      FieldName = 'Prod_Code'
      Required = True
      Size = 20
    end
    object tblLineLine_Number: TAutoIncField
      FieldName = 'Line_Number'
      ReadOnly = True
    end
    object tblLineLine_Units: TIntegerField
      FieldName = 'Line_Units'
    end
    object tblLineLine_Price: TCurrencyField
      FieldName = 'Line_Price'
    end
    object tblLineLine_Discount: TIntegerField
      FieldName = 'Line_Discount'
    end
    object tblLineLine_Discount_Price: TCurrencyField
      FieldName = 'Line_Discount_Price'
    end
  end
  object tblProduct: TTable
    DatabaseName = 'Quillmere'
    IndexFieldNames = 'Prod_Description'
    TableName = 'Product.db'
    object tblProductProd_Code: TStringField
      FieldName = 'Prod_Code'
      Required = True
      Size = 20
    end
    object tblProductProd_Description: TStringField
      FieldName = 'Prod_Description'
      Required = True
      Size = 100
    end
    object tblProductProd_Price: TCurrencyField
      FieldName = 'Prod_Price'
      Required = True
    end
  end
  object tblCompany: TTable
    DatabaseName = 'Quillmere'
    TableName = 'Company.db'
    object tblCompanyCom_Name: TStringField
      FieldName = 'Com_Name'
      Size = 75
    end
    object tblCompanyCom_VAT_No: TStringField
      FieldName = 'Com_VAT_No'
      Size = 50
    end
    object tblCompanyCom_Reg_No: TStringField
      FieldName = 'Com_Reg_No'
      Size = 50
    end
    object tblCompanyCom_Tel: TStringField
      FieldName = 'Com_Tel'
      Size = 15
    end
    object tblCompanyCom_Fax: TStringField
      FieldName = 'Com_Fax'
      Size = 15
    end
    object tblCompanyCom_Cell: TStringField
      FieldName = 'Com_Cell'
      Size = 15
    end
    object tblCompanyCom_Address1: TStringField
      FieldName = 'Com_Address1'
      Size = 50
    end
    object tblCompanyCom_Address2: TStringField
      FieldName = 'Com_Address2'
      Size = 50
    end
    object tblCompanyCom_Address3: TStringField
      FieldName = 'Com_Address3'
      Size = 10
    end
    object tblCompanyCom_Members: TStringField
      FieldName = 'Com_Members'
      Size = 100
    end
    object tblCompanyCom_Logo: TGraphicField
      FieldName = 'Com_Logo'
      BlobType = ftGraphic
      Size = 25
    end
    object tblCompanyInv_Start_No: TIntegerField
      FieldName = 'Inv_Start_No'
    end
    object tblCompanyQuote_Start_No: TIntegerField
      FieldName = 'Quote_Start_No'
    end
    object tblCompanyCom_Bank_Name: TStringField
      FieldName = 'Com_Bank_Name'
      Size = 25
    end
    object tblCompanyCom_Bank_Account_No: TStringField
      FieldName = 'Com_Bank_Account_No'
      Size = 25
    end
    object tblCompanyCom_Branch_Code: TStringField
      FieldName = 'Com_Branch_Code'
      Size = 25
    end
    object tblCompanyCom_Quote_Terms: TStringField
      FieldName = 'Com_Quote_Terms'
      Size = 255
    end
  end
  object tblVAT: TTable
    DatabaseName = 'Quillmere'
    TableName = 'VAT.db'
    object tblVATVAT_Percentage: TFloatField
      FieldName = 'VAT_Percentage'
      Required = True
      DisplayFormat = '#0.00%'
      MaxValue = 100.000000000000000000
    end
  end
  object tblQuote: TTable
    DatabaseName = 'Quillmere'
    IndexName = 'Cus_Code'
    MasterFields = 'Cus_Code'
    MasterSource = datCustomer
    TableName = 'Quote.DB'
    object tblQuoteQuote_Number: TIntegerField
      FieldName = 'Quote_Number'
    end
    object tblQuoteCus_Code: TIntegerField
      FieldName = 'Cus_Code'
    end
    object tblQuoteQuote_Date: TDateField
      FieldName = 'Quote_Date'
    end
    object tblQuoteQuote_VAT: TFloatField
      FieldName = 'Quote_VAT'
    end
  end
  object tblQuoteLine: TTable
    DatabaseName = 'Quillmere'
    IndexFieldNames = 'Quote_Number'
    MasterFields = 'Quote_Number'
    MasterSource = datQuote
    TableName = 'QuoteLine.DB'
    object tblQuoteLineQuote_Number: TIntegerField
      FieldName = 'Quote_Number'
    end
    object tblQuoteLineProd_Code: TStringField
      FieldName = 'Prod_Code'
      Size = 20
    end
    object tblQuoteLineQLine_Number: TAutoIncField
      FieldName = 'QLine_Number'
      ReadOnly = True
    end
    object tblQuoteLineQLine_Units: TIntegerField
      FieldName = 'QLine_Units'
    end
    object tblQuoteLineQLine_Price: TCurrencyField
      FieldName = 'QLine_Price'
    end
  end
  object datCustomer: TDataSource
    DataSet = tblCustomer
  end
  object datInvoice: TDataSource
    DataSet = tblInvoice
  end
  object datLine: TDataSource
    DataSet = tblLine
  end
  object datProduct: TDataSource
    DataSet = tblProduct
  end
  object datCompany: TDataSource
    DataSet = tblCompany
  end
  object datVAT: TDataSource
    DataSet = tblVAT
  end
  object datQuote: TDataSource
    DataSet = tblQuote
  end
  object datQuoteLine: TDataSource
    DataSet = tblQuoteLine
  end
  object qryInvDetail: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT A.Prod_Description,'
      'B.Line_Number,'
      'B.Line_Units,'
      'B.Line_Discount,'
      'B.Line_Discount_Price,'
      'B.Line_Price,'
      'LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price) AS Total'
      'FROM Product A JOIN Line B ON(A.Prod_Code = B.Prod_Code)'
      'WHERE B.Inv_Number = :invNum'
      'ORDER BY B.Line_Number')
    Params = <
      item
        DataType = ftInteger
        Name = 'invNum'
        ParamType = ptInput
      end>
    object qryInvDetailProd_Description: TStringField
      FieldName = 'Prod_Description'
      Size = 100
    end
    object qryInvDetailLine_Number: TAutoIncField
      FieldName = 'Line_Number'
    end
    object qryInvDetailLine_Units: TIntegerField
      FieldName = 'Line_Units'
    end
    object qryInvDetailLine_Discount: TIntegerField
      FieldName = 'Line_Discount'
      DisplayFormat = '#0 %'
    end
    object qryInvDetailLine_Discount_Price: TCurrencyField
      FieldName = 'Line_Discount_Price'
    end
    object qryInvDetailLine_Price: TCurrencyField
      FieldName = 'Line_Price'
    end
    object qryInvDetailTotal: TCurrencyField
      FieldName = 'Total'
    end
  end
  object qryDelLine: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'DELETE FROM Line'
      'WHERE Line_Number = :lineNum')
    Params = <
      item
        DataType = ftInteger
        Name = 'lineNum'
        ParamType = ptInput
      end>
  end
  object qryPayInv: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'UPDATE Invoice'
      'SET Inv_PayDate = :payDate,'
      'Inv_Paid    = ''YES'''
      'WHERE Inv_Number  = :invNo')
    Params = <
      item
        DataType = ftDate
        Name = 'payDate'
        ParamType = ptInput
      end
      item
        DataType = ftInteger
        Name = 'invNo'
        ParamType = ptInput
      end>
  end
  object qryCancelInv: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'UPDATE Invoice'
      'SET Inv_Cancelled = ''YES'''
      'WHERE Inv_Number    = :invNo')
    Params = <
      item
        DataType = ftInteger
        Name = 'invNo'
        ParamType = ptInput
      end>
  end
  object qryInvReport: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT A.Cus_Name,'
      'A.Cus_Address1,'
      'A.Cus_Address2,'
      'A.Cus_Address3,'
      'A.Cus_Phone,'
      'A.Cus_VAT_No,'
      'A.Cus_Contact,'
      'B.Inv_Number,'
      'B.Inv_Date,'
      'B.Inv_VAT,'
      'B.Inv_Order_No,'
      'C.Line_Number,'
      'C.Line_Units,'
      'C.Line_Price,'
      'C.Line_Discount,'
      'C.Line_Discount_Price,'
      'LINE_AMOUNT(C.Line_Units, C.Line_Discount_Price) AS Total,'
      'D.Prod_Description'
      'FROM Customer A JOIN'
      'Invoice  B ON(A.Cus_Code   = B.Cus_Code)   JOIN'
      'Line     C ON(B.Inv_Number = C.Inv_Number) JOIN'
      'Product  D ON(C.Prod_Code  = D.Prod_Code)'
      'WHERE B.Inv_Number = :invNo'
      'ORDER BY C.Line_Number')
    Params = <
      item
        DataType = ftInteger
        Name = 'invNo'
        ParamType = ptInput
      end>
    object qryInvReportCus_Name: TStringField
      FieldName = 'Cus_Name'
      Size = 50
    end
    object qryInvReportCus_Address1: TStringField
      FieldName = 'Cus_Address1'
      Size = 50
    end
    object qryInvReportCus_Address2: TStringField
      FieldName = 'Cus_Address2'
      Size = 50
    end
    object qryInvReportCus_Address3: TStringField
      FieldName = 'Cus_Address3'
      Size = 10
    end
    object qryInvReportCus_Phone: TStringField
      FieldName = 'Cus_Phone'
      Size = 15
    end
    object qryInvReportCus_VAT_No: TStringField
      FieldName = 'Cus_VAT_No'
      Size = 50
    end
    object qryInvReportCus_Contact: TStringField
      FieldName = 'Cus_Contact'
      Size = 20
    end
    object qryInvReportInv_Number: TIntegerField
      FieldName = 'Inv_Number'
    end
    object qryInvReportInv_Date: TDateField
      FieldName = 'Inv_Date'
    end
    object qryInvReportInv_VAT: TFloatField
      FieldName = 'Inv_VAT'
      DisplayFormat = '#0.00 %'
    end
    object qryInvReportInv_Order_No: TStringField
      FieldName = 'Inv_Order_No'
      Size = 25
    end
    object qryInvReportLine_Number: TAutoIncField
      FieldName = 'Line_Number'
    end
    object qryInvReportLine_Units: TIntegerField
      FieldName = 'Line_Units'
    end
    object qryInvReportLine_Price: TCurrencyField
      FieldName = 'Line_Price'
    end
    object qryInvReportLine_Discount: TIntegerField
      FieldName = 'Line_Discount'
      DisplayFormat = '#0 %'
    end
    object qryInvReportLine_Discount_Price: TCurrencyField
      FieldName = 'Line_Discount_Price'
    end
    object qryInvReportTotal: TCurrencyField
      FieldName = 'Total'
    end
    object qryInvReportProd_Description: TStringField
      FieldName = 'Prod_Description'
      Size = 100
    end
  end
  object qryUnpaidInv: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT B.Inv_Number,'
      'B.Inv_Date,'
      'B.Inv_Order_No,'
      'B.Inv_Days,'
      'A.Cus_Name,'
      'A.Cus_Phone,'
      'A.Cus_Contact'
      'FROM Customer A JOIN'
      'Invoice  B ON(A.Cus_Code = B.Cus_Code)'
      'WHERE B.Inv_Paid      = ''NO'''
      'AND B.Inv_Cancelled = ''NO'''
      'ORDER BY A.Cus_Name,'
      'B.Inv_Number')
    object qryUnpaidInvInv_Number: TIntegerField
      FieldName = 'Inv_Number'
    end
    object qryUnpaidInvInv_Date: TDateField
      FieldName = 'Inv_Date'
    end
    object qryUnpaidInvInv_Order_No: TStringField
      FieldName = 'Inv_Order_No'
      Size = 25
    end
    object qryUnpaidInvInv_Days: TStringField
      FieldName = 'Inv_Days'
      Size = 10
    end
    object qryUnpaidInvCus_Name: TStringField
      FieldName = 'Cus_Name'
      Size = 50
    end
    object qryUnpaidInvCus_Phone: TStringField
      FieldName = 'Cus_Phone'
      Size = 15
    end
    object qryUnpaidInvCus_Contact: TStringField
      FieldName = 'Cus_Contact'
      Size = 20
    end
  end
  object qryAdvancePeriod: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'UPDATE Invoice'
      'SET Inv_Days   = :invDays'
      'WHERE Inv_Number = :invNo')
    Params = <
      item
        DataType = ftString
        Name = 'invDays'
        ParamType = ptInput
      end
      item
        DataType = ftInteger
        Name = 'invNo'
        ParamType = ptInput
      end>
  end
  object qryCancelledInv: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT A.Cus_Name,'
      'B.Inv_Number,'
      'B.Inv_Date'
      'FROM Customer A JOIN'
      'Invoice  B ON(A.Cus_Code = B.Cus_Code)'
      'WHERE B.Inv_Cancelled = ''YES'''
      'ORDER BY A.Cus_Name,'
      'B.Inv_Number')
    object qryCancelledInvCus_Name: TStringField
      FieldName = 'Cus_Name'
      Size = 50
    end
    object qryCancelledInvInv_Number: TIntegerField
      FieldName = 'Inv_Number'
    end
    object qryCancelledInvInv_Date: TDateField
      FieldName = 'Inv_Date'
    end
  end
  object qryReportRevenue: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT B.Inv_Number,'
      'A.Cus_Name,'
      'B.Inv_VAT,'
      'SUM(LINE_AMOUNT(C.Line_Units, C.Line_Discount_Price)) AS Total'
      'FROM Customer A JOIN'
      'Invoice  B ON(A.Cus_Code   = B.Cus_Code) JOIN'
      'Line     C ON(B.Inv_Number = C.Inv_Number)'
      'WHERE B.Inv_Cancelled = ''NO'''
      'AND B.Inv_Paid      = ''YES'''
      'AND B.Inv_PayDate >= :startDate AND B.Inv_PayDate <= :endDate'
      'GROUP BY B.Inv_Number,'
      'A.Cus_Name,'
      'B.Inv_VAT'
      'ORDER BY A.Cus_Name,'
      'B.Inv_Number')
    Params = <
      item
        DataType = ftDate
        Name = 'startDate'
        ParamType = ptInput
      end
      item
        DataType = ftDate
        Name = 'endDate'
        ParamType = ptInput
      end>
    object qryReportRevenueInv_Number: TIntegerField
      FieldName = 'Inv_Number'
    end
    object qryReportRevenueCus_Name: TStringField
      FieldName = 'Cus_Name'
      Size = 50
    end
    object qryReportRevenueInv_VAT: TFloatField
      FieldName = 'Inv_VAT'
    end
    object qryReportRevenueTotal: TCurrencyField
      FieldName = 'Total'
    end
  end
  object qryStatementDetail: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT A.Inv_Number,'
      'A.Inv_Date,'
      'A.Inv_Days,'
      'C.Cus_Name,'
      'C.Cus_Address1,'
      'C.Cus_Address2,'
      'C.Cus_Address3,'
      'C.Cus_Phone,'
      'C.Cus_Contact,'
      'SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)) +'
      'VAT_AMOUNT(SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)), A.Inv_VAT) AS Total'
      'FROM Customer C JOIN'
      'Invoice  A ON(C.Cus_Code = A.Cus_Code) JOIN'
      'Line     B ON(A.Inv_Number = B.Inv_Number)'
      'WHERE A.Cus_Code      = :cusCode'
      'AND A.Inv_Cancelled = ''NO'''
      'AND A.Inv_Paid      = ''NO'''
      'GROUP BY A.Inv_Number,'
      'C.Cus_Name,'
      'A.Inv_Days,'
      'A.Inv_Date,'
      'C.Cus_Address1,'
      'C.Cus_Address2,'
      'C.Cus_Address3,'
      'C.Cus_Phone,'
      'C.Cus_Contact')
    Params = <
      item
        DataType = ftInteger
        Name = 'cusCode'
        ParamType = ptInput
      end>
    object qryStatementDetailInv_Number: TIntegerField
      FieldName = 'Inv_Number'
    end
    object qryStatementDetailInv_Date: TDateField
      FieldName = 'Inv_Date'
    end
    object qryStatementDetailInv_Days: TStringField
      FieldName = 'Inv_Days'
      Size = 10
    end
    object qryStatementDetailCus_Name: TStringField
      FieldName = 'Cus_Name'
      Size = 50
    end
    object qryStatementDetailCus_Address1: TStringField
      FieldName = 'Cus_Address1'
      Size = 50
    end
    object qryStatementDetailCus_Address2: TStringField
      FieldName = 'Cus_Address2'
      Size = 50
    end
    object qryStatementDetailCus_Address3: TStringField
      FieldName = 'Cus_Address3'
      Size = 10
    end
    object qryStatementDetailCus_Phone: TStringField
      FieldName = 'Cus_Phone'
      Size = 15
    end
    object qryStatementDetailCus_Contact: TStringField
      FieldName = 'Cus_Contact'
      Size = 20
    end
    object qryStatementDetailTotal: TCurrencyField
      FieldName = 'Total'
    end
  end
  object qryStatCurrent: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT SUM(T.Total) AS Total FROM'
      '(SELECT SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)) +'
      'VAT_AMOUNT(SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)), A.Inv_VAT) AS Total'
      'FROM Invoice A JOIN'
      'Line    B ON(A.Inv_Number = B.Inv_Number)'
      'WHERE A.Cus_Code      = :cusCode'
      'AND A.Inv_Cancelled = ''NO'''
      'AND A.Inv_Paid      = ''NO'''
      'AND A.Inv_Days      = ''CURRENT'''
      'GROUP BY A.Inv_Number) T')
    Params = <
      item
        DataType = ftInteger
        Name = 'cusCode'
        ParamType = ptInput
      end>
    object qryStatCurrentTotal: TCurrencyField
      FieldName = 'Total'
    end
  end
  object qryStat30: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT SUM(T.Total) AS Total FROM'
      '(SELECT SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)) +'
      'VAT_AMOUNT(SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)), A.Inv_VAT) AS Total'
      'FROM Invoice A JOIN'
      'Line    B ON(A.Inv_Number = B.Inv_Number)'
      'WHERE A.Cus_Code      = :cusCode'
      'AND A.Inv_Cancelled = ''NO'''
      'AND A.Inv_Paid      = ''NO'''
      'AND A.Inv_Days      = ''30'''
      'GROUP BY A.Inv_Number) T')
    Params = <
      item
        DataType = ftInteger
        Name = 'cusCode'
        ParamType = ptInput
      end>
    object qryStat30Total: TCurrencyField
      FieldName = 'Total'
    end
  end
  object qryStat60: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT SUM(T.Total) AS Total FROM'
      '(SELECT SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)) +'
      'VAT_AMOUNT(SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)), A.Inv_VAT) AS Total'
      'FROM Invoice A JOIN'
      'Line    B ON(A.Inv_Number = B.Inv_Number)'
      'WHERE A.Cus_Code      = :cusCode'
      'AND A.Inv_Cancelled = ''NO'''
      'AND A.Inv_Paid      = ''NO'''
      'AND A.Inv_Days      = ''60'''
      'GROUP BY A.Inv_Number) T')
    Params = <
      item
        DataType = ftInteger
        Name = 'cusCode'
        ParamType = ptInput
      end>
    object qryStat60Total: TCurrencyField
      FieldName = 'Total'
    end
  end
  object qryStat90: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT SUM(T.Total) AS Total FROM'
      '(SELECT SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)) +'
      'VAT_AMOUNT(SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)), A.Inv_VAT) AS Total'
      'FROM Invoice A JOIN'
      'Line    B ON(A.Inv_Number = B.Inv_Number)'
      'WHERE A.Cus_Code      = :cusCode'
      'AND A.Inv_Cancelled = ''NO'''
      'AND A.Inv_Paid      = ''NO'''
      'AND A.Inv_Days      = ''90'''
      'GROUP BY A.Inv_Number) T')
    Params = <
      item
        DataType = ftInteger
        Name = 'cusCode'
        ParamType = ptInput
      end>
    object qryStat90Total: TCurrencyField
      FieldName = 'Total'
    end
  end
  object qryStat120: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT SUM(T.Total) AS Total FROM'
      '(SELECT SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)) +'
      'VAT_AMOUNT(SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)), A.Inv_VAT) AS Total'
      'FROM Invoice A JOIN'
      'Line    B ON(A.Inv_Number = B.Inv_Number)'
      'WHERE A.Cus_Code      = :cusCode'
      'AND A.Inv_Cancelled = ''NO'''
      'AND A.Inv_Paid      = ''NO'''
      'AND A.Inv_Days      = ''120'''
      'GROUP BY A.Inv_Number) T')
    Params = <
      item
        DataType = ftInteger
        Name = 'cusCode'
        ParamType = ptInput
      end>
    object qryStat120Total: TCurrencyField
      FieldName = 'Total'
    end
  end
  object qryStat120Plus: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT SUM(T.Total) AS Total FROM'
      '(SELECT SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)) +'
      'VAT_AMOUNT(SUM(LINE_AMOUNT(B.Line_Units, B.Line_Discount_Price)), A.Inv_VAT) AS Total'
      'FROM Invoice A JOIN'
      'Line    B ON(A.Inv_Number = B.Inv_Number)'
      'WHERE A.Cus_Code      = :cusCode'
      'AND A.Inv_Cancelled = ''NO'''
      'AND A.Inv_Paid      = ''NO'''
      'AND A.Inv_Days      = ''120+'''
      'GROUP BY A.Inv_Number) T')
    Params = <
      item
        DataType = ftInteger
        Name = 'cusCode'
        ParamType = ptInput
      end>
    object qryStat120PlusTotal: TCurrencyField
      FieldName = 'Total'
    end
  end
  object qryQuoteDetail: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT A.Prod_Description,'
      'B.QLine_Number,'
      'B.QLine_Units,'
      'B.QLine_Price,'
      'LINE_AMOUNT(B.QLine_Units, B.QLine_Price) AS Total'
      'FROM Product A JOIN QuoteLine B ON(A.Prod_Code = B.Prod_Code)'
      'WHERE B.Quote_Number = :quoteNum'
      'ORDER BY B.QLine_Number')
    Params = <
      item
        DataType = ftInteger
        Name = 'quoteNum'
        ParamType = ptInput
      end>
    object qryQuoteDetailProd_Description: TStringField
      FieldName = 'Prod_Description'
      Size = 100
    end
    object qryQuoteDetailQLine_Number: TAutoIncField
      FieldName = 'QLine_Number'
    end
    object qryQuoteDetailQLine_Units: TIntegerField
      FieldName = 'QLine_Units'
    end
    object qryQuoteDetailQLine_Price: TCurrencyField
      FieldName = 'QLine_Price'
    end
    object qryQuoteDetailTotal: TCurrencyField
      FieldName = 'Total'
    end
  end
  object qryQuoteTotal: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT Q.Quote_Number,'
      'Q.Quote_Date,'
      'Q.Cus_Code,'
      'Q.Quote_VAT,'
      'SUM(LINE_AMOUNT(QL.QLine_Units, QL.QLine_Price)) +'
      'VAT_AMOUNT(SUM(LINE_AMOUNT(QL.QLine_Units, QL.QLine_Price)), Q.Quote_VAT) AS Total'
      'FROM Quote Q JOIN'
      'QuoteLine QL ON(Q.Quote_Number = QL.Quote_Number)'
      'WHERE Q.Cus_Code = :cusCode'
      'GROUP BY Q.Quote_Number,'
      'Q.Quote_Date,'
      'Q.Cus_Code,'
      'Q.Quote_VAT')
    Params = <
      item
        DataType = ftInteger
        Name = 'cusCode'
        ParamType = ptInput
      end>
    object qryQuoteTotalQuote_Number: TIntegerField
      FieldName = 'Quote_Number'
    end
    object qryQuoteTotalQuote_Date: TDateField
      FieldName = 'Quote_Date'
    end
    object qryQuoteTotalCus_Code: TIntegerField
      FieldName = 'Cus_Code'
    end
    object qryQuoteTotalQuote_VAT: TFloatField
      FieldName = 'Quote_VAT'
    end
    object qryQuoteTotalTotal: TCurrencyField
      FieldName = 'Total'
    end
  end
  object qryQuoteReport: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT A.Cus_Name,'
      'A.Cus_Address1,'
      'A.Cus_Address2,'
      'A.Cus_Address3,'
      'A.Cus_Phone,'
      'A.Cus_VAT_No,'
      'A.Cus_Contact,'
      'B.Quote_Number,'
      'B.Quote_Date,'
      'B.Quote_VAT,'
      'C.QLine_Number,'
      'C.QLine_Units,'
      'C.QLine_Price,'
      'LINE_AMOUNT(C.QLine_Units, C.QLine_Price) AS Total,'
      'D.Prod_Description'
      'FROM Customer  A JOIN'
      'Quote     B ON(A.Cus_Code     = B.Cus_Code)   JOIN'
      'QuoteLine C ON(B.Quote_Number = C.Quote_Number) JOIN'
      'Product   D ON(C.Prod_Code    = D.Prod_Code)'
      'WHERE B.Quote_Number = :quoteNum'
      'ORDER BY C.QLine_Number')
    Params = <
      item
        DataType = ftInteger
        Name = 'quoteNum'
        ParamType = ptInput
      end>
    object qryQuoteReportCus_Name: TStringField
      FieldName = 'Cus_Name'
      Size = 50
    end
    object qryQuoteReportCus_Address1: TStringField
      FieldName = 'Cus_Address1'
      Size = 50
    end
    object qryQuoteReportCus_Address2: TStringField
      FieldName = 'Cus_Address2'
      Size = 50
    end
    object qryQuoteReportCus_Address3: TStringField
      FieldName = 'Cus_Address3'
      Size = 10
    end
    object qryQuoteReportCus_Phone: TStringField
      FieldName = 'Cus_Phone'
      Size = 15
    end
    object qryQuoteReportCus_VAT_No: TStringField
      FieldName = 'Cus_VAT_No'
      Size = 50
    end
    object qryQuoteReportCus_Contact: TStringField
      FieldName = 'Cus_Contact'
      Size = 20
    end
    object qryQuoteReportQuote_Number: TIntegerField
      FieldName = 'Quote_Number'
    end
    object qryQuoteReportQuote_Date: TDateField
      FieldName = 'Quote_Date'
    end
    object qryQuoteReportQuote_VAT: TFloatField
      FieldName = 'Quote_VAT'
      DisplayFormat = '#0.00 %'
    end
    object qryQuoteReportQLine_Number: TAutoIncField
      FieldName = 'QLine_Number'
    end
    object qryQuoteReportQLine_Units: TIntegerField
      FieldName = 'QLine_Units'
    end
    object qryQuoteReportQLine_Price: TCurrencyField
      FieldName = 'QLine_Price'
    end
    object qryQuoteReportTotal: TCurrencyField
      FieldName = 'Total'
    end
    object qryQuoteReportProd_Description: TStringField
      FieldName = 'Prod_Description'
      Size = 100
    end
  end
  object qryDelQline: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'DELETE FROM QuoteLine'
      'WHERE QLine_Number = :lineNum')
    Params = <
      item
        DataType = ftInteger
        Name = 'lineNum'
        ParamType = ptInput
      end>
  end
  object qryUpdatePricePercentage: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'UPDATE Product'
      'SET Prod_Price = Prod_Price + (Prod_Price * (:percentage / 100))'
      'WHERE Prod_Code = :pCode')
    Params = <
      item
        DataType = ftFloat
        Name = 'percentage'
        ParamType = ptInput
      end
      item
        DataType = ftString
        Name = 'pCode'
        ParamType = ptInput
      end>
  end
  object qryUpdatePriceAmount: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'UPDATE Product'
      'SET Prod_Price = Prod_Price + :amount'
      'WHERE Prod_Code = :pCode')
    Params = <
      item
        DataType = ftCurrency
        Name = 'amount'
        ParamType = ptInput
      end
      item
        DataType = ftString
        Name = 'pCode'
        ParamType = ptInput
      end>
  end
  object qryAllUnpaidInv: TQuery
    DatabaseName = 'Quillmere'
    SQL.Strings = (
      'SELECT A.Cus_Name,'
      'A.Cus_Address1,'
      'A.Cus_Address2,'
      'A.Cus_Address3,'
      'A.Cus_Phone,'
      'A.Cus_VAT_No,'
      'A.Cus_Contact,'
      'B.Inv_Number,'
      'B.Inv_Date,'
      'B.Inv_VAT,'
      'B.Inv_Order_No,'
      'C.Line_Number,'
      'C.Line_Units,'
      'C.Line_Price,'
      'C.Line_Discount,'
      'C.Line_Discount_Price,'
      'LINE_AMOUNT(C.Line_Units, C.Line_Discount_Price) AS Total,'
      'D.Prod_Description'
      'FROM Customer A JOIN'
      'Invoice  B ON(A.Cus_Code   = B.Cus_Code)   JOIN'
      'Line     C ON(B.Inv_Number = C.Inv_Number) JOIN'
      'Product  D ON(C.Prod_Code  = D.Prod_Code)'
      'WHERE B.Inv_Date BETWEEN :startDate AND :endDate'
      'ORDER BY C.Line_Number')
    Params = <
      item
        DataType = ftDate
        Name = 'startDate'
        ParamType = ptInput
      end
      item
        DataType = ftDate
        Name = 'endDate'
        ParamType = ptInput
      end>
    object qryAllUnpaidInvCus_Name: TStringField
      FieldName = 'Cus_Name'
      Size = 50
    end
    object qryAllUnpaidInvCus_Address1: TStringField
      FieldName = 'Cus_Address1'
      Size = 50
    end
    object qryAllUnpaidInvCus_Address2: TStringField
      FieldName = 'Cus_Address2'
      Size = 50
    end
    object qryAllUnpaidInvCus_Address3: TStringField
      FieldName = 'Cus_Address3'
      Size = 10
    end
    object qryAllUnpaidInvCus_Phone: TStringField
      FieldName = 'Cus_Phone'
      Size = 15
    end
    object qryAllUnpaidInvCus_VAT_No: TStringField
      FieldName = 'Cus_VAT_No'
      Size = 50
    end
    object qryAllUnpaidInvCus_Contact: TStringField
      FieldName = 'Cus_Contact'
      Size = 20
    end
    object qryAllUnpaidInvInv_Number: TIntegerField
      FieldName = 'Inv_Number'
    end
    object qryAllUnpaidInvInv_Date: TDateField
      FieldName = 'Inv_Date'
    end
    object qryAllUnpaidInvInv_VAT: TFloatField
      FieldName = 'Inv_VAT'
    end
    object qryAllUnpaidInvInv_Order_No: TStringField
      FieldName = 'Inv_Order_No'
      Size = 25
    end
    object qryAllUnpaidInvLine_Number: TAutoIncField
      FieldName = 'Line_Number'
    end
    object qryAllUnpaidInvLine_Units: TIntegerField
      FieldName = 'Line_Units'
    end
    object qryAllUnpaidInvLine_Price: TCurrencyField
      FieldName = 'Line_Price'
    end
    object qryAllUnpaidInvLine_Discount: TIntegerField
      FieldName = 'Line_Discount'
    end
    object qryAllUnpaidInvLine_Discount_Price: TCurrencyField
      FieldName = 'Line_Discount_Price'
    end
    object qryAllUnpaidInvTotal: TCurrencyField
      FieldName = 'Total'
    end
    object qryAllUnpaidInvProd_Description: TStringField
      FieldName = 'Prod_Description'
      Size = 100
    end
  end
  object __datInvDetail: TDataSource
    DataSet = qryInvDetail
  end
  object __datInvReport: TDataSource
    DataSet = qryInvReport
  end
  object __datUnpaidInv: TDataSource
    DataSet = qryUnpaidInv
  end
  object __datCancelledInv: TDataSource
    DataSet = qryCancelledInv
  end
  object __datReportRevenue: TDataSource
    DataSet = qryReportRevenue
  end
  object __datStatementDetail: TDataSource
    DataSet = qryStatementDetail
  end
  object datStatCurrent: TDataSource
    DataSet = qryStatCurrent
  end
  object datStat30: TDataSource
    DataSet = qryStat30
  end
  object datStat60: TDataSource
    DataSet = qryStat60
  end
  object datStat90: TDataSource
    DataSet = qryStat90
  end
  object datStat120: TDataSource
    DataSet = qryStat120
  end
  object datStat120Plus: TDataSource
    DataSet = qryStat120Plus
  end
  object __datQuoteDetail: TDataSource
    DataSet = qryQuoteDetail
  end
  object __datQuoteTotal: TDataSource
    DataSet = qryQuoteTotal
  end
  object __datQuoteReport: TDataSource
    DataSet = qryQuoteReport
  end
  object __datAllUnpaidInv: TDataSource
    DataSet = qryAllUnpaidInv
  end
end
