object QRDOptionsForm: TQRDOptionsForm
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Options'
  ClientHeight = 323
  ClientWidth = 527
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  HelpContext = 90043
  OldCreateOrder = False
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object RulerCheckBox: TCheckBox
    Left = 16
    Top = 16
    Width = 200
    Height = 17
    Caption = 'Show band-ruler'
    TabOrder = 0
  end
  object UnitsComboBox: TComboBox
    Left = 240
    Top = 14
    Width = 121
    Height = 21
    Style = csDropDownList
    TabOrder = 1
    Items.Strings = (
      'MM'
      'Inches'
      'Characters')
  end
  object BandnameCheckBox: TCheckBox
    Left = 16
    Top = 48
    Width = 200
    Height = 17
    Caption = 'Show band-names'
    TabOrder = 2
  end
  object BandnameFontButton: TButton
    Left = 240
    Top = 44
    Width = 89
    Height = 25
    Caption = '&Font...'
    TabOrder = 3
    OnClick = BandnameFontButtonClick
  end
  object GridGroupBox: TGroupBox
    Left = 16
    Top = 80
    Width = 249
    Height = 161
    Caption = 'Automatically align elements to grid:'
    TabOrder = 4
    object GridXLabel: TLabel
      Left = 16
      Top = 28
      Width = 120
      Height = 13
      Caption = 'Grid size &X:'
    end
    object GridXEdit: TEdit
      Left = 168
      Top = 24
      Width = 57
      Height = 21
      TabOrder = 0
      OnKeyPress = NumberEditKeyPress
    end
    object GridXUpDown: TUpDown
      Left = 225
      Top = 24
      Width = 15
      Height = 21
      Associate = GridXEdit
      Min = 1
      Max = 32000
      Position = 1
      Thousands = False
    end
    object GridYLabel: TLabel
      Left = 16
      Top = 60
      Width = 120
      Height = 13
      Caption = 'Grid size &Y:'
    end
    object GridYEdit: TEdit
      Left = 168
      Top = 56
      Width = 57
      Height = 21
      TabOrder = 1
      OnKeyPress = NumberEditKeyPress
    end
    object GridYUpDown: TUpDown
      Left = 225
      Top = 56
      Width = 15
      Height = 21
      Associate = GridYEdit
      Min = 1
      Max = 32000
      Position = 1
      Thousands = False
    end
    object KeyXLabel: TLabel
      Left = 16
      Top = 92
      Width = 120
      Height = 13
      Caption = 'Keyboard grid size X:'
    end
    object KeyXEdit: TEdit
      Left = 168
      Top = 88
      Width = 57
      Height = 21
      TabOrder = 2
      OnKeyPress = NumberEditKeyPress
    end
    object KeyXUpDown: TUpDown
      Left = 225
      Top = 88
      Width = 15
      Height = 21
      Associate = KeyXEdit
      Min = 1
      Max = 32000
      Position = 1
      Thousands = False
    end
    object KeyYLabel: TLabel
      Left = 16
      Top = 124
      Width = 120
      Height = 13
      Caption = 'Keyboard grid size Y:'
    end
    object KeyYEdit: TEdit
      Left = 168
      Top = 120
      Width = 57
      Height = 21
      TabOrder = 3
      OnKeyPress = NumberEditKeyPress
    end
    object KeyYUpDown: TUpDown
      Left = 225
      Top = 120
      Width = 15
      Height = 21
      Associate = KeyYEdit
      Min = 1
      Max = 32000
      Position = 1
      Thousands = False
    end
  end
  object FrameCheckBox: TCheckBox
    Left = 280
    Top = 88
    Width = 233
    Height = 17
    Caption = 'Show component frames at design time'
    TabOrder = 5
  end
  object StyleRadioGroup: TRadioGroup
    Left = 280
    Top = 112
    Width = 233
    Height = 49
    Caption = 'Line'
    Columns = 3
    Items.Strings = (
      'Solid'
      'Dashed'
      'Dotted')
    TabOrder = 6
  end
  object BitBtn7: TBitBtn
    Left = 280
    Top = 172
    Width = 89
    Height = 25
    Caption = '&Color...'
    TabOrder = 7
    OnClick = BitBtn7Click
  end
  object OKButton: TButton
    Left = 336
    Top = 280
    Width = 81
    Height = 27
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 8
  end
  object CancelButton: TButton
    Left = 432
    Top = 280
    Width = 81
    Height = 27
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 9
  end
  object FontDialog1: TFontDialog
  end
  object ColorDialog1: TColorDialog
  end
end
