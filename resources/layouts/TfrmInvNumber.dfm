object frmInvNumber: TfrmInvNumber
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  Caption = 'Enter Invoice Number'
  ClientHeight = 133
  ClientWidth = 242
  Color = clBtnFace
  Position = poMainFormCenter
  OnActivate = FormActivate
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 16
    Top = 24
    Width = 88
    Height = 13
    Caption = 'Invoice Number'
  end
  object edtInvNumber: TEdit
    Left = 112
    Top = 20
    Width = 113
    Height = 21
    TabOrder = 0
  end
  object btnOK: TXiButton
    Left = 40
    Top = 88
    Width = 75
    Height = 25
    Caption = '&OK'
    Default = True
    TabOrder = 1
    OnClick = btnOKClick
  end
  object btnCancel: TXiButton
    Left = 128
    Top = 88
    Width = 75
    Height = 25
    Caption = '&Cancel'
    Cancel = True
    TabOrder = 2
    OnClick = btnCancelClick
  end
end
