object frmNewCustomer: TfrmNewCustomer
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'New Customer'
  ClientHeight = 390
  ClientWidth = 364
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
    Width = 364
    Height = 349
    Align = alClient
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label10: TLabel
      Left = 16
      Top = 10
      Caption = 'Customer Information'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object Label1: TLabel
      Left = 16
      Top = 52
      Caption = 'Customer Name'
      Transparent = True
    end
    object DBEdit1: TDBEdit
      Left = 120
      Top = 48
      Width = 225
      Height = 21
      DataField = 'Cus_Name'
      DataSource = DataModule1.datCustomer
      MaxLength = 50
    end
    object Label2: TLabel
      Left = 16
      Top = 84
      Caption = 'Address 1'
      Transparent = True
    end
    object DBEdit2: TDBEdit
      Left = 120
      Top = 80
      Width = 225
      Height = 21
      DataField = 'Cus_Address1'
      DataSource = DataModule1.datCustomer
      MaxLength = 50
    end
    object Label3: TLabel
      Left = 16
      Top = 116
      Caption = 'Address 2'
      Transparent = True
    end
    object DBEdit3: TDBEdit
      Left = 120
      Top = 112
      Width = 225
      Height = 21
      DataField = 'Cus_Address2'
      DataSource = DataModule1.datCustomer
      MaxLength = 50
    end
    object Label4: TLabel
      Left = 16
      Top = 148
      Caption = 'Address 3'
      Transparent = True
    end
    object DBEdit4: TDBEdit
      Left = 120
      Top = 144
      Width = 225
      Height = 21
      DataField = 'Cus_Address3'
      DataSource = DataModule1.datCustomer
      MaxLength = 10
    end
    object Label5: TLabel
      Left = 16
      Top = 180
      Caption = 'Web Address'
      Transparent = True
    end
    object DBEdit5: TDBEdit
      Left = 120
      Top = 176
      Width = 225
      Height = 21
      DataField = 'Cus_Web_Address'
      DataSource = DataModule1.datCustomer
      MaxLength = 50
    end
    object Label6: TLabel
      Left = 16
      Top = 212
      Caption = 'Email Address'
      Transparent = True
    end
    object DBEdit6: TDBEdit
      Left = 120
      Top = 208
      Width = 225
      Height = 21
      DataField = 'Cus_Email'
      DataSource = DataModule1.datCustomer
      MaxLength = 50
    end
    object Label7: TLabel
      Left = 16
      Top = 244
      Caption = 'Phone Number'
      Transparent = True
    end
    object DBEdit7: TDBEdit
      Left = 120
      Top = 240
      Width = 225
      Height = 21
      DataField = 'Cus_Phone'
      DataSource = DataModule1.datCustomer
      MaxLength = 15
    end
    object Label8: TLabel
      Left = 16
      Top = 276
      Caption = 'Contact Name'
      Transparent = True
    end
    object DBEdit8: TDBEdit
      Left = 120
      Top = 272
      Width = 225
      Height = 21
      DataField = 'Cus_Contact'
      DataSource = DataModule1.datCustomer
      MaxLength = 20
    end
    object Label9: TLabel
      Left = 16
      Top = 308
      Caption = 'VAT Number'
      Transparent = True
    end
    object DBEdit9: TDBEdit
      Left = 120
      Top = 304
      Width = 225
      Height = 21
      DataField = 'Cus_VAT_No'
      DataSource = DataModule1.datCustomer
      MaxLength = 50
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
      Left = 196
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
      Left = 280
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
