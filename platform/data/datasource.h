#pragma once
// Data sources and the links through which data-aware controls follow a dataset.

#include <exception>
#include <vector>

#include "platform/data/dataset.h"

class TDataLink;

class TDataSource : public TComponent {
  QM_CLASS(TDataSource, TComponent)
public:
  explicit TDataSource(TComponent* owner);
  ~TDataSource() override;
  void BeforeDestruction() override;
  // Set once the clean-up ran (an owner marks its children as destroying first).

  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* ds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool AutoEdit = true;
  // The dataset's state, dsInactive when there is none or the source is disabled.
  TDataSetState State() const;
  // Puts the dataset in edit when AutoEdit is set and it is browsing.
  void Edit();
  bool IsLinkedTo(TDataSet* ds) const;

  TEvent<TObject*> OnStateChange;
  TEvent<TObject*, TField*> OnDataChange;  // field is nullptr for a row change
  TEvent<TObject*> OnUpdateData;

  void Notification(TComponent* c, TOperation op) override;

  // Used by datasets and links.
  void DataEvent(TDataEvent event, intptr_t info);
  void AddDataLink(TDataLink* link);
  void RemoveDataLink(TDataLink* link);
  const std::vector<TDataLink*>& DataLinks() const { return links_; }

private:
  TDataSet* dataSet_ = nullptr;
  bool enabled_ = true;
  TDataSetState lastState_ = dsInactive;
  std::vector<TDataLink*> links_;
};

// The connection of one control (or a detail dataset) to a data source. Overrides hear the
// dataset's changes; a grid sets BufferCount to the rows it shows and reads row i by setting
// ActiveRecord to i (the fields then show that row).
class TDataLink {
public:
  TDataLink();
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const { return dataSource_; }
  void SetDataSource(TDataSource* s);
  TDataSet* DataSet() const;
  bool Active() const { return active_; }
  bool Editing() const { return editing_; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  // Puts the dataset in edit (AutoEdit permitting); false when it could not.
  bool Edit();
  void UpdateRecord();  // calls UpdateData and clears the modified flag

  // Rows window for grids.
  int BufferCount() const { return bufferCount_; }
  void SetBufferCount(int n);
  int ActiveRecord() const;  // the current row's index within the window
  void SetActiveRecord(int i);  // shows row i of the window to field reads
  int RecordCount() const;   // rows in the window
  int FirstRecNo() const { return firstRecNo_; }
  bool Eof() const;
  bool Bof() const;
  int MoveBy(int distance);

  // Called by the data source.
  void DataEvent(TDataEvent event, intptr_t info);

protected:
  virtual void ActiveChanged() {}
  virtual void CheckBrowseMode() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled(int distance) { DataSetChanged(); }
  virtual void EditingChanged() {}
  virtual void FocusControl(TField** field) {}
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField* field) {}
  virtual void UpdateData() {}

private:
  void updateState();
  void syncWindow();
  TDataSource* dataSource_ = nullptr;
  bool active_ = false;
  bool editing_ = false;
  bool readOnly_ = false;
  bool updating_ = false;
  int bufferCount_ = 1;
  int firstRecNo_ = 1;
};

// A link for a control that shows one field.
class TFieldDataLink : public TDataLink {
public:
  TFieldDataLink() = default;
  String FieldName() const { return fieldName_; }
  void SetFieldName(const String& v);
  TField* Field() const { return field_; }
  TComponent* Control = nullptr;
  bool CanModify() const;
  bool Edit();
  // The control has typed a change not yet written; UpdateData writes it.
  void Modified() {
    modified_ = true;
    failure_ = nullptr;
  }
  bool IsModified() const { return modified_; }
  void Reset();  // drops the typed change and shows the field's value again
  std::function<void(TObject*)> OnDataChange, OnEditingChange, OnUpdateData, OnActiveChange;

protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void FocusControl(TField** field) override;
  void LayoutChanged() override;
  void RecordChanged(TField* field) override;
  void UpdateData() override;

private:
  void updateField();
  String fieldName_;
  TField* field_ = nullptr;
  bool modified_ = false;
  // The error of the last failed write of the typed text and the user action it failed in:
  // within that action every path that writes again (leaving the control, posting, activating
  // the window after the box) raises this same exception, which the box shows only once.
  std::exception_ptr failure_;
  uint64_t failureAction_ = 0;
};
