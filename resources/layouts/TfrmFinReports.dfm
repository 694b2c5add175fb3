object frmFinReports: TfrmFinReports
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'Financial Reports'
  ClientHeight = 340
  ClientWidth = 594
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
    Width = 0
    Height = 41
    Align = alBottom
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object btnClose: TXiButton
      Left = 511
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
    object Button1: TButton
      Left = 300
      Top = 8
      Width = 75
      Height = 25
      Caption = 'Button1'
      Visible = False
      OnClick = Button1Click
    end
    object chbExport: TRbCheckBox
      Left = 8
      Top = 12
      Width = 200
      Height = 17
      Caption = 'Export Report After Preview'
      FadeSpeed = fsMedium
      ParentColor = True
    end
  end
  object XiPanel2: TXiPanel
    Left = 0
    Top = 0
    Width = 594
    Height = 299
    Align = alClient
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label1: TLabel
      Left = 0
      Top = 8
      Caption = 'Financial Reports'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -24
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Alignment = taCenter
      AutoSize = False
      Width = 594
      Height = 30
    end
    object Label2: TLabel
      Left = 0
      Top = 238
      Caption = ''
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = []
      ParentFont = False
      Align = alBottom
      Alignment = taCenter
      AutoSize = False
      Height = 61
    end
    object QxGIFAnimator1: TQxGIFAnimator
      Left = 16
      Top = 56
      Width = 105
      Height = 105
    end
    object btnDateRevenue: TXiButton
      Left = 16
      Top = 56
      Width = 150
      Height = 75
      Layout = blGlyphTop
      Caption = '&Date Based Revenue'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnMouseMove = btnDateRevenueMouseMove
      OnClick = btnDateRevenueClick
    end
    object btnMonthEndStat: TXiButton
      Left = 216
      Top = 56
      Width = 150
      Height = 75
      Layout = blGlyphTop
      Caption = '&Month End Statement'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnMouseMove = btnMonthEndStatMouseMove
      OnClick = btnMonthEndStatClick
    end
    object btnAllUnpaidInvoices: TXiButton
      Left = 416
      Top = 56
      Width = 150
      Height = 75
      Layout = blGlyphTop
      Caption = '&All Unpaid Invoices'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnMouseMove = btnAllUnpaidInvoicesMouseMove
      OnClick = btnAllUnpaidInvoicesClick
    end
    object btnNewReport: TXiButton
      Left = 16
      Top = 160
      Width = 150
      Height = 75
      Layout = blGlyphTop
      Caption = 'Cr&eate New Report'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnMouseMove = btnNewReportMouseMove
      OnClick = btnNewReportClick
    end
    object btnEditReport: TXiButton
      Left = 216
      Top = 160
      Width = 150
      Height = 75
      Layout = blGlyphTop
      Caption = 'E&dit Report'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnMouseMove = btnEditReportMouseMove
      OnClick = btnEditReportClick
    end
    object btnPreviewReport: TXiButton
      Left = 416
      Top = 160
      Width = 150
      Height = 75
      Layout = blGlyphTop
      Caption = '&Preview Report'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnMouseMove = btnPreviewReportMouseMove
      OnClick = btnPreviewReportClick
    end
  end
  object OpenDialog1: TOpenDialog
    DefaultExt = 'qr2'
    Filter = 'QRDesigner Report (*.qr2)|*.qr2'
    InitialDir = '.\Reports'
  end
  object OpenDialog2: TOpenDialog
    DefaultExt = 'dfm'
    Filter = '|*.dfm'
  end
  object SaveDialog1: TSaveDialog
    DefaultExt = 'qr2'
    Filter = '|*.qr2'
  end
end
