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
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDD99DDDDDDDD99DDDD999DDDDDD999DDDDD999DDDD99
        9DDDDDDD999DD999DDDDDDDDD999999DDDDDDDDDDD9999DDDDDDDDDDDD9999DD
        DDDDDDDDD999999DDDDDDDDD999DD999DDDDDDD999DDDD999DDDDD999DDDDDD9
        99DDDD99DDDDDDDD99DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}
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
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD2DDDDDD
        DDDDDDDD222DDDDDDDDDDDD22222DDDDDDDDDD222D222DDDDDDDDD22DDD222DD
        DDDDDD2DDDDD222DDDDDDDDDDDDDD222DDDDDDDDDDDDDD222DDDDDDDDDDDDDD2
        22DDDDDDDDDDDDDD22DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}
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
