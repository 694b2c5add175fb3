object frmCusAdmin: TfrmCusAdmin
  Left = 0
  Top = 0
  BorderIcons = [biSystemMenu, biMinimize]
  BorderStyle = bsDialog
  Caption = 'Customer Administration'
  ClientHeight = 452
  ClientWidth = 688
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poMainFormCenter
  OnActivate = FormActivate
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
    object Label1: TLabel
      Left = 8
      Top = 14
      Caption = 'Customer Name'
      Transparent = True
    end
    object edtSearch: TEdit
      Left = 96
      Top = 10
      Width = 200
      Height = 21
      Text = ''
      MaxLength = 50
      OnKeyPress = edtSearchKeyPress
    end
    object btnSearch: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDD11DDDDDDDDDDDDD111DDDDDDDDDDDD111DDDDDDDDDDDD11
        1DDDDDDDD000011DDDDDDDD00EEEE08DDDDDDDD0EEEEEE0DDDDDDD0EEEEEEEE0
        DDDDDD0EEEEEEEE0DDDDDD0EFEEEEEE08DDDDD0EEFEEEEE0DDDDDDD0EEFEEE08
        DDDDDDD00EEEE08DDDDDDDDDD0000DDDDDDDDDDDDDDDDDDDDDDD}
      Left = 304
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Search'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnSearchClick
    end
    object btnImport: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDD88888888888888DD87777777777788DD87788888888
        778DD878DDDDDDDD878DD888DDDDDDDD888DDDDDDDDCCDDDDDDDDDDDDDCCCCDD
        DDDDDDDDDCCCCCCDDDDDDDDDCCCCCCCCDDDDDDDDDDDCCDDDDDDDDDDDDDDCCDDD
        DDDDDDDDDDDCCDDDDDDDDDDDDDDCCDDDDDDDDDDDDDDDDDDDDDDD}
      Left = 520
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Import'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnImportClick
    end
    object btnExport: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDD88888888888888DD87777777777788DD87788888888
        778DD878DDDDDDDD878DD888DDDDDDDD888DDDDDDDD22DDDDDDDDDDDDDD22DDD
        DDDDDDDDDDD22DDDDDDDDDDDDDD22DDDDDDDDDDD22222222DDDDDDDDD222222D
        DDDDDDDDDD2222DDDDDDDDDDDDD22DDDDDDDDDDDDDDDDDDDDDDD}
      Left = 605
      Top = 8
      Width = 75
      Height = 25
      Caption = 'E&xport'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnExportClick
    end
  end
  object DBGrid1: TDBGrid
    Left = 0
    Top = 0
    Width = 100
    Height = 100
    Align = alClient
    Columns = <
      item
        FieldName = 'Cus_Name'
        Title.Caption = 'Customer Name'
        Width = 150
      end
      item
        FieldName = 'Cus_Phone'
        Title.Caption = 'Customer Phone'
        Width = 100
      end
      item
        FieldName = 'Cus_Contact'
        Title.Caption = 'Customer Contact'
        Width = 120
      end
      item
        FieldName = 'Cus_Address1'
        Title.Caption = 'Customer Address'
        Width = 150
      end
      item
        FieldName = 'Cus_Address2'
        Title.Caption = 'Customer Address'
        Width = 150
      end
      item
        FieldName = 'Cus_Address3'
        Title.Caption = 'Customer Address'
        Width = 100
      end
      item
        FieldName = 'Cus_Web_Address'
        Title.Caption = 'Customer Web Address'
        Width = 150
      end
      item
        FieldName = 'Cus_Email'
        Title.Caption = 'Customer Email'
        Width = 150
      end
      item
        FieldName = 'Cus_VAT_No'
        Title.Caption = 'Customer VAT Number'
        Width = 120
      end>
    DataSource = DataModule1.datCustomer
    Hint = 'Double-click to edit record'
    ParentShowHint = False
    ShowHint = True
    OnDblClick = btnEditCusClick
    ReadOnly = True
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
    object btnNewCus: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDD000000000DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0
        DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0DDDDDDD0FFFFFFF0
        DDDDDDD0FFFFFFF0DDDDDDD0FFFFFF0BDDBDDDD0FFFFF0DBBDDDDDD0FFFF0BBB
        BBBDDDD0FFFF0BDBBDDDDDD000000DBDDBDDDDDDDDDDDDBDDDDD}
      Left = 8
      Top = 8
      Width = 75
      Height = 25
      Caption = '&New'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnNewCusClick
    end
    object btnEditCus: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDD0DDDDDDDDDDDDDDD000DDDDDDDDDDDDD0770DDDDDD
        DDDDDDD07B0DDDDDDDDDDDD0FBB0DDDDDDDDDDDD0FBB0DDDDDDDDDDDD0FBB0DD
        DDDDDDDDDD0FBB0DDDDDDDDDDDD0FBB0DDDDDDDDDDDD0FBB0DDDDDDDDDDDD0F9
        90DDDDDDDDDDDD0F90DDDDDDDDDDDDD00DDDDDDDDDDDDDDDDDDD}
      Left = 88
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Edit'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnEditCusClick
    end
    object btnDeleteCus: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDD0000000000DDDDDD07F77F7780DDDDDD07F77F778
        0DDDDDD07F77F7780DDDDDD07F77F7780DDDDDD07F77F7780DDDDDD07F77F778
        0DDDDDD07F77F7780DDDDDD07F77F7780DDDDD000000000000DDDD0777777777
        70DDDD000000000000DDDDDDDD0000DDDDDDDDDDDDDDDDDDDDDD}
      Left = 168
      Top = 8
      Width = 75
      Height = 25
      Caption = '&Delete'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnDeleteCusClick
    end
    object btnEmail: TXiButton
      Glyph.Data = {
        F6000000424DF600000000000000760000002800000010000000100000000100
        0400000000008000000000000000000000001000000000000000000000000000
        80000080000000808000800000008000800080800000C0C0C000808080000000
        FF0000FF000000FFFF00FF000000FF00FF00FFFF0000FFFFFF00DDDDDDDDDDDD
        DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD00000000000000DD00FFFFFFFFF
        F00DD0F0FFFFFFFF0F0DD0FF0FFFFFF0FF0DD0FFF0F00F0FFF0DD0FFFF0FF0FF
        FF0DD0FFF0FFFF0FFF0DD0FF0FFFFFF0FF0DD0F0FFFFFFFF0F0DD00000000000
        000DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD}
      Left = 248
      Top = 8
      Width = 75
      Height = 25
      Caption = 'E&mail'
      ColorScheme = csNeoSilver
      Gradient = True
      HotTrack = True
      TransparentGlyph = True
      OnClick = btnEmailClick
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
      Left = 605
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
  object SaveDialog2: TSaveDialog
    DefaultExt = 'csv'
    Filter = 'CSV - Comma Separated Values File (*.csv)|*.csv|XML - Extensible Markup Language (*.xml)|*.xml'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
    Title = 'Export Dataset'
  end
end
