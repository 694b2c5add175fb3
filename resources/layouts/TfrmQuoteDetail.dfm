object frmQuoteDetail: TfrmQuoteDetail
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Quote Detail'
  ClientHeight = 500
  ClientWidth = 750
  Color = clBtnFace
  Position = poMainFormCenter
  OnShow = FormShow
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TXiPanel
    ColorScheme = csRose
    Left = 0
    Top = 0
    Width = 750
    Height = 41
    Align = alTop
    TabOrder = 0
    object Label1: TLabel
      Left = 8
      Top = 8
      Width = 300
      Height = 24
      Caption = 'Quote Detail'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
    end
  end
  object Panel2: TXiPanel
    ColorScheme = csRose
    Left = 0
    Top = 41
    Width = 750
    Height = 25
    Align = alTop
    TabOrder = 1
  end
  object DBGrid1: TDBGrid
    Left = 0
    Top = 66
    Width = 750
    Height = 170
    ReadOnly = True
    Align = alTop
    TabOrder = 2
    OnCellClick = DBGrid1CellClick
    DataSource = DataModule1.__datQuoteTotal
    Columns = <
      item
        FieldName = 'Quote_Number'
        Title.Caption = 'Quote Number'
      end
      item
        FieldName = 'Quote_Date'
        Title.Caption = 'Quote Date'
      end
      item
        FieldName = 'Total'
      end>
  end
  object Panel3: TXiPanel
    ColorScheme = csRose
    Left = 0
    Top = 236
    Width = 750
    Height = 25
    Align = alTop
    TabOrder = 3
  end
  object DBGrid2: TDBGrid
    Left = 0
    Top = 261
    Width = 750
    Height = 198
    ReadOnly = True
    Align = alClient
    TabOrder = 4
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
  object Panel4: TXiPanel
    ColorScheme = csRose
    Left = 0
    Top = 459
    Width = 750
    Height = 41
    Align = alBottom
    TabOrder = 5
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
      Left = 667
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Close'
      TabOrder = 0
      OnClick = btnCloseClick
    end
  end
end
