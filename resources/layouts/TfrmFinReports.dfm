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
    OnMouseMove = PanelMouseMove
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
    OnMouseMove = PanelMouseMove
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
      OnMouseMove = PanelMouseMove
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
      OnMouseMove = PanelMouseMove
    end
    object QxGIFAnimator1: TQxGIFAnimator
      Left = 16
      Top = 56
      Width = 105
      Height = 105
    end
    object btnDateRevenue: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDD00000000000000DD0DDDDDDDDDDDDDDD0DDDDDDDDDD
        DDDDD0DDDDDDDDDDDDDDD09DDDDDDDDDDDDDD0D9DDDDDDDDDDDDD0DD9DDD99DD
        DDDDD0DDD9D9DD9DDDDDD0DDDD9DDDD9DDDDD0DDDDDDDDDD9DDDD0DDDDDDDDDD
        D9DDD0DDDDDDDDDDDD9DD0DDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}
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
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD00000000000
        00DDD0FFFFFFFF9990DDD0F0F0F0F09990DDD0FFFFFFFFFFF0DDD0F0F0F0F0F0
        F0DDD0FFFFFFFFFFF0DDD0F0F0F0F0F0F0DDD0FFFFFFFFFFF0DDD00000000000
        00DDD0999999999990DDD0000000000000DDDDDDDDDDDDDDDDDD}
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
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDD000000000DDDDDDD0FFFFFFF0DDDDDDD0F88999F0DD
        DDDDD0FFF999F0DDDDDDD0F88999F000DDDDD0FFFFFFF0F0DDDDD0F88888F0F0
        0DDDD0FFFFFFF0FF0DDDD0000000000F0DDDDDD0FFFFFF0F0DDDDDD00000000F
        0DDDDDDDD0FFFFFF0DDDDDDDD00000000DDDDDDDDDDDDDDDDDDD}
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
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDD000000000DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0
        DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0
        DDDDDDD0FFFFFFF0DDDDDDD0FFFFFF0BDDBDDDD0FFFFF0DBBDDDDDD0FFFF0BBB
        BBBDDDD0FFFF0BDBBDDDDDD000000DBDDBDDDDDDDDDDDDBDDDDD}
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
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDD0DDDDDDDDDDDDDDD000DDDDDDDDDDDDD0770DDDDDD
        DDDDDDD07B0DDDDDDDDDDDD0FBB0DDDDDDDDDDDD0FBB0DDDDDDDDDDDD0FBB0DD
        DDDDDDDDDD0FBB0DDDDDDDDDDDD0FBB0DDDDDDDDDDDD0FBB0DDDDDDDDDDDD0F9
        90DDDDDDDDDDDD0F90DDDDDDDDDDDDD00DDDDDDDDDDDDDDDDDDD}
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
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD11DDD000000000D
        111DDD0FFFF0EEE011DDDD0F880EEEEE0DDDDD0FFF0EEEEE0DDDDD0F880EFEEE
        0DDDDD0FFF0EEEEE0DDDDD0F88800000DDDDDD0FFFFFFFF0DDDDDD0F888888F0
        DDDDDD0FFFFFFFF0DDDDDD0000000000DDDDDDDDDDDDDDDDDDDD}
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
  object ReportDesignerDialog1: TReportDesignerDialog
    AfterPreview = ReportDesignerDialog1AfterPreview
    BeforeGetQueryParams = ReportDesignerDialog1BeforeGetQueryParams
    AfterReportLoaded = ReportDesignerDialog1AfterReportLoaded
    ShowFilterBeforePrint = False
    UseDataModules = True
    UseCurrentDatasets = False
    SaveLoadPrinterSetup = False
    ScriptsEnabled = True
    PrepareAutomatically = False
    PrintIfEmpty = True
    UsePrinterSettings = False
    UseModalPreview = False
    UserSettings = [AllowSQLEdit, AllowDatasetEdit, AllowBlockEdit, AllowScriptEdit]
    EditorSettings = [UndoEnabled, AutoEditAfterInsert, ShowDatafieldListbox, DatafieldsSorted]
    DefaultFileExtension = '.QR2'
    DefaultFileFilter = 'Reports|*.QR2'
  end
  object QRDesignBDETableInterface1: TQRDesignBDETableInterface
    MenuTitle = 'Table'
    ReadOnly = False
    DefaultDatabaseOnly = False
  end
  object QRDesignBDEQueryInterface1: TQRDesignBDEQueryInterface
    MenuTitle = 'Query'
    RequestLive = False
    UniDirectional = False
    DefaultDatabaseOnly = False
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
  object NewReportDialog: TSaveDialog
    DefaultExt = 'qr2'
    Filter = 'QRDesigner Report (*.qr2)|*.qr2'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing]
    Title = 'Create New Report'
  end
  object SaveDialog2: TSaveDialog
    DefaultExt = 'pmk'
    Filter = 'Pellmark Presentation File Format (*.pmk)|*.pmk|Enhanced MetaFile (*.emf)|*.emf|Windows Bitmap (*.bmp)|*.bmp|Joint Photographic Experts Group (*.jpg)|*.jpg|Portable Document Format (*.pdf)|*.pdf'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
    Title = 'Export Report As '
  end
end
