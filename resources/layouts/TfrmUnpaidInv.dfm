object frmUnpaidInv: TfrmUnpaidInv
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'Unpaid Invoices'
  ClientHeight = 446
  ClientWidth = 760
  Color = clBtnFace
  Position = poMainFormCenter
  OnShow = FormShow
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TXiPanel
    Left = 0
    Top = 0
    Width = 760
    Height = 41
    Align = alTop
    TabOrder = 0
    object Label1: TLabel
      Left = 8
      Top = 8
      Width = 300
      Height = 24
      Caption = 'Unpaid Invoices'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
    end
  end
  object ListView1: TListView
    Left = 0
    Top = 41
    Width = 760
    Height = 364
    Align = alClient
    Checkboxes = True
    Columns = <
      item
        AutoSize = True
        Caption = 'Invoice Number'
      end
      item
        AutoSize = True
        Caption = 'Order Number'
      end
      item
        AutoSize = True
        Caption = 'Invoice Date'
      end
      item
        AutoSize = True
        Caption = 'Customer Name'
      end
      item
        AutoSize = True
        Caption = 'Customer Contact'
      end
      item
        AutoSize = True
        Caption = 'Customer Phone'
      end
      item
        AutoSize = True
        Caption = 'Invoice Days'
      end>
    GridLines = True
    Hint = 'Double-click to view invoice'
    ReadOnly = True
    RowSelect = True
    ParentShowHint = False
    ShowHint = True
    TabOrder = 1
    ViewStyle = vsReport
    OnDblClick = ListView1DblClick
  end
  object Panel2: TXiPanel
    Left = 0
    Top = 405
    Width = 760
    Height = 41
    Align = alBottom
    TabOrder = 2
    object btnPay: TXiButton
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Pay'
      TabOrder = 0
      OnClick = btnPayClick
    end
    object btnPayPeriod: TXiButton
      Left = 88
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Advance'
      TabOrder = 1
      OnClick = btnPayPeriodClick
    end
    object btnSelectAll: TXiButton
      Left = 168
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Select All'
      TabOrder = 2
      OnClick = btnSelectAllClick
    end
    object btnDeselectAll: TXiButton
      Left = 248
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Deselect All'
      TabOrder = 3
      OnClick = btnDeselectAllClick
    end
    object btnClose: TXiButton
      Left = 677
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Close'
      TabOrder = 4
      OnClick = btnCloseClick
    end
  end
end
