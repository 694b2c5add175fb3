object frmSample: TfrmSample
  Left = 200
  Top = 120
  BorderStyle = bsDialog
  Caption = 'Customer'
  ClientHeight = 210
  ClientWidth = 360
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  OnActivate = FormActivate
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object lblName: TLabel
    Left = 16
    Top = 20
    Width = 31
    Height = 13
    Caption = '&Name:'
    FocusControl = edtName
  end
  object lblResult: TLabel
    Left = 16
    Top = 120
    Width = 3
    Height = 13
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clNavy
    Font.Height = -11
    Font.Name = 'MS Sans Serif'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object edtName: TEdit
    Left = 80
    Top = 16
    Width = 265
    Height = 21
    MaxLength = 30
    TabOrder = 0
    OnKeyPress = edtNameKeyPress
  end
  object chkVip: TCheckBox
    Left = 80
    Top = 48
    Width = 150
    Height = 17
    Caption = 'Regular customer'
    TabOrder = 1
  end
  object cmbCountry: TComboBox
    Left = 80
    Top = 76
    Width = 145
    Height = 21
    Style = csDropDownList
    ItemHeight = 13
    Items.Strings = (
      'Austria'
      'Belgium'
      'Denmark')
    TabOrder = 2
  end
  object pnlButtons: TPanel
    Left = 0
    Top = 169
    Width = 360
    Height = 41
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 3
    object btnSave: TButton
      Left = 184
      Top = 8
      Width = 75
      Height = 25
      Anchors = [akTop, akRight]
      Caption = '&Save'
      Default = True
      TabOrder = 0
      OnClick = btnSaveClick
    end
    object btnClose: TButton
      Left = 272
      Top = 8
      Width = 75
      Height = 25
      Anchors = [akTop, akRight]
      Cancel = True
      Caption = 'Close'
      ModalResult = 2
      TabOrder = 1
    end
  end
end
