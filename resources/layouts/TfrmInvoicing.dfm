object frmInvoicing: TfrmInvoicing
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'Invoicing'
  ClientHeight = 235
  ClientWidth = 760
  Color = clBtnFace
  Position = poMainFormCenter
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
    Height = 194
    Align = alClient
    TabOrder = 0
    OnMouseMove = Panel1MouseMove
    object Label1: TLabel
      Left = 16
      Top = 12
      Width = 200
      Height = 29
      Caption = 'Invoicing'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -24
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      OnMouseMove = Panel1MouseMove
    end
    object btnNewInvoice: TXiButton
      Left = 16
      Top = 56
      Width = 175
      Height = 75
      Caption = '&Invoices'
      TabOrder = 0
      OnMouseMove = btnNewInvoiceMouseMove
      OnClick = btnNewInvoiceClick
    end
    object btnPayInvoice: TXiButton
      Left = 200
      Top = 56
      Width = 175
      Height = 75
      Caption = '&Unpaid Invoices'
      TabOrder = 1
      OnMouseMove = btnPayInvoiceMouseMove
      OnClick = btnPayInvoiceClick
    end
    object btnCancelInvoice: TXiButton
      Left = 384
      Top = 56
      Width = 175
      Height = 75
      Caption = 'C&ancelled Invoices'
      TabOrder = 2
      OnMouseMove = btnCancelInvoiceMouseMove
      OnClick = btnCancelInvoiceClick
    end
    object btnViewInvoice: TXiButton
      Left = 568
      Top = 56
      Width = 175
      Height = 75
      Caption = '&View Invoice'
      TabOrder = 3
      OnMouseMove = btnViewInvoiceMouseMove
      OnClick = btnViewInvoiceClick
    end
    object Label2: TLabel
      Left = 16
      Top = 150
      Width = 600
      Height = 16
      OnMouseMove = Panel1MouseMove
    end
  end
  object Panel2: TXiPanel
    Left = 0
    Top = 194
    Width = 760
    Height = 41
    Align = alBottom
    TabOrder = 1
    OnMouseMove = Panel1MouseMove
    object btnClose: TXiButton
      Left = 669
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Close'
      TabOrder = 0
      OnClick = btnCloseClick
    end
  end
end
