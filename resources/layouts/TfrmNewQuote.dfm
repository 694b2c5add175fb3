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
    Ctl3D = False
    NumGlyphs = 2
    PopupColor = clWhite
    Color = clWhite
    TabOrder = 0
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
    Ctl3D = False
    Color = clWhite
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
    ColorScheme = csRose
    Left = 0
    Top = 405
    Width = 688
    Height = 41
    Align = alBottom
    TabOrder = 6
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
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Close'
      TabOrder = 1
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
      Top = 8
      Width = 82
      Height = 25
      Caption = '&Delete Line'
      Enabled = False
      TabOrder = 0
      OnClick = btnDelLineClick
    end
  end
end
