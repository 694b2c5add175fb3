object frmCopyEmail: TfrmCopyEmail
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Copy Email To Clipboard for Carbon Copy Email List'
  ClientHeight = 522
  ClientWidth = 751
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poMainFormCenter
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object XiPanel1: TXiPanel
    Left = 0
    Top = 0
    Width = 0
    Height = 41
    Align = alTop
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label10: TLabel
      Left = 16
      Top = 10
      Caption = 'Customer Email List'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
  end
  object ListView1: TListView
    Left = 0
    Top = 0
    Width = 100
    Height = 100
    Align = alClient
    Checkboxes = True
    Columns = <
      item
        Caption = 'Customer Name'
        Width = 250
      end
      item
        AutoSize = True
        Caption = 'Email Address'
      end>
    GridLines = True
    MultiSelect = True
    ViewStyle = vsReport
  end
  object XiPanel2: TXiPanel
    Left = 0
    Top = 0
    Width = 0
    Height = 41
    Align = alBottom
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object btnCopy: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDD000000000DDDDDDD0FFFFFFF0DDDDDDD0F88888F0D0000000FFFF
        FFF0D0FFFFF0F88888F0D0F88880FFFFFFF0D0FFFFF0F88888F0D0F88880FFFF
        F000D0FFFFF0F888F0F0D0F88880FFFFF00DD0FFFFF0000000DDD0F888F0F0DD
        DDDDD0FFFFF00DDDDDDDD0000000DDDDDDDDDDDDDDDDDDDDDDDD}
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = 'C&opy'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnCopyClick
    end
    object btnSelectAll: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD0000000000D
        DDDDD0FFFFFFFF0DDDDDD0FFF2FFFF0DDDDDD0FF222FFF0DDDDDD0F22222FF0D
        DDDDD0F22F222F0DDDDDD0F2FFF2220DDDDDD0FFFFFF220DDDDDD0FFFFFFF20D
        DDDDD0FFFFFFFF0DDDDDD0000000000DDDDDDDDDDDDDDDDDDDDD}
      Left = 88
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Select All'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnSelectAllClick
    end
    object btnDeselectAll: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD0000000000D
        DDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0D
        DDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0D
        DDDDD0FFFFFFFF0DDDDDD0000000000DDDDDDDDDDDDDDDDDDDDD}
      Left = 168
      Top = 8
      Width = 85
      Height = 25
      Caption = '&Deselect All'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnDeselectAllClick
    end
    object btnClose: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDD00000000DDDDDDDD07777770DDDDDDDD07333370DDDDDDDD07333370DD
        DDDDDD07333370DDD2DDDD07333370DDD22DDD07333B02222222DD07333B0222
        2222DD07333370DDD22DDD07333370DDD2DDDD07333370DDDDDDDD07333370DD
        DDDDDD07777770DDDDDDDD00000000DDDDDDDDDDDDDDDDDDDDDD}
      Left = 668
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Close'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnCloseClick
    end
  end
end
