#pragma once
// Data-aware controls: each shows one field of the current row of a data source and writes
// what the user changed back when the row is posted.

#include "platform/data/datasource.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/mask.h"

// The published DataSource/DataField pair every single-field control carries.
#define QM_FIELD_LINK_MEMBERS                                                     \
  TDataSource* DataSource() const { return link_.DataSource(); }                \
  void SetDataSource(TDataSource* s);                                            \
  String DataField() const { return link_.FieldName(); }                         \
  void SetDataField(const String& f) { link_.SetFieldName(f); }                  \
  TField* Field() const { return link_.Field(); }                                \
  TFieldDataLink* DataLink() { return &link_; }

class TDBEdit : public TCustomMaskEdit {
  QM_CLASS(TDBEdit, TCustomMaskEdit)
public:
  explicit TDBEdit(TComponent* owner);
  ~TDBEdit() override;
  QM_FIELD_LINK_MEMBERS
  bool DBReadOnly() const { return readOnly_; }
  void SetDBReadOnly(bool v);
  void Notification(TComponent* c, TOperation op) override;
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;
  void DoExit() override;

protected:
  void Change() override;

private:
  void dataChange();
  TFieldDataLink link_;
  bool readOnly_ = false;
  bool showing_ = false;
};

class TDBText : public TCustomLabel {
  QM_CLASS(TDBText, TCustomLabel)
public:
  explicit TDBText(TComponent* owner);
  ~TDBText() override;
  QM_FIELD_LINK_MEMBERS
  void Notification(TComponent* c, TOperation op) override;

private:
  TFieldDataLink link_;
};

class TDBMemo : public TCustomMemo {
  QM_CLASS(TDBMemo, TCustomMemo)
public:
  explicit TDBMemo(TComponent* owner);
  ~TDBMemo() override;
  QM_FIELD_LINK_MEMBERS
  bool DBReadOnly() const { return readOnly_; }
  void SetDBReadOnly(bool v) { readOnly_ = v; link_.SetReadOnly(v); SetReadOnly(v); }
  void Notification(TComponent* c, TOperation op) override;
  void DoExit() override;

protected:
  void Change() override;

private:
  TFieldDataLink link_;
  bool readOnly_ = false;
  bool showing_ = false;
};

class TDBCheckBox : public TCustomCheckBox {
  QM_CLASS(TDBCheckBox, TCustomCheckBox)
public:
  explicit TDBCheckBox(TComponent* owner);
  ~TDBCheckBox() override;
  QM_FIELD_LINK_MEMBERS
  String ValueChecked = "True";
  String ValueUnchecked = "False";
  bool DBReadOnly() const { return readOnly_; }
  void SetDBReadOnly(bool v) { readOnly_ = v; link_.SetReadOnly(v); }
  void Notification(TComponent* c, TOperation op) override;
  void Click() override;

private:
  TFieldDataLink link_;
  bool readOnly_ = false;
  bool showing_ = false;
};

class TDBImage : public TCustomControl {
  QM_CLASS(TDBImage, TCustomControl)
public:
  explicit TDBImage(TComponent* owner);
  ~TDBImage() override;
  QM_FIELD_LINK_MEMBERS
  // Changing the picture (LoadFromFile ...) puts the row in edit; Post writes it into the field.
  TPicture* Picture() const { return picture_; }
  void SetPicture(TPicture* p) { picture_->Assign(p); }
  bool Stretch = false;
  bool Center = true;
  bool DBReadOnly() const { return readOnly_; }
  void SetDBReadOnly(bool v) { readOnly_ = v; link_.SetReadOnly(v); }
  void LoadPicture();
  void Notification(TComponent* c, TOperation op) override;

protected:
  void Paint() override;
  bool FillsBackground() const override { return true; }

private:
  TFieldDataLink link_;
  TPicture* picture_;
  bool readOnly_ = false;
  bool showing_ = false;
};

// A drop-down list of the rows of ListSource; choosing one moves that dataset to the row and,
// with a DataField, writes its KeyField value into the field.
class TDBLookupComboBox : public TCustomComboBox {
  QM_CLASS(TDBLookupComboBox, TCustomComboBox)
public:
  explicit TDBLookupComboBox(TComponent* owner);
  ~TDBLookupComboBox() override;
  QM_FIELD_LINK_MEMBERS
  TDataSource* ListSource() const;
  void SetListSource(TDataSource* s);
  String ListField;
  String KeyField;
  int DropDownRows = 7;
  String KeyValue() const { return keyValue_; }
  void SetKeyValue(const String& v);
  void Notification(TComponent* c, TOperation op) override;
  // Rebuilds the list from the list dataset (its position is kept).
  void RefreshList();
  void Loaded() override;

protected:
  void Change() override;

private:
  TFieldDataLink link_;
  struct TListLink;
  std::unique_ptr<TListLink> list_;
  std::vector<String> keys_;
  String keyValue_;
  bool filling_ = false;
};

#undef QM_FIELD_LINK_MEMBERS
