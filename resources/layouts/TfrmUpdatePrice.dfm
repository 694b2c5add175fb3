object frmUpdatePrice: TfrmUpdatePrice
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Update Price List'
  ClientHeight = 550
  ClientWidth = 754
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poMainFormCenter
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object XiPanel1: TXiPanel
    Left = 0
    Top = 0
    Width = 0
    Height = 105
    Align = alTop
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label10: TLabel
      Left = 16
      Top = 8
      Caption = 'Update Price List'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object rdbPercentage: TRbRadioButton
      Left = 16
      Top = 44
      Width = 160
      Height = 17
      Caption = 'Percentage Update'
      RadioType = rsMedium
      FadeSpeed = fsMedium
      ParentColor = True
      OnClick = rdbPercentageClick
    end
    object rdbAmount: TRbRadioButton
      Left = 16
      Top = 74
      Width = 160
      Height = 17
      Caption = 'Amount Update'
      RadioType = rsMedium
      FadeSpeed = fsMedium
      ParentColor = True
      OnClick = rdbAmountClick
    end
    object Label1: TLabel
      Left = 200
      Top = 46
      Caption = 'Percentage (%)'
      Transparent = True
    end
    object edtPercentage: TEdit
      Left = 300
      Top = 42
      Width = 100
      Height = 21
      Text = '0.00'
    end
    object Label2: TLabel
      Left = 200
      Top = 76
      Caption = 'Amount'
      Transparent = True
    end
    object edtAmount: TEdit
      Left = 300
      Top = 72
      Width = 100
      Height = 21
      Text = '0.00'
    end
  end
  object ListView1: TListView
    Left = 0
    Top = 0
    Width = 100
    Height = 100
    Align = alClient
    Checkboxes = True
    Columns = <
      item
        Caption = 'Product Code'
        Width = 120
      end
      item
        Caption = 'Product Description'
        Width = 500
      end
      item
        AutoSize = True
        Caption = 'Unit Price'
      end>
    GridLines = True
    ViewStyle = vsReport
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
    object btnUpdate: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDCCCCCCDDDDDDDDCCDDDDDDCCDDDDCCDDDDDDDDDDCDDDCCCDDDDDDDD
        DCDDDCCCCDDDDDDDDDCDDDDDDDDDDDDDDDCDDDDDDDDDDDDDDDCDD2DDDDDDDDDD
        DDDDD2DDDDDDDDDDDDDDD2DDDDDDDDD2222DDD2DDDDDDDDD222DDD2DDDDDDDDD
        D22DDDD22DDDDDD22DDDDDDDD222222DDDDDDDDDDDDDDDDDDDDD}
      Left = 8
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
    object btnSelectAll: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD0000000000D
        DDDDD0FFFFFFFF0DDDDDD0FFF2FFFF0DDDDDD0FF222FFF0DDDDDD0F22222FF0D
        DDDDD0F22F222F0DDDDDD0F2FFF2220DDDDDD0FFFFFF220DDDDDD0FFFFFFF20D
        DDDDD0FFFFFFFF0DDDDDD0000000000DDDDDDDDDDDDDDDDDDDDD}
      Left = 88
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Select All'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnSelectAllClick
    end
    object btnDeselectAll: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD0000000000D
        DDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0D
        DDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0DDDDDD0FFFFFFFF0D
        DDDDD0FFFFFFFF0DDDDDD0000000000DDDDDDDDDDDDDDDDDDDDD}
      Left = 168
      Top = 8
      Width = 85
      Height = 25
      Caption = '&Deselect All'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnDeselectAllClick
    end
    object btnClose: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDD00000000DDDDDDDD07777770DDDDDDDD07333370DDDDDDDD07333370DD
        DDDDDD07333370DDD2DDDD07333370DDD22DDD07333B02222222DD07333B0222
        2222DD07333370DDD22DDD07333370DDD2DDDD07333370DDDDDDDD07333370DD
        DDDDDD07777770DDDDDDDD00000000DDDDDDDDDDDDDDDDDDDDDD}
      Left = 671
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
end
