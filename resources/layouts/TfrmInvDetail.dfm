object frmInvDetail: TfrmInvDetail
  Left = 0
  Top = 0
  Caption = 'Invoice Detail'
  ClientHeight = 500
  ClientWidth = 750
  Color = clBtnFace
  Position = poMainFormCenter
  WindowState = wsMaximized
  OnActivate = FormActivate
  OnResize = FormResize
  OnShow = FormResize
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
      Caption = 'Invoice Detail'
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
    DataSource = DataModule1.datInvoice
    Columns = <
      item
        FieldName = 'Inv_Number'
        Title.Caption = 'Invoice Number'
      end
      item
        FieldName = 'Inv_Date'
        Title.Caption = 'Invoice Date'
      end
      item
        FieldName = 'Inv_PayDate'
        Title.Caption = 'Invoice PayDate'
      end
      item
        FieldName = 'Inv_Order_No'
        Title.Caption = 'Invoice Order Number'
      end
      item
        FieldName = 'Inv_Paid'
        Title.Caption = 'Invoice Paid'
      end
      item
        FieldName = 'Inv_Days'
        Title.Caption = 'Invoice Days'
      end
      item
        FieldName = 'Inv_Cancelled'
        Title.Caption = 'Invoice Cancelled'
      end>
  end
  object Panel3: TXiPanel
    ColorScheme = csRose
    Left = 0
    Top = 236
    Width = 750
    Height = 41
    Align = alTop
    TabOrder = 3
    object btnPayInvoice: TXiButton
      ColorScheme = csNeoRose
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD22222222222222DD2AAAAAAAAAA
        AA2DD2A22AAAAAA22A2DD2A2AAA000AAA22DD2AAAAAAA0AAAA2DD2AAAAA000AA
        AA7DD2AAAAA0AAAAAA2DD2A2AAA000AAA22DD2A22AAAAAA22A2DD2AAAAAAAAAA
        AA2DD22222222222222DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Pay'
      TabOrder = 0
      OnClick = btnPayInvoiceClick
    end
    object btnCancelInvoice: TXiButton
      ColorScheme = csNeoRose
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDD0000000000000DDD099FFFFFF99F0DDD0F99FFFF99
        FF0DDD0FF99FF99FFF0DDD0FFF9999FFFF0DDD0FFF9999FFFF0DDD0FF99FF99F
        FF0DDD0F99FFFF99FF0DDD099FFFFFF99F0DDD0FFFFFFFF0000DDD0F88FFFFF0
        F0DDDD0FFFFFFFF00DDDDD0000000000DDDDDDDDDDDDDDDDDDDD}
      Left = 88
      Top = 8
      Width = 75
      Height = 25
      Caption = 'C&ancel'
      TabOrder = 1
      OnClick = btnCancelInvoiceClick
    end
  end
  object DBGrid2: TDBGrid
    Left = 0
    Top = 277
    Width = 750
    Height = 182
    ReadOnly = True
    Align = alClient
    TabOrder = 4
    DataSource = DataModule1.__datInvDetail
    Columns = <
      item
        FieldName = 'Prod_Description'
        Title.Caption = 'Product Description'
      end
      item
        FieldName = 'Line_Units'
        Title.Caption = 'Units'
        Alignment = taCenter
        Title.Alignment = taCenter
      end
      item
        FieldName = 'Line_Discount'
        Title.Caption = 'Unit Discount'
        Alignment = taCenter
        Title.Alignment = taCenter
      end
      item
        FieldName = 'Line_Price'
        Title.Caption = 'Unit Price'
      end
      item
        FieldName = 'Line_Discount_Price'
        Title.Caption = 'Discounted Price'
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
      Left = 645
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Close'
      TabOrder = 0
      OnClick = btnCloseClick
    end
  end
end
