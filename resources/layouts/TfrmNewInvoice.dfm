object frmNewInvoice: TfrmNewInvoice
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'New Invoice'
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
  object Label1: TLabel
    Left = 16
    Top = 16
    Width = 76
    Height = 13
    Caption = 'Order Number'
  end
  object edtOrderNo: TEdit
    Left = 120
    Top = 12
    Width = 200
    Height = 21
    CharCase = ecUpperCase
    MaxLength = 25
    TabOrder = 0
  end
  object Label2: TLabel
    Left = 16
    Top = 44
    Width = 76
    Height = 13
    Caption = 'Invoice Date'
  end
  object DateEdit1: TDateEdit
    Left = 120
    Top = 40
    Width = 121
    Height = 21
    Ctl3D = False
    NumGlyphs = 2
    PopupColor = clWhite
    Color = clWhite
    TabOrder = 1
  end
  object btnCreateInv: TXiButton
    ColorScheme = csNeoRose
    Glyph.Data = {
      F6000000424DF600000000000000760000002800000010000000100000000100
      0400000000008000000000000000000000001000000000000000000000000000
      80000080000000808000800000008000800080800000C0C0C000808080000000
      FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
      DDDDDDDDDDDDDDDDDDDDDDD000000000DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0
      DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0
      DDDDDDD0FFFFFFF0DDDDDDD0FFFFFF0BDDBDDDD0FFFFF0DBBDDDDDD0FFFF0BBB
      BBBDDDD0FFFF0BDBBDDDDDD000000DBDDBDDDDDDDDDDDDBDDDDD}
    Left = 336
    Top = 38
    Width = 75
    Height = 25
    Caption = 'Cr&eate'
    TabOrder = 2
    OnClick = btnCreateInvClick
  end
  object Label3: TLabel
    Left = 16
    Top = 84
    Width = 118
    Height = 13
    Caption = 'Product Description'
  end
  object DBLookupComboBox1: TDBLookupComboBox
    Left = 120
    Top = 80
    Width = 300
    Height = 21
    DropDownRows = 15
    KeyField = 'Prod_Code'
    ListField = 'Prod_Description'
    ListSource = DataModule1.datProduct
    TabOrder = 3
  end
  object Label4: TLabel
    Left = 16
    Top = 112
    Width = 34
    Height = 13
    Caption = 'Units'
  end
  object spnUnitCount: TQxSpinEdit
    Left = 120
    Top = 108
    Width = 121
    Height = 21
    Ctl3D = False
    Color = clWhite
    MaxValue = 2000000000
    MinValue = 1
    TabOrder = 4
    Value = 1
    OnChange = spnUnitCountChange
    OnExit = spnUnitCountExit
  end
  object Label5: TLabel
    Left = 16
    Top = 140
    Width = 64
    Height = 13
    Caption = 'Discount %'
  end
  object edtDiscount: TEdit
    Left = 120
    Top = 136
    Width = 121
    Height = 21
    TabOrder = 5
    Text = '0'
  end
  object Label6: TLabel
    Left = 440
    Top = 84
    Width = 94
    Height = 13
    Caption = 'Invoice Number:'
  end
  object Label7: TLabel
    Left = 528
    Top = 84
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
    ColorScheme = csNeoRose
    Glyph.Data = {
      F6000000424DF600000000000000760000002800000010000000100000000100
      0400000000008000000000000000000000001000000000000000000000000000
      80000080000000808000800000008000800080800000C0C0C000808080000000
      FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
      DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD22DDDDDDDDDDDDDD222DD
      DDDDDDDDDDD2222DDDDDD22222222222DDDDD2AAAAAAAAAA2DDDD2AAAAAAAAAA
      22DDD2AAAAAAAAAA2DDDD22222222222DDDDDDDDDDD2222DDDDDDDDDDDD222DD
      DDDDDDDDDDD22DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}
    Left = 336
    Top = 134
    Width = 75
    Height = 25
    Caption = 'S&ubmit'
    Enabled = False
    TabOrder = 6
    OnClick = btnSubmitClick
    OnMouseDown = btnSubmitMouseDown
  end
  object DBGrid1: TDBGrid
    Left = 16
    Top = 176
    Width = 656
    Height = 216
    TabOrder = 7
    DataSource = DataModule1.__datInvDetail
    Columns = <
      item
        FieldName = 'Prod_Description'
        Width = 200
        Title.Caption = 'Product Description'
      end
      item
        FieldName = 'Line_Units'
        Width = 50
        Title.Caption = 'Units'
        Alignment = taCenter
        Title.Alignment = taCenter
      end
      item
        FieldName = 'Line_Discount'
        Width = 80
        Title.Caption = 'Unit Discount'
        Alignment = taCenter
        Title.Alignment = taCenter
      end
      item
        FieldName = 'Line_Price'
        Width = 90
        Title.Caption = 'Unit Price'
      end
      item
        FieldName = 'Line_Discount_Price'
        Width = 100
        Title.Caption = 'Discounted Price'
      end
      item
        FieldName = 'Total'
        Width = 90
      end>
  end
  object btnClose: TXiButton
    ColorScheme = csNeoRose
    Glyph.Data = {
      F6000000424DF600000000000000760000002800000010000000100000000100
      0400000000008000000000000000000000001000000000000000000000000000
      80000080000000808000800000008000800080800000C0C0C000808080000000
      FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
      DDDDDD00000000DDDDDDDD07777770DDDDDDDD07333370DDDDDDDD07333370DD
      DDDDDD07333370DDD2DDDD07333370DDD22DDD07333B02222222DD07333B0222
      2222DD07333370DDD22DDD07333370DDD2DDDD07333370DDDDDDDD07333370DD
      DDDDDD07777770DDDDDDDD00000000DDDDDDDDDDDDDDDDDDDDDD}
    Left = 597
    Top = 408
    Width = 75
    Height = 25
    Caption = '&Close'
    TabOrder = 9
    OnClick = btnCloseClick
  end
  object btnDelLine: TXiButton
    ColorScheme = csNeoRose
    Glyph.Data = {
      F6000000424DF600000000000000760000002800000010000000100000000100
      0400000000008000000000000000000000001000000000000000000000000000
      80000080000000808000800000008000800080800000C0C0C000808080000000
      FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
      DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
      DDDDDDDDDDDDDDDDDDDDDD000000000000DDDD099999999990DDDD0999999999
      90DDDD000000000000DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
      DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}
    Left = 16
    Top = 408
    Width = 82
    Height = 25
    Caption = '&Delete Line'
    Enabled = False
    TabOrder = 8
    OnClick = btnDelLineClick
  end
end
