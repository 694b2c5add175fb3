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
