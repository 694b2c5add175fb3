object frmImportProd: TfrmImportProd
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Import Products'
  ClientHeight = 389
  ClientWidth = 384
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poMainFormCenter
  OnCloseQuery = FormCloseQuery
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object XiPanel1: TXiPanel
    Left = 0
    Top = 0
    Width = 384
    Height = 348
    Align = alClient
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label1: TLabel
      Left = 16
      Top = 16
      Caption = 'Product Field List'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object Label2: TLabel
      Left = 180
      Top = 16
      Caption = 'Imported Field List'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object btnOpen: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDD0000000000000DDD0B033333333330DD0B0333333333
        80DD0BB033333333380D0BB033333333330D0BBB0333333333300BBBB0000000
        00000BBBBBBBBBBBB0DD0BFBBB00000000DD0BBFBB0DDDDDDDDDD00000DDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}
      Left = 342
      Top = 10
      Width = 35
      Height = 25
      Caption = '...'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnOpenClick
    end
    object Label3: TLabel
      Left = 16
      Top = 48
      Caption = 'Product Code'
      Transparent = True
    end
    object ComboBox1: TComboBox
      Left = 180
      Top = 44
      Width = 169
      Height = 21
      ItemHeight = 13
    end
    object Label4: TLabel
      Left = 16
      Top = 80
      Caption = 'Description'
      Transparent = True
    end
    object ComboBox2: TComboBox
      Left = 180
      Top = 76
      Width = 169
      Height = 21
      ItemHeight = 13
    end
    object Label5: TLabel
      Left = 16
      Top = 112
      Caption = 'Price'
      Transparent = True
    end
    object ComboBox3: TComboBox
      Left = 180
      Top = 108
      Width = 169
      Height = 21
      ItemHeight = 13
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
    object btnImport: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDD88888888888888DD87777777777788DD87788888888
        778DD878DDDDDDDD878DD888DDDDDDDD888DDDDDDDDCCDDDDDDDDDDDDDCCCCDD
        DDDDDDDDDCCCCCCDDDDDDDDDCCCCCCCCDDDDDDDDDDDCCDDDDDDDDDDDDDDCCDDD
        DDDDDDDDDDDCCDDDDDDDDDDDDDDCCDDDDDDDDDDDDDDDDDDDDDDD}
      Left = 216
      Top = 8
      Width = 75
      Height = 25
      Caption = 'I&mport'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      Enabled = False
      OnClick = btnImportClick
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
      Left = 300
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
  object OpenDialog1: TOpenDialog
    DefaultExt = 'csv'
    Filter = 'Comma Separated Values File (*.csv)|*.csv'
    Title = 'Open Import File'
  end
end
