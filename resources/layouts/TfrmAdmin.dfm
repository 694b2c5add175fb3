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
