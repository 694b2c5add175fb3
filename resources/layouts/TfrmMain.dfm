object frmMain: TfrmMain
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'Quillmere Creator'
  ClientHeight = 500
  ClientWidth = 750
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnActivate = FormActivate
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 13
  object pnlMain: TXiPanel
    Left = 0
    Top = 0
    Width = 750
    Height = 459
    Align = alClient
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object pnlButtons: TXiPanel
      Left = 0
      Top = 0
      Width = 210
      Height = 459
      Align = alLeft
      BevelWidth = 1
      ColorScheme = csRose
      FillDirection = fdVertical
      object DBImage1: TDBImage
        Left = 65
        Top = 8
        Width = 80
        Height = 80
        DataField = 'Com_Logo'
        DataSource = DataModule1.datCompany
        ParentColor = True
        ReadOnly = True
        Stretch = True
        TabStop = False
      end
      object btnAdmin: TXiButton
        Left = 15
        Top = 104
        Width = 180
        Height = 60
        Caption = '&Administration'
        ColorScheme = csNeoSilver
        Gradient = True
        HotTrack = True
        TransparentGlyph = True
        Spacing = 20
        Layout = blGlyphLeft
        OnMouseMove = btnAdminMouseMove
        OnClick = btnAdminClick
      end
      object btnInvoicing: TXiButton
        Left = 15
        Top = 176
        Width = 180
        Height = 60
        Caption = 'I&nvoicing'
        ColorScheme = csNeoSilver
        Gradient = True
        HotTrack = True
        TransparentGlyph = True
        Spacing = 20
        Layout = blGlyphLeft
        OnMouseMove = btnInvoicingMouseMove
        OnClick = btnInvoicingClick
      end
      object btnQuotes: TXiButton
        Left = 15
        Top = 248
        Width = 180
        Height = 60
        Caption = '&Quotes'
        ColorScheme = csNeoSilver
        Gradient = True
        HotTrack = True
        TransparentGlyph = True
        Spacing = 20
        Layout = blGlyphLeft
        OnMouseMove = btnInvoicingMouseMove
        OnClick = btnQuotesClick
      end
      object btnReports: TXiButton
        Left = 15
        Top = 320
        Width = 180
        Height = 60
        Caption = '&Reports'
        ColorScheme = csNeoSilver
        Gradient = True
        HotTrack = True
        TransparentGlyph = True
        Spacing = 20
        Layout = blGlyphLeft
        OnMouseMove = btnReportsMouseMove
        OnClick = btnReportsClick
      end
    end
    object Label1: TLabel
      Left = 232
      Top = 12
      Caption = 'Quillmere Creator'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -32
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object imgAdmin: TImage
      Left = 250
      Top = 72
      Width = 473
      Height = 377
      Center = True
      Stretch = True
      Visible = False
    end
    object imgInv: TImage
      Left = 250
      Top = 72
      Width = 473
      Height = 377
      Center = True
      Stretch = True
      Visible = False
    end
    object imgReports: TImage
      Left = 250
      Top = 72
      Width = 473
      Height = 377
      Center = True
      Stretch = True
      Visible = False
    end
  end
  object pnlBottom: TXiPanel
    Left = 0
    Top = 0
    Width = 0
    Height = 41
    Align = alBottom
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object btnMap: TXiButton
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Map'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnMapClick
    end
    object btnExit: TXiButton
      Left = 667
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Exit'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnExitClick
    end
  end
end
