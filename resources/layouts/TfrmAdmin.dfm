object frmAdmin: TfrmAdmin
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'Administration'
  ClientHeight = 235
  ClientWidth = 760
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poMainFormCenter
  PixelsPerInch = 96
  TextHeight = 13
  object XiPanel1: TXiPanel
    Left = 0
    Top = 0
    Width = 760
    Height = 194
    Align = alClient
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label1: TLabel
      Left = 16
      Top = 8
      Caption = 'Administration'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -24
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      OnMouseMove = ClearHintMouseMove
    end
    object pnlButtons: TXiPanel
      Left = 4
      Top = 48
      Width = 752
      Height = 99
      BevelWidth = 1
      ColorScheme = csRose
      FillDirection = fdVertical
      OnMouseMove = ClearHintMouseMove
      object btnCustomer: TXiButton
        Glyph.Data = {
          F6000000424DF600000000000000760000002800000010000000100000000100
          0400000000008000000000000000000000001000000000000000000000000000
          80000080000000808000800000008000800080800000C0C0C000808080000000
          FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
          DDDDDD000000000000DDDD0CCCCFFCCCC0DDDD0CCCCFFCCCC0DDDD0CCCCFFCCC
          C0DDDDD0CCCCCCCC0DDDDDDD00CCCC00DDDDDDDDDD0000DDDDDDDDDDD0BBBB0D
          DDDDDDDD0BB00BB0DDDDDDDD0BBBBBB0DDDDDDDD0B0BB0B0DDDDDDDD0BBBBBB0
          DDDDDDDDD0BBBB0DDDDDDDDDDD0000DDDDDDDDDDDDDDDDDDDDDD}
        Left = 12
        Top = 12
        Width = 175
        Height = 75
        Caption = 'C&ustomer'
        ColorScheme = csNeoSilver
        Gradient = True
        HotTrack = True
        TransparentGlyph = True
        OnMouseMove = btnCustomerMouseMove
        OnClick = btnCustomerClick
      end
      object btnProduct: TXiButton
        Glyph.Data = {
          F6000000424DF600000000000000760000002800000010000000100000000100
          0400000000008000000000000000000000001000000000000000000000000000
          80000080000000808000800000008000800080800000C0C0C000808080000000
          FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
          DDDDDDDDDD000000DDDDDDDD0033333800DDDD00333333338800D03333333333
          8830D033333333338830D033333333338830D033333333338830D03333333333
          3830D03333BBBBB33330D033BBBBBBBBB330D03BBBBBBBBBBB30DD003BBBBBBB
          300DDDDD003BBB300DDDDDDDDD00000DDDDDDDDDDDDDDDDDDDDD}
        Left = 197
        Top = 12
        Width = 175
        Height = 75
        Caption = '&Product'
        ColorScheme = csNeoSilver
        Gradient = True
        HotTrack = True
        TransparentGlyph = True
        OnMouseMove = btnProductMouseMove
        OnClick = btnProductClick
      end
      object btnCompany: TXiButton
        Glyph.Data = {
          F6000000424DF600000000000000760000002800000010000000100000000100
          0400000000008000000000000000000000001000000000000000000000000000
          80000080000000808000800000008000800080800000C0C0C000808080000000
          FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
          DDDD0000000000000000DD077707070770DDDD077707070770DDDD0C7C0C7C0C
          70DDDD077707770770DDDD0C7C0C7C0C70DDDD077707770770DDDD0C7C0C7C0C
          70DDDD077707770770DDDD0000C7C70000DDDDDDD077770DDDDDDDDDD0C7C70D
          DDDDDDDDD077770DDDDDDDDDD000000DDDDDDDDDDDDDDDDDDDDD}
        Left = 382
        Top = 12
        Width = 175
        Height = 75
        Caption = 'Co&mpany'
        ColorScheme = csNeoSilver
        Gradient = True
        HotTrack = True
        TransparentGlyph = True
        OnMouseMove = btnCompanyMouseMove
        OnClick = btnCompanyClick
      end
      object btnVAT: TXiButton
        Glyph.Data = {
          F6000000424DF600000000000000760000002800000010000000100000000100
          0400000000008000000000000000000000001000000000000000000000000000
          80000080000000808000800000008000800080800000C0C0C000808080000000
          FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
          DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD99DDDDDDD000DDDDD99DDDDD0FF
          F0DDDDD99DDDD0FFF0DDDDDD99DDDD000DDDDDDDD99DDDDDDDDDDDDDDD99DDDD
          DDDDDDDDDDD99DDDDDDDDDDDDDDD99DDDDDDDD000DDDD99DDDDDD0FFF0DDDD99
          DDDDD0FFF0DDDDD99DDDDD000DDDDDDD99DDDDDDDDDDDDDDDDDD}
        Left = 567
        Top = 12
        Width = 175
        Height = 75
        Caption = 'V&AT / Tax Rate'
        ColorScheme = csNeoSilver
        Gradient = True
        HotTrack = True
        TransparentGlyph = True
        OnMouseMove = btnVATMouseMove
        OnClick = btnVATClick
      end
    end
    object Label2: TLabel
      Left = 16
      Top = 160
      Caption = ''
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      OnMouseMove = ClearHintMouseMove
    end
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
      Left = 677
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Close'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnMouseMove = ClearHintMouseMove
      OnClick = btnCloseClick
    end
  end
end
