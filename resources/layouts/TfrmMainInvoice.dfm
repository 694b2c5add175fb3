object frmMainInvoice: TfrmMainInvoice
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
      Caption = 'Customer Invoices'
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
    Height = 41
    Align = alTop
    TabOrder = 1
    object Label2: TLabel
      Transparent = True
      Left = 8
      Top = 14
      Width = 82
      Height = 13
      Caption = 'Customer Name'
    end
    object edtSearch: TEdit
      Left = 96
      Top = 10
      Width = 250
      Height = 21
      MaxLength = 50
      TabOrder = 0
      OnKeyPress = edtSearchKeyPress
    end
    object btnSearch: TXiButton
      ColorScheme = csNeoRose
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDD11DDDDDDDDDDDDD111DDDDDDDDDDDD111DDDDDDDDDDDD11
        1DDDDDDDD000011DDDDDDDD00EEEE08DDDDDDDD0EEEEEE0DDDDDDD0EEEEEEEE0
        DDDDDD0EEEEEEEE0DDDDDD0EFEEEEEE08DDDDD0EEFEEEEE0DDDDDDD0EEFEEE08
        DDDDDDD00EEEE08DDDDDDDDDD0000DDDDDDDDDDDDDDDDDDDDDDD}
      Left = 356
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Search'
      TabOrder = 1
      OnClick = btnSearchClick
    end
  end
  object PopupMenu1: TPopupMenu
    object New1: TMenuItem
      Caption = 'New...'
      OnClick = New1Click
    end
    object Edit1: TMenuItem
      Caption = 'Edit...'
      OnClick = Edit1Click
    end
    object Delete1: TMenuItem
      Caption = 'Delete'
      OnClick = Delete1Click
    end
  end
  object DBGrid1: TDBGrid
    Left = 0
    Top = 82
    Width = 750
    Height = 170
    ReadOnly = True
    Align = alTop
    PopupMenu = PopupMenu1
    TabOrder = 2
    DataSource = DataModule1.datCustomer
    Columns = <
      item
        FieldName = 'Cus_Name'
        Title.Caption = 'Customer Name'
      end
      item
        FieldName = 'Cus_Phone'
        Title.Caption = 'Customer Phone'
      end
      item
        FieldName = 'Cus_Contact'
        Title.Caption = 'Customer Contact'
      end>
  end
  object Panel3: TXiPanel
    ColorScheme = csRose
    Left = 0
    Top = 252
    Width = 750
    Height = 25
    Align = alTop
    TabOrder = 3
  end
  object DBGrid2: TDBGrid
    Left = 0
    Top = 277
    Width = 750
    Height = 182
    ReadOnly = True
    Align = alClient
    TabOrder = 4
    OnDblClick = DBGrid2DblClick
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
  object Panel4: TXiPanel
    ColorScheme = csRose
    Left = 0
    Top = 459
    Width = 750
    Height = 41
    Align = alBottom
    TabOrder = 5
    object btnNewInv: TXiButton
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
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = '&New'
      TabOrder = 0
      OnClick = btnNewInvClick
    end
    object btnViewInv: TXiButton
      ColorScheme = csNeoRose
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDD00000000DDDDDDDD0FFFFFF0DDDDDD00F888888F
        00DDD080FFFFFFFF080DD08888888888880DD07777777777770DD0777777777A
        770DD07777777777770DDD000000000000DDDDDD0FFFFFF0DDDDDDDD0F8888F0
        DDDDDDDD0FFFFFF0DDDDDDDD00000000DDDDDDDDDDDDDDDDDDDD}
      Left = 88
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Print...'
      TabOrder = 1
      OnClick = btnViewInvClick
    end
    object btnDetail: TXiButton
      ColorScheme = csNeoRose
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD11DDDDDDDDD000D11DDD000000EEE0
        11DDDD0FFF0EEEEE0DDDDD0F880EEEEE0DDDDD0FFF0EFEEE08DDDD0F8880EEE0
        0DDDDD0FFFFF0000DDDDDD0F888888F0DDDDDD0FFFFFFFF0DDDDDD0F888888F0
        DDDDDD0FFFFFFFF0DDDDDD0000000000DDDDDDDDDDDDDDDDDDDD}
      Left = 168
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Detail'
      TabOrder = 2
      OnClick = btnDetailClick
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
      Left = 645
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Close'
      TabOrder = 3
      OnClick = btnCloseClick
    end
  end
end
