object frmAdminCompany: TfrmAdminCompany
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'Company Administration'
  ClientHeight = 580
  ClientWidth = 371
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
    Width = 371
    Height = 539
    Align = alClient
    BevelWidth = 1
    ColorScheme = csSilver
    FillDirection = fdVertical
    object Label12: TLabel
      Left = 16
      Top = 10
      Caption = 'Company Detail'
      Transparent = True
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
    end
    object Label13: TLabel
      Left = 16
      Top = 48
      Caption = 'Company Name'
      Transparent = True
    end
    object DBEdit1: TDBEdit
      Left = 130
      Top = 44
      Width = 225
      Height = 21
      DataField = 'Com_Name'
      DataSource = DataModule1.datCompany
    end
    object Label14: TLabel
      Left = 16
      Top = 77
      Caption = 'VAT Number'
      Transparent = True
    end
    object DBEdit2: TDBEdit
      Left = 130
      Top = 73
      Width = 225
      Height = 21
      DataField = 'Com_VAT_No'
      DataSource = DataModule1.datCompany
    end
    object Label15: TLabel
      Left = 16
      Top = 106
      Caption = 'Registration Number'
      Transparent = True
    end
    object DBEdit3: TDBEdit
      Left = 130
      Top = 102
      Width = 225
      Height = 21
      DataField = 'Com_Reg_No'
      DataSource = DataModule1.datCompany
    end
    object Label16: TLabel
      Left = 16
      Top = 135
      Caption = 'Phone Number'
      Transparent = True
    end
    object DBEdit4: TDBEdit
      Left = 130
      Top = 131
      Width = 225
      Height = 21
      DataField = 'Com_Tel'
      DataSource = DataModule1.datCompany
    end
    object Label17: TLabel
      Left = 16
      Top = 164
      Caption = 'Fax Number'
      Transparent = True
    end
    object DBEdit5: TDBEdit
      Left = 130
      Top = 160
      Width = 225
      Height = 21
      DataField = 'Com_Fax'
      DataSource = DataModule1.datCompany
    end
    object Label18: TLabel
      Left = 16
      Top = 193
      Caption = 'Cell Number'
      Transparent = True
    end
    object DBEdit6: TDBEdit
      Left = 130
      Top = 189
      Width = 225
      Height = 21
      DataField = 'Com_Cell'
      DataSource = DataModule1.datCompany
    end
    object Label19: TLabel
      Left = 16
      Top = 222
      Caption = 'Address 1'
      Transparent = True
    end
    object DBEdit7: TDBEdit
      Left = 130
      Top = 218
      Width = 225
      Height = 21
      DataField = 'Com_Address1'
      DataSource = DataModule1.datCompany
    end
    object Label20: TLabel
      Left = 16
      Top = 251
      Caption = 'Address 2'
      Transparent = True
    end
    object DBEdit8: TDBEdit
      Left = 130
      Top = 247
      Width = 225
      Height = 21
      DataField = 'Com_Address2'
      DataSource = DataModule1.datCompany
    end
    object Label21: TLabel
      Left = 16
      Top = 280
      Caption = 'Address 3'
      Transparent = True
    end
    object DBEdit9: TDBEdit
      Left = 130
      Top = 276
      Width = 225
      Height = 21
      DataField = 'Com_Address3'
      DataSource = DataModule1.datCompany
    end
    object Label22: TLabel
      Left = 16
      Top = 309
      Caption = 'Company Members'
      Transparent = True
    end
    object DBEdit10: TDBEdit
      Left = 130
      Top = 305
      Width = 225
      Height = 21
      DataField = 'Com_Members'
      DataSource = DataModule1.datCompany
    end
    object Label23: TLabel
      Left = 16
      Top = 338
      Caption = 'Invoice Start No'
      Transparent = True
    end
    object DBEdit11: TDBEdit
      Left = 130
      Top = 334
      Width = 225
      Height = 21
      DataField = 'Inv_Start_No'
      DataSource = DataModule1.datCompany
    end
    object Label24: TLabel
      Left = 16
      Top = 367
      Caption = 'Bank Name'
      Transparent = True
    end
    object DBEdit12: TDBEdit
      Left = 130
      Top = 363
      Width = 225
      Height = 21
      DataField = 'Com_Bank_Name'
      DataSource = DataModule1.datCompany
    end
    object Label25: TLabel
      Left = 16
      Top = 396
      Caption = 'Branch Code'
      Transparent = True
    end
    object DBEdit13: TDBEdit
      Left = 130
      Top = 392
      Width = 225
      Height = 21
      DataField = 'Com_Branch_Code'
      DataSource = DataModule1.datCompany
    end
    object Label26: TLabel
      Left = 16
      Top = 425
      Caption = 'Account Number'
      Transparent = True
    end
    object DBEdit14: TDBEdit
      Left = 130
      Top = 421
      Width = 225
      Height = 21
      DataField = 'Com_Bank_Account_No'
      DataSource = DataModule1.datCompany
    end
    object Label27: TLabel
      Left = 16
      Top = 454
      Caption = 'Quote Start No'
      Transparent = True
    end
    object DBEdit15: TDBEdit
      Left = 130
      Top = 450
      Width = 225
      Height = 21
      DataField = 'Quote_Start_No'
      DataSource = DataModule1.datCompany
    end
    object Label11: TLabel
      Left = 16
      Top = 484
      Caption = 'Logo'
      Transparent = True
    end
    object DBImage1: TDBImage
      Left = 130
      Top = 480
      Width = 60
      Height = 50
      DataField = 'Com_Logo'
      DataSource = DataModule1.datCompany
      Stretch = True
      TabStop = False
    end
    object btnLogo: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDD0000000000000DDD0B033333333330DD0B0333333333
        80DD0BB033333333380D0BB033333333330D0BBB0333333333300BBBB0000000
        00000BBBBBBBBBBBB0DD0BFBBB00000000DD0BBFBB0DDDDDDDDDD00000DDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}
      Left = 200
      Top = 492
      Width = 35
      Height = 25
      Caption = '...'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnLogoClick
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
      Left = 200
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
      Left = 284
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
  object OpenPictureDialog1: TOpenPictureDialog
    DefaultExt = '*.bmp'
    Filter = 'Bitmaps (*.bmp)|*.bmp'
  end
end
