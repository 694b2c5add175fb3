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
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDD99DDDDDDDD99DDDD999DDDDDD999DDDDD999DDDD99
        9DDDDDDD999DD999DDDDDDDDD999999DDDDDDDDDDD9999DDDDDDDDDDDD9999DD
        DDDDDDDDD999999DDDDDDDDD999DD999DDDDDDD999DDDD999DDDDD999DDDDDD9
        99DDDD99DDDDDDDD99DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}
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
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDD000000000000DDD0477777774440DD04474477777
        440DD04474477777440DD04474477777440DD04477777774440DD04444444444
        440DD04444444444440DD044FFFFFFFF440DD044FFFFFFFF440DD044FFFFFFFF
        440DD044FFFFFFFF440DD00000000000000DDDDDDDDDDDDDDDDD}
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
