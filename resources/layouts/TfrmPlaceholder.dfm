object frmPlaceholder: TfrmPlaceholder
  Left = 0
  Top = 0
  Caption = 'Quillmere Creator'
  ClientHeight = 420
  ClientWidth = 640
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Menu = mnuMain
  OldCreateOrder = False
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object pnlTitle: TPanel
    Left = 0
    Top = 0
    Width = 640
    Height = 64
    Align = alTop
    BevelOuter = bvLowered
    Caption = 'Quillmere Creator'
    Color = clNavy
    Font.Charset = DEFAULT_CHARSET
    Font.Color = clWhite
    Font.Height = -24
    Font.Name = 'Arial'
    Font.Style = [fsBold]
    ParentFont = False
    TabOrder = 0
  end
  object lblInfo: TLabel
    Left = 24
    Top = 88
    Width = 300
    Height = 13
    Caption = 'Customers, products, invoices and quotes.'
  end
  object btnClose: TButton
    Left = 544
    Top = 376
    Width = 81
    Height = 25
    Anchors = [akRight, akBottom]
    Caption = '&Close'
    TabOrder = 1
    OnClick = btnCloseClick
  end
  object mnuMain: TMainMenu
    Left = 24
    Top = 128
    object mnuFile: TMenuItem
      Caption = '&File'
      object mnuExit: TMenuItem
        Caption = 'E&xit'
        OnClick = btnCloseClick
      end
    end
  end
end
