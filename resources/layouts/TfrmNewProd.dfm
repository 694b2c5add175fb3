object frmNewProd: TfrmNewProd
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'New Product'
  ClientHeight = 200
  ClientWidth = 364
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poMainFormCenter
  OnClose = FormClose
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object XiPanel1: TXiPanel
    Left = 0
    Top = 0
    Width = 364
    Height = 159
    Align = alClient
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label1: TLabel
      Left = 16
      Top = 10
      Caption = 'New Product'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object Label2: TLabel
      Left = 16
      Top = 52
      Caption = 'Product Code'
      Transparent = True
    end
    object DBEdit1: TDBEdit
      Left = 120
      Top = 48
      Width = 120
      Height = 21
      DataField = 'Prod_Code'
      DataSource = DataModule1.datProduct
      MaxLength = 20
      TabStop = False
    end
    object Label3: TLabel
      Left = 16
      Top = 84
      Caption = 'Description'
      Transparent = True
    end
    object DBEdit2: TDBEdit
      Left = 120
      Top = 80
      Width = 225
      Height = 21
      DataField = 'Prod_Description'
      DataSource = DataModule1.datProduct
      MaxLength = 100
    end
    object Label4: TLabel
      Left = 16
      Top = 116
      Caption = 'Unit Price'
      Transparent = True
    end
    object DBEdit3: TDBEdit
      Left = 120
      Top = 112
      Width = 120
      Height = 21
      DataField = 'Prod_Price'
      DataSource = DataModule1.datProduct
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
    object btnCancel: TXiButton
      Left = 196
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Cancel'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnCancelClick
    end
    object btnSave: TXiButton
      Left = 280
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Save'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnSaveClick
    end
  end
end
