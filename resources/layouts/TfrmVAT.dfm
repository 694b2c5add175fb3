object frmVAT: TfrmVAT
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'VAT'
  ClientHeight = 152
  ClientWidth = 250
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poMainFormCenter
  OnActivate = FormActivate
  OnClose = FormClose
  PixelsPerInch = 96
  TextHeight = 13
  object XiPanel1: TXiPanel
    Left = 0
    Top = 0
    Width = 250
    Height = 111
    Align = alClient
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label1: TLabel
      Left = 16
      Top = 44
      Caption = 'VAT / Tax %'
      Transparent = True
    end
    object DBEdit1: TDBEdit
      Left = 100
      Top = 40
      Width = 121
      Height = 21
      DataField = 'VAT_Percentage'
      DataSource = DataModule1.datVAT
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
      Left = 88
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
      Left = 168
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
