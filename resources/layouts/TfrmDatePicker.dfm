object frmDatePicker: TfrmDatePicker
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Date Picker'
  ClientHeight = 161
  ClientWidth = 227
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
    Width = 227
    Height = 120
    Align = alClient
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label1: TLabel
      Left = 16
      Top = 28
      Caption = 'Start Date'
      Transparent = True
    end
    object DateEdit1: TDateEdit
      Left = 96
      Top = 24
      Width = 113
      Height = 21
      Ctl3D = False
      NumGlyphs = 2
      PopupColor = clWhite
    end
    object Label2: TLabel
      Left = 16
      Top = 68
      Caption = 'End Date'
      Transparent = True
    end
    object DateEdit2: TDateEdit
      Left = 96
      Top = 64
      Width = 113
      Height = 21
      Ctl3D = False
      NumGlyphs = 2
      PopupColor = clWhite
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
      Left = 60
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
      Left = 144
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
  end
end
