object frmProdAdmin: TfrmProdAdmin
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'Product Administration'
  ClientHeight = 453
  ClientWidth = 688
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poMainFormCenter
  KeyPreview = True
  OnActivate = FormActivate
  OnClose = FormClose
  OnKeyDown = FormKeyDown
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
      Caption = 'Product Description'
      Transparent = True
    end
    object edtSearch: TEdit
      Left = 112
      Top = 10
      Width = 200
      Height = 21
      Text = ''
      OnKeyPress = edtSearchKeyPress
    end
    object btnSearch: TXiButton
      Left = 320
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
        FieldName = 'Prod_Code'
        ReadOnly = True
        Title.Caption = 'Product Code'
        Width = 120
      end
      item
        FieldName = 'Prod_Description'
        Title.Caption = 'Product Description'
        Width = 380
      end
      item
        FieldName = 'Prod_Price'
        Title.Caption = 'Unit Price'
        Width = 120
      end>
    DataSource = DataModule1.datProduct
    Hint = 'Double-click to edit record'
    ParentShowHint = False
    ShowHint = True
    OnDblClick = btnEditClick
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
    object btnNew: TXiButton
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = '&New'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnNewClick
    end
    object btnEdit: TXiButton
      Left = 88
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Edit'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnEditClick
    end
    object btnDelete: TXiButton
      Left = 168
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Delete'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnDeleteClick
    end
    object btnUpdate: TXiButton
      Left = 248
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Update'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnUpdateClick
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
