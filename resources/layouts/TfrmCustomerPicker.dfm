object frmCustomerPicker: TfrmCustomerPicker
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Customer Picker'
  ClientHeight = 143
  ClientWidth = 356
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
    Width = 356
    Height = 102
    Align = alClient
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label1: TLabel
      Left = 16
      Top = 36
      Caption = 'Customer Name'
      Transparent = True
    end
    object DBLookupComboBox1: TDBLookupComboBox
      Left = 112
      Top = 32
      Width = 225
      Height = 21
      KeyField = 'Cus_Code'
      ListField = 'Cus_Name'
      ListSource = DataModule1.datCustomer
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
      Left = 188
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
    object btnOK: TXiButton
      Left = 272
      Top = 8
      Width = 75
      Height = 25
      Caption = '&OK'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnOKClick
    end
  end
end
