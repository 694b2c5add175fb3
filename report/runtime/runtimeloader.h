#pragma once
// Report definition files (".QR2"): four component trees back to back with no framing of their
// own - the header, the run-time data module, the report tree and the element flags - each in
// text or binary form, told apart by its first byte. The loader reads them into a parent control,
// its data modules and its flag container; the writing operations put the same trees out.

#include "platform/core/classes.h"
#include "platform/core/weakref.h"
#include "platform/data/dataset.h"
#include "report/runtime/componentstorage.h"
#include "report/runtime/propertyaddon.h"
#include "report/runtime/runtimedatamodule.h"

class TField;
class TDataSource;
class TQRDDesignerLists;

class TComponentFileHeader : public TComponent {
  QM_CLASS(TComponentFileHeader, TComponent)
public:
  explicit TComponentFileHeader(TComponent* owner);
  ~TComponentFileHeader() override;
  String ReportTitle;
  TMemoryStream* UserData() const { return userData_; }
  void DefineProperties(TFiler* filer) override;

private:
  TMemoryStream* userData_;
};

using TOnLoadUserDataEvent = TEvent<TStream*>;

class TRuntimeComponentLoader : public TComponent {
  QM_CLASS(TRuntimeComponentLoader, TComponent)
public:
  explicit TRuntimeComponentLoader(TComponent* owner);
  ~TRuntimeComponentLoader() override;

  TEvent<TObject*> OnDatamoduleLoaded;
  TComponent* ParentControl() const { return parentControl_; }
  void SetParentControlProp(TComponent* c) { SetParentControl(c); }
  TDataSetNotifyEvent BeforeOpenDataset;
  TEvent<TObject*> BeforeOpenDatasets;
  TDataSetNotifyEvent OnCalcFields;
  bool ScriptsEnabled = false;
  String FileName;
  bool UseDatamodules = false;
  // The language file the settings name ("" = no translation); it translates the loader's window
  // and the dialogs that window owns (ApplyLanguageFile).
  String LanguageFile;
  // Whoever sets it (the report dialog, the expert) may be freed before the loader.
  TWeakRef<TComponent> DatabaseOwner;
  TPropertyAddons* PropertyAddons() const { return propertyAddons_; }
  String LoadingFileName;
  // The main dataset the last report file read names but that neither its data module nor the
  // program has (a name edited by hand); empty when it was found or none was named.
  String MissingMainDataSet;
  TStrings* RuntimeMessages() const { return runtimeMessages_; }
  void SetRuntimeMessages(TStrings* s) { runtimeMessages_->Assign(s); }
  TOnLoadUserDataEvent OnLoadUserData;
  TOnLoadUserDataEvent OnSaveUserData;
  TComponentLoader* ComponentLoader() const { return componentLoader_; }
  TComponentFileHeader* Header() const { return header_; }
  String Version() const { return "1.59.0"; }
  void SetVersion(const String&) {}

  virtual void AfterDatamoduleRead(TObject* Owner);
  virtual void SetParentControl(TComponent* c);
  virtual void CreateRuntimeDatamodule();
  virtual void ReaderError(TReader* Reader, const String& Message, bool& Handled);
  virtual void ReaderSetName(TReader* Reader, TComponent* Component, String& Name);
  virtual void LoadComponents(TStream* Stream);
  virtual void LoadComponentsFromFile(const String& FileName);
  virtual void LoadComponentsFromBlobField(TField* Field);
  virtual void LoadDatamodule(TStream* Stream);
  virtual void LoadHeader(TStream* Stream);
  virtual void LoadFromStream(TStream* Stream);
  virtual void LoadFromBlobField(TField* Field);
  virtual void LoadFromFile(const String& FileName);
  virtual void FreeControls();
  virtual void RecreateDatamodules();
  virtual void Clear();
  virtual void AddDataSources(TList* List, TComponent* Owner);
  virtual void GetDataSources(TList* List);

  TRuntimeDatamodule* GetDatamodule(int Index) const;
  int DatamoduleCount() const { return datamodules_.Count(); }
  bool GetAddonBool(TComponent* Component, const String& Name) const;
  void PrepareDatasets(const TStrings* Labels);

  // Writing. The editor adds its own steps around them; what they write is the file format.
  TDataFormat DataFormat = dfText;
  void SaveHeader(TStream* Stream);
  void SaveDatamodule(TStream* Stream);
  virtual void SaveComponents(TStream* Stream);
  // Header, data module and report with its flags: a whole report file.
  void SaveToStream(TStream* Stream);
  // The report with its flags only, what LoadComponentsFromFile and LoadComponentsFromBlobField
  // read. The file is written beside the target first, so a failed save keeps the old file.
  void SaveToFile(const String& FileName);
  void SaveToBlobField(TField* Field);
  // The editor marks its report modified (a dataset was edited through an interface), or saved
  // once a file or field holds it; writing to a stream alone changes neither.
  virtual void MarkModified() {}
  virtual void MarkSaved() {}
  // What the dataset dialogs offer and show for this editor's designer (nullptr without one).
  virtual const TQRDDesignerLists* DesignerLists() const { return nullptr; }
  // A query of the report was edited through its dialog.
  virtual void QueryEdited(TDataSet* Query) {}

  void Notification(TComponent* c, TOperation op) override;

protected:
  void LoadRewrite(TStream* Stream);
  bool LoadRewriteNeeded(std::string_view record) const;
  void SaveRewrite(TStream* Stream);
  void RedirectReferences(TObject* Sender);
  void SettleDatamoduleName();
  void writeTree(TComponent* c, TStream* Stream);
  // Reads one tree through the component loader within the limit of elements: the file's
  // shared one for its header, data module and report (Element), the tree's own otherwise.
  void loadTree(TComponent* Root, TStream* Stream, bool Element);

  TComponent* parentControl_ = nullptr;
  TPropertyAddons* propertyAddons_;
  TStringList* runtimeMessages_;
  TObjectList<TRuntimeDatamodule> datamodules_{true};
  TComponentFileHeader* header_;
  TComponentLoader* componentLoader_;
  // Elements renamed while the report tree was read (upper-cased stored name -> new name), so
  // that their flags still find them.
  std::vector<std::pair<String, String>> renamed_;
  // The elements and list items a report file being read may still hold (negative: no file is
  // being read).
  int64_t elementsLeft_ = -1;
  int64_t itemsLeft_ = -1;
};

// A report's datasets and databases only read: every component a report file creates is marked
// before its properties are read, so nothing the file says runs a writing statement.
void MarkReadingOnly(TComponent* c);

// Applies every occurrence of a rewrite, ignoring case, to the text held in a stream.
void RewriteStreamText(TStream* Stream, const std::vector<std::pair<String, String>>& Rules);
