object frmCusAdmin: TfrmCusAdmin
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'Customer Administration'
  ClientHeight = 452
  ClientWidth = 688
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poMainFormCenter
  OnActivate = FormActivate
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
    object Label1: TLabel
      Left = 8
      Top = 14
      Caption = 'Customer Name'
      Transparent = True
    end
    object edtSearch: TEdit
      Left = 96
      Top = 10
      Width = 200
      Height = 21
      Text = ''
      MaxLength = 50
      OnKeyPress = edtSearchKeyPress
    end
    object btnSearch: TXiButton
      Left = 304
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Search'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnSearchClick
    end
    object btnImport: TXiButton
      Left = 520
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Import'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnImportClick
    end
    object btnExport: TXiButton
      Left = 605
      Top = 8
      Width = 75
      Height = 25
      Caption = 'E&xport'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnExportClick
    end
  end
  object DBGrid1: TDBGrid
    Left = 0
    Top = 0
    Width = 100
    Height = 100
    Align = alClient
    Columns = <
      item
        FieldName = 'Cus_Name'
        Title.Caption = 'Customer Name'
        Width = 150
      end
      item
        FieldName = 'Cus_Phone'
        Title.Caption = 'Customer Phone'
        Width = 100
      end
      item
        FieldName = 'Cus_Contact'
        Title.Caption = 'Customer Contact'
        Width = 120
      end
      item
        FieldName = 'Cus_Address1'
        Title.Caption = 'Customer Address'
        Width = 150
      end
      item
        FieldName = 'Cus_Address2'
        Title.Caption = 'Customer Address'
        Width = 150
      end
      item
        FieldName = 'Cus_Address3'
        Title.Caption = 'Customer Address'
        Width = 100
      end
      item
        FieldName = 'Cus_Web_Address'
        Title.Caption = 'Customer Web Address'
        Width = 150
      end
      item
        FieldName = 'Cus_Email'
        Title.Caption = 'Customer Email'
        Width = 150
      end
      item
        FieldName = 'Cus_VAT_No'
        Title.Caption = 'Customer VAT Number'
        Width = 120
      end>
    DataSource = DataModule1.datCustomer
    Hint = 'Double-click to edit record'
    ParentShowHint = False
    ShowHint = True
    OnDblClick = btnEditCusClick
    ReadOnly = True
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
    object btnNewCus: TXiButton
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = '&New'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnNewCusClick
    end
    object btnEditCus: TXiButton
      Left = 88
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Edit'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnEditCusClick
    end
    object btnDeleteCus: TXiButton
      Left = 168
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Delete'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnDeleteCusClick
    end
    object btnEmail: TXiButton
      Left = 248
      Top = 8
      Width = 75
      Height = 25
      Caption = 'E&mail'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnEmailClick
    end
    object btnClose: TXiButton
      Left = 605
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
  object SaveDialog2: TSaveDialog
    DefaultExt = 'csv'
    Filter = 'CSV - Comma Separated Values File (*.csv)|*.csv|XML - Extensible Markup Language (*.xml)|*.xml'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
    Title = 'Export Dataset'
  end
end
