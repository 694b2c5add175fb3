object frmSplashscreen: TfrmSplashscreen
  Left = 0
  Top = 0
  BorderIcons = []
  BorderStyle = bsNone
  Caption = 'frmSplashscreen'
  ClientHeight = 140
  ClientWidth = 216
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object XiPanel1: TXiPanel
    Left = 0
    Top = 0
    Width = 0
    Height = 0
    Align = alClient
    BevelWidth = 1
    ColorScheme = csSky
    FillDirection = fdVertical
    object Bevel1: TBevel
      Left = 46
      Top = 10
      Width = 125
      Height = 65
    end
    object Image1: TImage
      Left = 48
      Top = 12
      Width = 121
      Height = 61
      Center = True
      Stretch = True
    end
    object Label1: TLabel
      Left = 56
      Top = 96
      Caption = 'Loading...'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object QxGIFAnimator1: TQxGIFAnimator
      Left = 136
      Top = 88
      Width = 32
      Height = 32
      Animate = True
      AsyncDrawing = True
    end
  end
  object Timer1: TTimer
    Interval = 3000
    OnTimer = Timer1Timer
  end
end
