#pragma once
// Dataset interfaces: one small component per kind of dataset a report may use, which creates,
// edits, describes and parameterises datasets of its kind. Callers look up the interface
// registered for a dataset's class and never name dataset classes themselves.

#include <functional>

#include "platform/core/classes.h"
#include "platform/core/variants.h"
#include "platform/data/dataset.h"

class TDataSource;
class TRuntimeComponentLoader;

using TOnDatasetEditEvent = TEvent<TComponent*, TDataSet*, bool, bool&>;

class TqrbaseDatasetInterface : public TComponent {
  QM_CLASS(TqrbaseDatasetInterface, TComponent)
public:
  explicit TqrbaseDatasetInterface(TComponent* owner);
  ~TqrbaseDatasetInterface() override;
  void AfterConstruction() override;

  TDataSetNotifyEvent AfterDatasetCreated;
  TEvent<TObject*> AfterDatasourceCreated;
  TOnDatasetEditEvent OnDatasetEdit;
  String MenuTitle = "Dataset";

  // An interface serves every designer; the designer's editor (its lists, data sources,
  // messages, modified mark) is named by each call that needs it and never kept here.
  virtual bool Edit(TComponent* AOwner, TDataSet* Dataset, bool ReadOnly, TRuntimeComponentLoader* Editor) = 0;
  virtual bool EditDataset(TComponent* AOwner, TDataSet* Dataset, bool ReadOnly, TRuntimeComponentLoader* Editor);
  virtual TDataSet* CreateDataset(TComponent* AOwner, TRuntimeComponentLoader* Editor);
  virtual TDataSource* CreateDatasource(TDataSet* Dataset);
  virtual void GetDisplayText(TDataSet* Dataset, String& Text);
  virtual TClass DatasetClass() const = 0;
  virtual TClass DatasourceClass() const;
  virtual void GetTableName(TDataSet* Dataset, String& Name);

  bool OpenDataset(TDataSet* Dataset, TRuntimeComponentLoader* Editor);
  void RenameDataset(TDataSet* Dataset, const String& NewName, TRuntimeComponentLoader* Editor);
};

class TqrbaseTableInterface : public TqrbaseDatasetInterface {
  QM_CLASS(TqrbaseTableInterface, TqrbaseDatasetInterface)
public:
  explicit TqrbaseTableInterface(TComponent* owner);
  bool ReadOnly = false;
  TDataSet* CreateDataset(TComponent* AOwner, TRuntimeComponentLoader* Editor) override;
};

class TqrbaseQueryInterface : public TqrbaseDatasetInterface {
  QM_CLASS(TqrbaseQueryInterface, TqrbaseDatasetInterface)
public:
  explicit TqrbaseQueryInterface(TComponent* owner);
  bool UniDirectional = false;
  bool RequestLive = false;
  TDataSet* CreateDataset(TComponent* AOwner, TRuntimeComponentLoader* Editor) override;

  virtual int GetParamCount(TDataSet* Dataset) { return 0; }
  virtual void GetParamName(TDataSet* Dataset, int Index, String& Name) { Name.clear(); }
  virtual void GetParamValue(TDataSet* Dataset, const String& Name, Variant& Value) { Value = Variant(String()); }
  virtual TFieldType GetParamDataType(TDataSet* Dataset, const String& Name) { return ftUnknown; }
  virtual TParamType GetParamType(TDataSet* Dataset, const String& Name) { return ptUnknown; }
  virtual void SetParamValue(TDataSet* Dataset, const String& Name, const Variant& Value) {}
  virtual void SetParamDataType(TDataSet* Dataset, const String& Name, TFieldType DataType) {}
  virtual void SetParamType(TDataSet* Dataset, const String& Name, TParamType ParamType) {}
};

// Queries whose parameters are the dataset's published "Params" collection.
class TTParamQueryInterface : public TqrbaseQueryInterface {
  QM_CLASS(TTParamQueryInterface, TqrbaseQueryInterface)
public:
  explicit TTParamQueryInterface(TComponent* owner) : TqrbaseQueryInterface(owner) {}
  int GetParamCount(TDataSet* Dataset) override;
  void GetParamName(TDataSet* Dataset, int Index, String& Name) override;
  void GetParamValue(TDataSet* Dataset, const String& Name, Variant& Value) override;
  TFieldType GetParamDataType(TDataSet* Dataset, const String& Name) override;
  TParamType GetParamType(TDataSet* Dataset, const String& Name) override;
  void SetParamValue(TDataSet* Dataset, const String& Name, const Variant& Value) override;
  void SetParamDataType(TDataSet* Dataset, const String& Name, TFieldType DataType) override;
  void SetParamType(TDataSet* Dataset, const String& Name, TParamType ParamType) override;
};

class TQRDesignBDETableInterface : public TqrbaseTableInterface {
  QM_CLASS(TQRDesignBDETableInterface, TqrbaseTableInterface)
public:
  explicit TQRDesignBDETableInterface(TComponent* owner);
  String DatabaseName, SessionName;
  bool DefaultDatabaseOnly = false;
  // The table editor `EditBDETable`.
  bool Edit(TComponent* AOwner, TDataSet* Dataset, bool ReadOnly, TRuntimeComponentLoader* Editor) override;
  TDataSet* CreateDataset(TComponent* AOwner, TRuntimeComponentLoader* Editor) override;
  TClass DatasetClass() const override;
};

class TQRDesignBDEQueryInterface : public TTParamQueryInterface {
  QM_CLASS(TQRDesignBDEQueryInterface, TTParamQueryInterface)
public:
  explicit TQRDesignBDEQueryInterface(TComponent* owner);
  String DatabaseName, SessionName;
  bool DefaultDatabaseOnly = false;
  // The query editor `EditBDEQuery`.
  bool Edit(TComponent* AOwner, TDataSet* Dataset, bool ReadOnly, TRuntimeComponentLoader* Editor) override;
  TDataSet* CreateDataset(TComponent* AOwner, TRuntimeComponentLoader* Editor) override;
  TClass DatasetClass() const override;
};

enum TDesignerListKind { dlFieldLabels, dlIndexLabels, dlDatabaseNames, dlTableNames };
// A list of the designer the editor works for; nullptr for an editor without a designer.
TStrings* DesignerList(const TRuntimeComponentLoader* Editor, TDesignerListKind Kind);

void RegisterDatasetInterface(TqrbaseDatasetInterface* Interface);
void UnregisterDatasetInterface(TqrbaseDatasetInterface* Interface);
int DatasetInterfaceCount();
// The registered interfaces in registration order; nullptr outside 0..count-1.
TqrbaseDatasetInterface* GetDatasetInterface(int Index);
TqrbaseDatasetInterface* FindDatasetInterface(TDataSet* Dataset);
TqrbaseQueryInterface* FindQueryInterface(TDataSet* Dataset);
void GetDatasetDisplayText(TDataSet* Dataset, String& Text);
void MakeUniqueName(TComponent* Owner, const String& BaseName, bool KeepIfFree, String& Name);
void MakeIdentifier(const String& Text, String& Name);
