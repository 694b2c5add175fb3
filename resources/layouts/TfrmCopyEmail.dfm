object frmCopyEmail: TfrmCopyEmail
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Copy Email To Clipboard for Carbon Copy Email List'
  ClientHeight = 522
  ClientWidth = 751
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
    Height = 41
    Align = alTop
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label10: TLabel
      Left = 16
      Top = 10
      Caption = 'Customer Email List'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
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
        Caption = 'Customer Name'
        Width = 250
      end
      item
        AutoSize = True
        Caption = 'Email Address'
      end>
    GridLines = True
    MultiSelect = True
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
    object btnCopy: TXiButton
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = 'C&opy'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnCopyClick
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
      Left = 668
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
