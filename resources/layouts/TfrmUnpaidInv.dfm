object frmUnpaidInv: TfrmUnpaidInv
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'Unpaid Invoices'
  ClientHeight = 446
  ClientWidth = 760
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
    Width = 760
    Height = 41
    Align = alTop
    TabOrder = 0
    object Label1: TLabel
      Left = 8
      Top = 8
      Width = 300
      Height = 24
      Caption = 'Unpaid Invoices'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
    end
  end
  object ListView1: TListView
    Left = 0
    Top = 41
    Width = 760
    Height = 364
    Align = alClient
    Checkboxes = True
    Columns = <
      item
        AutoSize = True
        Caption = 'Invoice Number'
      end
      item
        AutoSize = True
        Caption = 'Order Number'
      end
      item
        AutoSize = True
        Caption = 'Invoice Date'
      end
      item
        AutoSize = True
        Caption = 'Customer Name'
      end
      item
        AutoSize = True
        Caption = 'Customer Contact'
      end
      item
        AutoSize = True
        Caption = 'Customer Phone'
      end
      item
        AutoSize = True
        Caption = 'Invoice Days'
      end>
    GridLines = True
    Hint = 'Double-click to view invoice'
    ReadOnly = True
    RowSelect = True
    ParentShowHint = False
    ShowHint = True
    TabOrder = 1
    ViewStyle = vsReport
    OnDblClick = ListView1DblClick
  end
  object Panel2: TXiPanel
    ColorScheme = csRose
    Left = 0
    Top = 405
    Width = 760
    Height = 41
    Align = alBottom
    TabOrder = 2
    object btnPay: TXiButton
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
      OnClick = btnPayClick
    end
    object btnPayPeriod: TXiButton
      ColorScheme = csNeoRose
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDCDDDDDDDDDDDDDDDCCDDDDDDDDDDDDCCCCCCCDDD000000CCCCC
        C0DDD0FFFFFFFCCFF0DDD0F0F0F0FCFFF0DDD0FFFFFFFFFFF0DDD0F0F0F0F0F0
        F0DDD0FFFFFFFFFFF0DDD0F0F0F0F0F0F0DDD0FFFFFFFFFFF0DDD00000000000
        00DDD0999999999990DDD0000000000000DDDDDDDDDDDDDDDDDD}
      Left = 88
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Advance'
      TabOrder = 1
      OnClick = btnPayPeriodClick
    end
    object btnSelectAll: TXiButton
      ColorScheme = csNeoRose
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD0000000000D
        DDDDD0FFFFFFFF0DDDDDD0FFF2FFFF0DDDDDD0FF222FFF0DDDDDD0F22222FF0D
        DDDDD0F22F222F0DDDDDD0F2FFF2220DDDDDD0FFFFFF220DDDDDD0FFFFFFF20D
        DDDDD0FFFFFFFF0DDDDDD0000000000DDDDDDDDDDDDDDDDDDDDD}
      Left = 168
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Select All'
      TabOrder = 2
      OnClick = btnSelectAllClick
    end
    object btnDeselectAll: TXiButton
      ColorScheme = csNeoRose
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD0000000000D
        DDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0D
        DDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0D
        DDDDD0FFFFFFFF0DDDDDD0000000000DDDDDDDDDDDDDDDDDDDDD}
      Left = 248
      Top = 8
      Width = 84
      Height = 25
      Caption = '&Deselect All'
      TabOrder = 3
      OnClick = btnDeselectAllClick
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
      Left = 677
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Close'
      TabOrder = 4
      OnClick = btnCloseClick
    end
  end
end
