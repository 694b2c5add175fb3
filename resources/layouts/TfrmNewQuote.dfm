object frmNewQuote: TfrmNewQuote
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'New Quote'
  ClientHeight = 446
  ClientWidth = 688
  Color = clBtnFace
  Position = poMainFormCenter
  OnActivate = FormActivate
  OnShow = FormShow
  OnClose = FormClose
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Label2: TLabel
    Left = 16
    Top = 16
    Width = 64
    Height = 13
    Caption = 'Quote Date'
  end
  object DateEdit1: TDateEdit
    Left = 120
    Top = 12
    Width = 121
    Height = 21
    TabOrder = 0
  end
  object btnCreateInv: TXiButton
    Left = 336
    Top = 10
    Width = 75
    Height = 25
    Caption = 'Cr&eate'
    TabOrder = 1
    OnClick = btnCreateInvClick
  end
  object Label3: TLabel
    Left = 16
    Top = 56
    Width = 118
    Height = 13
    Caption = 'Product Description'
  end
  object DBLookupComboBox1: TDBLookupComboBox
    Left = 120
    Top = 52
    Width = 300
    Height = 21
    DropDownRows = 15
    KeyField = 'Prod_Code'
    ListField = 'Prod_Description'
    ListSource = DataModule1.datProduct
    TabOrder = 2
  end
  object Label4: TLabel
    Left = 16
    Top = 84
    Width = 34
    Height = 13
    Caption = 'Units'
  end
  object spnUnitCount: TQxSpinEdit
    Left = 120
    Top = 80
    Width = 121
    Height = 21
    MaxValue = 2000000000
    MinValue = 1
    TabOrder = 3
    Value = 1
    OnChange = spnUnitCountChange
    OnExit = spnUnitCountExit
  end
  object Label6: TLabel
    Left = 440
    Top = 56
    Width = 82
    Height = 13
    Caption = 'Quote Number:'
  end
  object Label7: TLabel
    Left = 520
    Top = 56
    Width = 3
    Height = 13
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clNavy
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object btnSubmit: TXiButton
    Left = 336
    Top = 78
    Width = 75
    Height = 25
    Caption = 'S&ubmit'
    Enabled = False
    TabOrder = 4
    OnClick = btnSubmitClick
    OnMouseDown = btnSubmitMouseDown
  end
  object DBGrid1: TDBGrid
    Left = 16
    Top = 120
    Width = 656
    Height = 272
    TabOrder = 5
    DataSource = DataModule1.__datQuoteDetail
    Columns = <
      item
        FieldName = 'Prod_Description'
        Title.Caption = 'Product Description'
      end
      item
        FieldName = 'QLine_Units'
        Title.Caption = 'Units'
      end
      item
        FieldName = 'QLine_Price'
        Title.Caption = 'Price'
      end
      item
        FieldName = 'Total'
      end>
  end
  object Panel1: TXiPanel
    Left = 0
    Top = 405
    Width = 688
    Height = 41
    Align = alBottom
    TabOrder = 6
    object btnClose: TXiButton
      Left = 597
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Close'
      TabOrder = 1
      OnClick = btnCloseClick
    end
    object btnDelLine: TXiButton
      Left = 16
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Delete Line'
      Enabled = False
      TabOrder = 0
      OnClick = btnDelLineClick
    end
  end
end
