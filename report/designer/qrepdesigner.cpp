#include "report/designer/qrepdesigner.h"

#include "platform/core/streaming.h"
#include "platform/data/datasource.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/controls.h"
#include "report/runtime/designbands.h"
#include "report/runtime/properties.h"
#include "platform/core/safewrite.h"
#include "platform/core/scopeguard.h"
#include "platform/core/sysutils.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "platform/forms/printers.h"
#include "platform/forms/stdctrls.h"
#include "report/designer/commandbindings.h"
#include "report/designer/compmover.h"
#include "report/designer/ctrlfactory.h"
#include "report/designer/editorcontrols.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designerfuncs.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/elementmenu.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/runtime/qrdloader.h"
#include "report/designer/qrdprocs.h"
#include "report/runtime/qrdutils.h"
#include "report/runtime/runtimemessages.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrshapes.h"

QM_DEFINE_CLASS(TQRepDesigner) {
  using D = TQRepDesigner;
  d.Obj<TDesignQuillReport>("QReport", &D::QReport, &D::SetQReport);
  d.Str("ReportFileExtension", &D::ReportFileExtension);
  d.Str("BackupFileExtension", &D::BackupFileExtension);
  d.Str("DefaultOpenDir", &D::DefaultOpenDir);
  d.Str("DefaultSaveDir", &D::DefaultSaveDir);
  d.Str("DefaultFileFilter", &D::DefaultFileFilter);
  d.Bool("SaveBackupFiles", &D::SaveBackupFiles, false);
  d.Bool("SaveLoadPrinterSetup", &D::SaveLoadPrinterSetup, false);
  d.Bool("AllowSQLEdit", &D::AllowSQLEdit, true);
  d.Bool("AllowNewCalcFields", &D::AllowNewCalcFields, false);
  d.Bool("AllowBlockEdit", &D::AllowBlockEdit, false);
  d.Bool("AutoEditAfterInsert", &D::AutoEditAfterInsert, true);
  d.Bool("ScriptEditByUser", &D::ScriptEditByUser, true);
  d.Bool("ShowDatafieldListbox", &D::ShowDatafieldListbox, &D::SetShowDatafieldListbox, true);
  d.Bool("DatafieldsSorted", &D::DatafieldsSorted, false);
  d.Bool("ShowScriptIndicator", &D::ShowScriptIndicator, false);
  d.Bool("ShowBandNames", &D::ShowBandNames, &D::SetShowBandNames, true);
  d.Obj<TFont>("BandNameFont", &D::BandNameFont, &D::SetBandNameFont);
  d.Bool("ShowComponentFrames", &D::ShowComponentFrames, false);
  MakeColorProp(d.Int("ComponentFrameColor", &D::ComponentFrameColor, 0x808080));
  d.Enum("ComponentFrameStyle", &D::ComponentFrameStyle, PenStyleEnum(), psDot);
  d.Obj<TStrings>("FieldDisplayLabels", &D::FieldDisplayLabels, &D::SetFieldDisplayLabels);
  d.Obj<TStrings>("IndexDisplayLabels", &D::IndexDisplayLabels, &D::SetIndexDisplayLabels);
  d.Obj<TStrings>("DatasetDisplayLabels", &D::DatasetDisplayLabels, &D::SetDatasetDisplayLabels);
  d.Obj<TStrings>("AvailableDatasetNames", &D::AvailableDatasetNames, &D::SetAvailableDatasetNames);
  d.Obj<TStrings>("AvailableDatabaseNames", &D::AvailableDatabaseNames, &D::SetAvailableDatabaseNames);
  d.Obj<TStrings>("AvailableTableNames", &D::AvailableTableNames, &D::SetAvailableTableNames);
  d.Event("OnShowDatafield", &D::OnShowDatafield);
  d.Event("AfterReportComponentCreated", &D::AfterReportComponentCreated);
  d.Event("OnNewReport", &D::OnNewReport);
  d.Event("BandBeforePrint", static_cast<TQRBandBeforePrintEvent D::*>(&D::BandBeforePrint));
  d.Event("DBImageBeforePrint", static_cast<TQRDDBImageBeforePrintEvent D::*>(&D::DBImageBeforePrint));
  d.Event("BeforeGetQueryParams", static_cast<TQRDBeforeGetQueryParams D::*>(&D::BeforeGetQueryParams));
  d.Event("OnEditProperties", &D::OnEditProperties);
  d.Event("OnDesignStateChanged", &D::OnDesignStateChanged);
  d.Event("OnDeleteElement", &D::OnDeleteElement);
  d.Event("OnBeforeCopyToClipboard", &D::OnBeforeCopyToClipboard);
  d.Event("OnShowInfo", &D::OnShowInfo);
  d.Event("OnShowPopupMenu", &D::OnShowPopupMenu);
  d.Obj<TQRDatabaseSettings>("SQLSettings", &D::SQLSettings, &D::SetSQLSettings);
  d.Int("AddCursor", &D::AddCursor, crDefault);
  d.Obj<TQRMenuItems>("MenuItems", &D::MenuItems, nullptr);
  d.Obj<TQRSpeedButtons>("SpeedButtons", &D::SpeedButtons, nullptr);
  d.Obj<TCustomComboBox>("EditorCombobox", &D::EditorCombobox, &D::SetEditorCombobox);
  d.Obj<TControl>("EditorEditControl", &D::EditorEditControl, &D::SetEditorEditControl);
  d.Obj<TControl>("EditorTypeLabel", &D::EditorTypeLabel, &D::SetEditorTypeLabel);
  d.Obj<TCustomComboBox>("FontComboBox", &D::FontComboBox, &D::SetFontComboBox);
  d.Obj<TCustomComboBox>("FontSizeComboBox", &D::FontSizeComboBox, &D::SetFontSizeComboBox);
  d.Obj<TControl>("InfoPanel", &D::InfoPanel, &D::SetInfoPanel);
  d.Obj<TControl>("InfoXPosLabel", &D::InfoXPosLabel, &D::SetInfoXPosLabel);
  d.Obj<TControl>("InfoYPosLabel", &D::InfoYPosLabel, &D::SetInfoYPosLabel);
  d.Obj<TControl>("InfoPosLabelDivider", &D::InfoPosLabelDivider, &D::SetInfoPosLabelDivider);
}

static TClassRegistration reg{TRuntimeComponentEditor::StaticClass(), TQRepDesigner::StaticClass()};

TQRepDesigner::TQRepDesigner(TComponent* owner)
    : TRuntimeComponentEditor(owner), TQRDDesignerLists(true), FBandNameFont(new TFont()),
      FSQLSettings(new TQRDatabaseSettings(this)) {
  FBandNameFont->SetName("MS Sans Serif");
  FBandNameFont->SetColor(TColor(0xC0C0C0));
  FBandNameFont->SetHeight(20);
  FCtrlFactory = TQRepDesigner::CreateCtrlFactory();
  FMenuItems = new TQRMenuItems(this);
  FSpeedButtons = new TQRSpeedButtons(this);
  // The window may replace them with a language file's.
  FillDesignerRuntimeMessages(RuntimeMessages());
  if (!Designing()) CreateDatafieldListWindow(this);
}

TQRepDesigner::~TQRepDesigner() {
  SetDatafieldListWindow(nullptr);
  SetDatafieldListbox(nullptr);
  delete FBandNameFont;
  delete FSQLSettings;
  delete FMenuItems;
  delete FSpeedButtons;
}

TQRDCtrlFactory* TQRepDesigner::CreateCtrlFactory() { return new TQRDCtrlFactory(this); }

void TQRepDesigner::repaintBands() {
  TDesignQuillReport* report = QReport();
  if (!report) return;
  for (int i = 0; i < report->ControlCount(); ++i)
    if (auto* band = DynamicAs<TQRCustomBand>(report->Controls(i))) band->Invalidate();
}

void TQRepDesigner::SetShowBandNames(bool Value) {
  FShowBandNames = Value;
  if (Value) repaintBands();
}

void TQRepDesigner::SetBandNameFont(TFont* Value) {
  if (Value) FBandNameFont->Assign(Value);
  if (FShowBandNames) repaintBands();
}

void TQRepDesigner::SetDatafieldListWindow(TControl* Window) {
  if (Window == FDatafieldListWindow) return;
  if (FDatafieldListWindow) FDatafieldListWindow->RemoveFreeNotification(this);
  FDatafieldListWindow = Window;
  if (Window) Window->FreeNotification(this);
}

void TQRepDesigner::SetDatafieldListbox(TTreeView* Tree) {
  if (Tree == FDatafieldListbox) return;
  if (FDatafieldListbox) FDatafieldListbox->RemoveFreeNotification(this);
  FDatafieldListbox = Tree;
  if (Tree) Tree->FreeNotification(this);
}

void TQRepDesigner::SetShowDatafieldListbox(bool Value) {
  FShowDatafieldListbox = Value;
  if (!Designing()) UpdateDatafieldList();
}

void TQRepDesigner::GetDataSources(TList* List) {
  if (!List) return;
  TRuntimeComponentEditor::GetDataSources(List);
  TStrings* names = AvailableDatasetNames();
  for (int i = List->Count() - 1; i >= 0; --i) {
    auto* source = static_cast<TDataSource*>((*List)[i]);
    TDataSet* ds = source ? source->DataSet() : nullptr;
    if (!ds) {
      List->Delete(i);
      continue;
    }
    if (names->Count() > 0) {
      const String qualified = ds->Owner() ? ds->Owner()->Name() + "." + ds->Name() : String();
      bool named = false;
      for (int j = 0; j < names->Count() && !named; ++j)
        named = SameText((*names)[j], ds->Name()) || (!qualified.empty() && SameText((*names)[j], qualified));
      if (!named) {
        List->Delete(i);
        continue;
      }
    }
    // A closed query of the report's own data module has no fields yet and still belongs here.
    bool ownClosed = false;
    for (int m = 0; m < DatamoduleCount() && !ownClosed; ++m) ownClosed = ds->Owner() == GetDatamodule(m);
    if (ownClosed && !ds->Active()) continue;
    TStringList fields;
    AddFieldsToStrings(this, &fields, ds, "", false);
    if (fields.Count() == 0) List->Delete(i);
  }
}

void TQRepDesigner::UpdateDatafieldList() {
  auto* window = FDatafieldListWindow;
  if (!window) return;
  if (!FShowDatafieldListbox || !FDatafieldListbox) {
    window->SetVisible(false);
    return;
  }
  TTreeNodes* nodes = FDatafieldListbox->Items();
  nodes->BeginUpdate();
  nodes->Clear();
  TList sources;
  GetDataSources(&sources);
  for (int i = 0; i < sources.Count(); ++i) {
    TDataSet* ds = static_cast<TDataSource*>(sources[i])->DataSet();
    String caption = DatasetDisplayLabels()->Values(ds->Name());
    if (caption.empty()) caption = ds->Name();
    TTreeNode* node = nodes->Add(nullptr, AnsiUpperCase(caption));
    TStringList fields;
    // Equal labels of two fields both stay listed.
    fields.Duplicates = dupAccept;
    fields.SetSorted(DatafieldsSorted);
    AddFieldsToStrings(this, &fields, ds, "", true);
    for (int j = 0; j < fields.Count(); ++j) nodes->AddChildObject(node, fields[j], fields.Objects(j));
  }
  nodes->EndUpdate();
  // A tool window of the designer's window: never on the screen before that window is.
  auto* owner = DynamicAs<TControl>(Owner());
  window->SetVisible(nodes->Count() > 0 && (!owner || owner->Showing()));
}

void TQRepDesigner::KeepDatafieldListInside() {
  auto* window = FDatafieldListWindow;
  auto* owner = DynamicAs<TControl>(Owner());
  if (!window || !owner) return;
  const int cw = owner->ClientWidth(), ch = owner->ClientHeight();
  int left = window->Left(), top = window->Top();
  if (cw < left + 15) left = cw - window->Width() - 15;
  if (ch < top + 15) top = std::max(ch - window->Height() - 15, 60);
  if (left != window->Left() || top != window->Top()) window->SetBounds(left, top, window->Width(), window->Height());
}

TControl* TQRepDesigner::DropDatafield(TObject* Source, TControl* Target, int X, int Y) {
  auto* tree = DynamicAs<TTreeView>(Source);
  if (!tree || !designband::AcceptsDrop(tree) || !Target) return nullptr;
  TTreeNode* node = tree->Selected();
  void* data = node ? node->Data : nullptr;
  if (!data) return nullptr;
  // The node's field is used only while an offered dataset still holds it: a dataset reopened
  // since the list was filled has freed the fields the list points to.
  TField* field = nullptr;
  TList sources;
  GetDataSources(&sources);
  for (int i = 0; i < sources.Count() && !field; ++i) {
    TDataSet* ds = static_cast<TDataSource*>(sources[i])->DataSet();
    for (int j = 0; j < ds->FieldCount() && !field; ++j)
      if (ds->Fields()[j] == data) field = ds->Fields()[j];
  }
  if (!field) return nullptr;
  TWinControl* parent = nullptr;
  TPoint at = Point(X, Y);
  if (DynamicAs<TQRCustomBand>(Target) || DynamicAs<TCustomQuillRep>(Target)) parent = DynamicAs<TWinControl>(Target);
  else if (DynamicAs<TQRPrintable>(Target) && Target->Parent()) {
    parent = Target->Parent();
    at = Point(Target->Left() + X, Target->Top() + Y);
  }
  if (!parent) return nullptr;
  TComponent* owner = parent->Owner() ? parent->Owner() : Owner();
  TControl* element = nullptr;
  Edit([&] {
    const bool graphic = field->DataType() == ftGraphic || DynamicAs<TGraphicField>(field);
    String name;
    if (graphic) {
      element = new TQRDesignDBImage(owner);
      MakeUniqueComponentName(owner, "DBImage", false, name);
    } else {
      element = new TQRDesignDBText(owner);
      MakeUniqueComponentName(owner, "DBText", false, name);
    }
    element->SetName(name);
    element->SetParent(parent);
    SetObjectProperty(element, "DataSet", field->DataSet());
    SetStringProperty(element, "DataField", field->FieldName());
    SetStringProperty(element, "Caption", field->DisplayLabel());
    SetBoolProperty(element, "AutoSize", true);
    element->SetBounds(at.X, at.Y, 60, 20);
    AfterReportComponentCreated(element);
    SelectControl(true, element);
  });
  return element;
}

void TQRepDesigner::DefineProperties(TFiler* filer) {
  TRuntimeComponentEditor::DefineProperties(filer);
  // Older stored designers carry these; they are read and dropped.
  for (const char* name : {"QueriesOnlyInExpert", "QueriesOnlyInDBSetup", "DefaultDatabaseOnly",
                           "DefaultAdoConnectionOnly", "SaveImagesInReportFile"})
    filer->DefineProperty(name, [](TReader* r) { r->ReadBoolean(); }, nullptr, false);
  for (const char* name : {"DefaultDatabaseName", "DefaultAdoConnection"})
    filer->DefineProperty(name, [](TReader* r) { r->ReadString(); }, nullptr, false);
}

void TQRepDesigner::Notification(TComponent* c, TOperation op) {
  TRuntimeComponentEditor::Notification(c, op);
  if (op == opRemove && c == FDatafieldListWindow) FDatafieldListWindow = nullptr;
  if (op == opRemove && c == FDatafieldListbox) FDatafieldListbox = nullptr;
}

void TQRepDesigner::UpdateExpressionSQL(TDataSet* DataSet) {
  if (!DataSet) return;
  auto* module = DynamicAs<TRuntimeDatamodule>(DataSet->Owner());
  if (!module && DatamoduleCount() > 0) module = GetDatamodule(0);
  auto* sql = DynamicAs<TStrings>(GetObjectProperty(DataSet, "SQL"));
  if (sql && sql->Text().find("%%") != String::npos) {
    if (module) module->SetExpressionSQL(DataSet, sql);
    ExpandSQLPlaceholders(DataSet, QReport());
  } else if (module) {
    TStringList none;
    module->SetExpressionSQL(DataSet, &none);
  }
}

// ---------------------------------------------------------------- files

bool TQRepDesigner::reportFailure(const std::exception& e) {
  if (ShowErrors) MessageDlg(e.what(), mtError, TMsgDlgButtons{mbOK}, 0);
  return false;
}

void TQRepDesigner::LoadFromStream(TStream* Stream) {
  auto normal = ScopeExit([this] {
    SetInsertMode(imNormal);
    UpdateDatafieldList();
  });
  // The file is read whole, its datasets opened, before it takes the open report's place.
  ReplaceReport([&] {
    ReadReportFile(
        Stream, [] { MessageDlg(QRDOlderFormatText, mtError, TMsgDlgButtons{mbOK}, 0); },
        [&] { TRuntimeComponentEditor::LoadFromStream(Stream); });
    PrepareDatasets(FieldDisplayLabels());
  });
  Stream->SetPosition(0);
  if (TDesignQuillReport* report = QReport()) report->RestoreDesignCaptions();
}

void TQRepDesigner::LoadComponents(TStream* Stream) {
  TRuntimeComponentEditor::LoadComponents(Stream);
  if (TDesignQuillReport* r = QReport()) r->RestoreDesignCaptions();
}

void TQRepDesigner::AfterDatamoduleRead(TObject* Owner) {
  TRuntimeComponentEditor::AfterDatamoduleRead(Owner);
  RestoreExpressionSQL(this, DynamicAs<TComponent>(Owner), QReport());
}

void TQRepDesigner::Clear() {
  ClearSelection();
  if (TDesignQuillReport* r = QReport()) r->ResetReport();
  TRuntimeComponentEditor::Clear();
}

void TQRepDesigner::FreeControls() {
  TRuntimeComponentEditor::FreeControls();
  if (TDesignQuillReport* r = QReport()) r->ResetReport();
}

bool TQRepDesigner::TryLoadFromStream(TStream* Stream) {
  try {
    LoadFromStream(Stream);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TQRepDesigner::OpenReportFile(const String& FileName) {
  String name = FileName;
  if (name.empty()) {
    auto* dialog = new TOpenDialog(Owner());
    auto release = ScopeExit([dialog] { dialog->Free(); });
    dialog->InitialDir = DefaultOpenDir;
    dialog->Options = TOpenOptions{ofPathMustExist, ofFileMustExist, ofEnableSizing};
    dialog->DefaultExt = ReportFileExtension.substr(std::min<size_t>(1, ReportFileExtension.size()), 10);
    dialog->Filter = "Reports|*" + ReportFileExtension;
    if (!dialog->Execute()) return false;
    name = dialog->FileName;
  }
  // Where a save's file cannot stay nameless, a killed save leaves one behind: gone from here on.
  RemoveDeadSaveLeftovers(ExtractFileDir(SaveTargetPath(name)));
  try {
    // A file that fails leaves the report open before as it was, under its own name.
    LoadFromFile(name);
    this->FileName = name;
    return true;
  } catch (const EQRDOlderFormat&) {
    return false;  // its message was shown already
  } catch (const std::exception& e) {
    // Like the report dialog, the message says which file and why.
    return reportFailure(Exception(Format("The report file '%s' could not be read: %s", {name, String(e.what())})));
  }
}

void TQRepDesigner::writeReport(TStream* Stream) {
  TDesignQuillReport* r = QReport();
  if (!r) return TRuntimeComponentLoader::SaveToStream(Stream);
  Header()->ReportTitle = r->ReportTitle;
  // The zoom is the view's: the report is written as at 100 per cent, so its pixel sizes are
  // those of its place on paper and a file reads back alike whatever zoom it was saved at.
  const int zoom = r->Zoom();
  if (zoom == 100) return TRuntimeComponentLoader::SaveToStream(Stream);
  r->SetZoom(100);
  auto back = ScopeExit([this, r, zoom] {
    r->SetZoom(zoom);
    UpdateMoverFrame();
  });
  TRuntimeComponentLoader::SaveToStream(Stream);
}

bool TQRepDesigner::SaveToStream(TStream* Stream) {
  auto rewind = ScopeExit([Stream] { Stream->SetPosition(0); });
  try {
    writeReport(Stream);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TQRepDesigner::writeReportFile(const String& Name) {
  try {
    // The whole file is made in memory first: nothing on disk is touched until it is complete.
    TMemoryStream ms;
    writeReport(&ms);
    if (SaveBackupFiles && FileExists(Name)) {
      // A copy, not a rename: the report stays under its own name whatever happens next. The
      // copy is as private as the report.
      try {
        TFileStream previous(Name, fmOpenRead | fmShareDenyWrite);
        TMemoryStream bytes;
        bytes.CopyFrom(previous, 0);
        SafeWriteFileLike(ChangeFileExt(Name, BackupFileExtension), bytes.Bytes(), Name);
      } catch (const std::exception& e) {
        throw Exception(Format("Cannot save the report %s: its backup copy could not be made. %s", {Name, String(e.what())}));
      }
    }
    SafeWriteFile(Name, ms.Bytes());
    FileName = Name;
    MarkSaved();
    return true;
  } catch (const std::exception& e) {
    return reportFailure(e);
  }
}

namespace {
// A save dialog owned by owner; the caller frees it.
TSaveDialog* newSaveDialog(TComponent* owner, const String& extension) {
  auto* dialog = new TSaveDialog(owner);
  dialog->Options = TOpenOptions{ofOverwritePrompt, ofPathMustExist, ofEnableSizing};
  dialog->DefaultExt = extension.substr(std::min<size_t>(1, extension.size()), 10);
  dialog->Filter = "Reports|*" + dialog->DefaultExt;
  return dialog;
}
}  // namespace

bool TQRepDesigner::SaveReportFile(const String& Name) {
  String name = Name;
  if (name.empty()) {
    TSaveDialog* dialog = newSaveDialog(Owner(), ReportFileExtension);
    auto release = ScopeExit([dialog] { dialog->Free(); });
    dialog->InitialDir = DefaultSaveDir;
    if (!dialog->Execute()) return false;
    name = dialog->FileName;
  }
  return writeReportFile(name);
}

bool TQRepDesigner::SaveReportFileAs(const String& Name) {
  TSaveDialog* dialog = newSaveDialog(Owner(), ReportFileExtension);
  auto release = ScopeExit([dialog] { dialog->Free(); });
  String dir = ExtractFilePath(Name);
  dialog->InitialDir = dir.empty() ? DefaultSaveDir : dir;
  dialog->FileName = ExtractFileName(Name);
  if (!dialog->Execute()) return false;
  const String chosen = dialog->FileName;
  return writeReportFile(chosen);
}

bool TQRepDesigner::SaveToBlobField(TField* Field) {
  auto* blob = DynamicAs<TBlobField>(Field);
  if (!blob) return false;
  TMemoryStream ms;
  if (!SaveToStream(&ms)) return false;
  try {
    blob->LoadFromStream(ms);
    MarkSaved();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TQRepDesigner::TryLoadFromBlobField(TField* Field) {
  try {
    LoadFromBlobField(Field);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TQRepDesigner::ConfirmLeaveReport() {
  if (!Modified()) return true;
  return MessageDlg(GetRuntimeMessage(RuntimeMessages(), "Report not saved"), mtConfirmation,
                       TMsgDlgButtons{mbOK, mbCancel}, 0) == mrOk;
}

int TQRepDesigner::Zoom() const {
  TDesignQuillReport* r = QReport();
  return r ? r->Zoom() : 100;
}

void TQRepDesigner::SetZoom(int Value) {
  TDesignQuillReport* r = QReport();
  if (Value <= 10 || !r) return;
  r->SetZoom(std::min(Value, 300));
  UpdateMoverFrame();
}

void TQRepDesigner::UpdateMoverFrame() { RefreshSelection(); }

// ---------------------------------------------------------------- inserting

void TQRepDesigner::SetInsertMode(uint16_t Value) {
  if (Value == FInsertMode) return;
  FInsertMode = Value;
  OnDesignStateChanged(this, Value);
  const TCursor cursor = Value != imNormal ? AddCursor : crDefault;
  if (TWinControl* report = ParentWinControl()) {
    report->SetCursor(cursor);
    if (TComponent* owner = report->Owner())
      for (int i = 0; i < owner->ComponentCount(); ++i) {
        auto* c = DynamicAs<TControl>(owner->Components(i));
        if (c && c->Parent() && (c->Parent() == report || c->Parent()->Is<TQRCustomBand>())) c->SetCursor(cursor);
      }
  }
  if (Active()) SetCursor(cursor);
  if (Value == imNormal) SetDownOrChecked(FSpeedButtons->Get(TQRSpeedButtons::NormalDesign), true);
  SetForwardMouseEvents(Value != imNormal);
}

TControl* TQRepDesigner::placeElement(uint16_t Mode, TWinControl* Parent, int X, int Y) {
  TQRDCtrlFactory* f = FCtrlFactory;
  switch (Mode) {
    case imLabel: return f->AddLabel(Parent, X, Y);
    case imExpression: return f->AddExpr(Parent, X, Y);
    case imSysData: return f->AddSysData(Parent, X, Y);
    case imShape: return f->AddShape(Parent, X, Y);
    case imImage: return f->AddImage(Parent, X, Y);
    case imMemo: return f->AddMemo(Parent, X, Y);
    case imRichtext: return f->AddRichText(Parent, X, Y);
    case imDBText:
    case imDBImage:
    case imDBRichtext: {
      TDataSource* source = GetFirstDataSource(ParentControl());
      if (!source) return nullptr;
      TControl* c = Mode == imDBText    ? static_cast<TControl*>(f->AddDBText(Parent, X, Y))
                    : Mode == imDBImage ? static_cast<TControl*>(f->AddDBImage(Parent, X, Y))
                                        : static_cast<TControl*>(f->AddDBRichText(Parent, X, Y));
      SetObjectProperty(c, "DataSet", source->DataSet());
      return c;
    }
    default:
      break;
  }
  if (Mode < imFirstExtra) return nullptr;
  // An extra kind that cannot be made is left out without a word.
  try {
    TComponent* owner = Parent->Owner() ? Parent->Owner() : Owner();
    TControl* c = CreateExtraControl(Mode, owner);
    if (!c) return nullptr;
    auto drop = ScopeFail([c] { c->Free(); });
    c->SetParent(Parent);
    c->SetBounds(X, Y, c->Width(), c->Height());
    return c;
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool TQRepDesigner::finishNewElement(TControl* Element) {
  TWeakRef<TControl> element = Element;
  {
    // An editor that fails takes the new element with it.
    auto drop = ScopeFail([&element] { if (element) element->Free(); });
    AfterReportComponentCreated(Element);
    if (AutoEditAfterInsert && element) {
      TControl* edited = element;
      if (!EditProperties(edited)) {
        if (element) element->Free();
        return false;
      }
      element = edited;
    }
  }
  if (!element) return false;
  SelectControl(true, element);
  if (TRuntimeComponentMover* m = Mover(); m && m->CanFocus()) m->SetFocus();
  return true;
}

void TQRepDesigner::DoControlLeftClicked(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRuntimeComponentEditor::DoControlLeftClicked(Sender, Button, Shift, X, Y);
  auto* clicked = DynamicAs<TControl>(Sender);
  TWinControl* report = ParentWinControl();
  if (FInsertMode == imNormal || !clicked || !report) return;
  const uint16_t mode = FInsertMode;
  auto done = ScopeExit([this] {
    if (KeepInsertMode) SetInsertMode(FInsertMode);
    else SetInsertMode(imNormal);
  });
  // A new band or element and its dialog are one action: a cancelled dialog takes the element
  // back with whatever the dialog wrote.
  if (mode == imBand || mode == imSubdetail || mode == imGroup || mode == imChildBand) {
    EditDialog([&] {
      TQRCustomBand* band = mode == imSubdetail ? static_cast<TQRCustomBand*>(FCtrlFactory->AddSubDetail(report, -1))
                            : mode == imGroup   ? static_cast<TQRCustomBand*>(FCtrlFactory->AddGroup(report, -1))
                            : mode == imChildBand
                                ? static_cast<TQRCustomBand*>(FCtrlFactory->AddChildBand(report, -1))
                                : static_cast<TQRCustomBand*>(FCtrlFactory->AddBand(report, rbTitle, -1));
      String name;
      MakeUniqueComponentName(band->Owner(), "BAND", false, name);
      band->SetName(name);
      SetStringProperty(band, "Caption", "");
      return finishNewElement(band);
    });
    return;
  }
  TWinControl* parent;
  TPoint at = Point(X, Y);
  if (clicked->Is<TQRCustomBand>() || clicked == report) parent = static_cast<TWinControl*>(clicked);
  else {
    parent = clicked->Parent() ? clicked->Parent() : report;
    at = parent->ScreenToClient(clicked->ClientToScreen(at));
  }
  ClearSelection();
  EditDialog([&] {
    TControl* element = placeElement(mode, parent, at.X, at.Y);
    return element && finishNewElement(element);
  });
}

// ---------------------------------------------------------------- editing

TControl* TQRepDesigner::FirstSelected() const { return GetSelectionCount() > 0 ? GetSelected(0) : nullptr; }

bool TQRepDesigner::EditProperties(TControl*& Component) {
  if (!Component) return false;
  auto repaint = [](TControl* c) {
    c->Invalidate();
    if (c->Parent()) c->Parent()->Invalidate();
  };
  // One step for the dialog, whatever it writes before and on OK; a cancelled one leaves the
  // report as it was and no step.
  const bool report = Component == ParentControl();
  const String name = Component->Name();
  bool confirmed = false;
  EditDialog([&] {
    if (GetSelectionCount() >= 2) {
      // The data-field dialog for the whole selection writes only what was changed.
      confirmed = DesignerDialogs().DBText(this, Owner(), nullptr);
      if (confirmed)
        for (TControl* c : GetSelectionList()) repaint(c);
      return confirmed;
    }
    OnEditProperties(this, Component, confirmed);
    if (confirmed && Component) repaint(Component);
    return confirmed;
  });
  if (!confirmed) {
    // What the dialog wrote was read back: the element is the one of its name now, if any.
    TComponent* owner = ParentControl() ? ParentControl()->Owner() : nullptr;
    if (!report) Component = owner && !name.empty() ? DynamicAs<TControl>(owner->FindComponent(name)) : nullptr;
    return false;
  }
  UpdateSelectionState();
  return true;
}

bool TQRepDesigner::EditSelectedProperties() {
  TControl* first = FirstSelected();
  return first && EditProperties(first);
}

void TQRepDesigner::DoControlDoubleClicked(TObject* Sender) {
  TRuntimeComponentEditor::DoControlDoubleClicked(Sender);
  auto* c = DynamicAs<TControl>(Sender);
  if (!c || GetAddonBool(c, "BlockEdit")) return;
  EditProperties(c);
}

void TQRepDesigner::DoControlRightClicked(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
  TRuntimeComponentEditor::DoControlRightClicked(Sender, Button, Shift, X, Y);
  auto* c = DynamicAs<TControl>(Sender);
  if (!c) return;
  const TPoint at = c->ClientToScreen({X, Y});
  const int code = ShowElementMenu(c, PropertyAddons()->GetIntDef(c, "GroupID"), at.X, at.Y, GetSelectionCount(),
                                   RuntimeMessages(), false, OnShowPopupMenu);
  RunElementCommand(code, c);
}

void TQRepDesigner::RunElementCommand(int Code, TControl* Element) {
  if (!Element || Code < 0) return;
  const bool blocked = GetAddonBool(Element, "BlockEdit");
  switch (Code) {
    case emEnabled:
      if (blocked) break;
      Edit([&] {
        if (HasProperty(Element, "EditorEnabled"))
          SetBoolProperty(Element, "EditorEnabled", !GetBoolProperty(Element, "EditorEnabled"));
        else if (HasProperty(Element, "Enabled"))
          SetBoolProperty(Element, "Enabled", !GetBoolProperty(Element, "Enabled"));
      });
      break;
    case emProperties: {
      if (blocked) break;
      // The dialog marks the report modified before it writes; a cancelled one leaves it alone.
      TControl* edited = Element;
      if (EditProperties(edited) && GetSelectionCount() <= 1 && edited && edited != ParentControl())
        SelectControl(true, edited);
      break;
    }
    case emOptions:
      EditElementOptions(this, Element);
      break;
    case emBringToFront:
      BringSelectionToFront();
      break;
    case emSendToBack:
      SendSelectionToBack();
      break;
    case emGroup:
      // The editor's numbering: new groups continue above the largest number the report holds.
      GroupSelection();
      break;
    case emUngroup:
      Edit([&] {
        PropertyAddons()->RemoveValue(Element, "GroupID");
        if (TRuntimeComponentMover* m = Mover()) m->Remove(Element);
      });
      break;
    case emUngroupAll:
      Edit([&] {
        for (TControl* c : GetSelectionList()) PropertyAddons()->RemoveValue(c, "GroupID");
        ClearSelection();
      });
      break;
    default:
      break;
  }
}

void TQRepDesigner::AlignTextLeft() {
  SetDownOrChecked(FSpeedButtons->Get(TQRSpeedButtons::TextRightAlign), false);
  SetDownOrChecked(FSpeedButtons->Get(TQRSpeedButtons::TextCenter), false);
  SetTextAlignment(0);
}

void TQRepDesigner::AlignTextRight() {
  SetDownOrChecked(FSpeedButtons->Get(TQRSpeedButtons::TextLeftAlign), false);
  SetDownOrChecked(FSpeedButtons->Get(TQRSpeedButtons::TextCenter), false);
  SetTextAlignment(1);
}

void TQRepDesigner::AlignTextCenter() {
  SetDownOrChecked(FSpeedButtons->Get(TQRSpeedButtons::TextLeftAlign), false);
  SetDownOrChecked(FSpeedButtons->Get(TQRSpeedButtons::TextRightAlign), false);
  SetTextAlignment(2);
}

void TQRepDesigner::SetUndoEnabled(bool Value) {
  TRuntimeComponentEditor::SetUndoEnabled(Value);
  if (TComponent* undo = FMenuItems->Get(TQRMenuItems::Undo); undo && HasProperty(undo, "Visible"))
    SetBoolProperty(undo, "Visible", Value);
}

void TQRepDesigner::HookCommands() {
  FMenuItems->HookControls();
  FSpeedButtons->HookControls();
}

void TQRepDesigner::DoSelectionChanged(TObject* Sender) {
  TRuntimeComponentEditor::DoSelectionChanged(Sender);
  UpdateSelectionState();
}

void TQRepDesigner::UpdateSelectionState() {
  const int n = GetSelectionCount();
  showFont();
  UpdateInfo();
  // The style buttons show the first element's font, or the report's with nothing selected.
  TObject* source = n > 0 ? static_cast<TObject*>(GetSelected(0)) : ParentControl();
  if (auto* font = source ? DynamicAs<TFont>(GetObjectProperty(source, "Font")) : nullptr) {
    const std::pair<TQRSpeedButtons::Binding, TFontStyle> styles[] = {
        {TQRSpeedButtons::FontBold, fsBold}, {TQRSpeedButtons::FontItalic, fsItalic},
        {TQRSpeedButtons::FontUnderline, fsUnderline}};
    for (auto [b, style] : styles) {
      TComponent* button = FSpeedButtons->Get(b);
      const bool has = font->Style().Contains(style);
      if (n <= 1) SetDownOrChecked(button, has);
      else if (!has) SetDownOrChecked(button, false);
    }
  }
  FMenuItems->EnableGroups(n);
  FSpeedButtons->EnableGroups(n);
  FSpeedButtons->ReleaseTextAlignment();
  UpdateEditorControls(FEditorEditControl, FEditorCombobox, FEditorTypeLabel, this);
}

// ---------------------------------------------------------------- clipboard and delete

TWinControl* TQRepDesigner::GetPasteTarget() { return TRuntimeComponentEditor::GetPasteTarget(); }

void TQRepDesigner::CopyToClipboard() {
  if (GetSelectionCount() == 0) return;
  TList list;
  for (TControl* c : GetSelectionList()) list.Add(c);
  bool doCopy = true;
  OnBeforeCopyToClipboard(&list, doCopy);
  if (!doCopy || GetSelectionCount() == 0) return;
  for (TComponent* paste : {FSpeedButtons->Get(TQRSpeedButtons::PasteFromClipboard),
                            FMenuItems->Get(TQRMenuItems::PasteFromClipboard)})
    if (paste && HasProperty(paste, "Enabled")) SetBoolProperty(paste, "Enabled", true);
  TRuntimeComponentEditor::CopyToClipboard();
}

void TQRepDesigner::PasteFromClipboard() {
  const String text = Clipboard()->AsText();
  if (text.compare(0, 6, "object") == 0) {
    TRuntimeComponentEditor::PasteFromClipboard();
    if (TDesignQuillReport* r = QReport()) r->RestoreDesignCaptions();
    return;
  }
  const bool picture = text.empty() && Clipboard()->HasPicture();
  if (text.empty() && !picture) return;
  TWinControl* target = GetPasteTarget();
  if (!target) return;
  Edit([&] { pasteText(text, picture, target); });
}

void TQRepDesigner::pasteText(const String& text, bool picture, TWinControl* target) {
  ClearSelectionSilently();
  TControl* element;
  if (picture) {
    TQRImage* image = FCtrlFactory->AddImage(target, 0, 0);
    Clipboard()->AssignTo(image->Picture());
    image->SetBounds(image->Left(), image->Top(), std::min(image->Width(), target->Width()),
                     std::min(image->Height(), target->Height()));
    element = image;
  } else if (text.find('\n') != String::npos) {
    // Clipboard text from other programs here ends its lines with a line feed alone.
    TQRMemo* memo = FCtrlFactory->AddMemo(target, 0, 0);
    memo->Lines()->SetText(text);
    element = memo;
  } else {
    TQRLabel* label = FCtrlFactory->AddLabel(target, 0, 0);
    SetStringProperty(label, "Caption", text);
    SetBoolProperty(label, "AutoSize", true);
    element = label;
  }
  AfterReportComponentCreated(element);
  AddToSelection(element);
  if (TDesignQuillReport* r = QReport()) r->RestoreDesignCaptions();
}

void TQRepDesigner::clearParentBandReferences(TControl* Band) {
  TComponent* owner = Band->Owner();
  if (!owner) return;
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* c = owner->Components(i);
    if (c != Band && HasProperty(c, "ParentBand") && GetObjectProperty(c, "ParentBand") == Band)
      SetObjectProperty(c, "ParentBand", nullptr);
  }
}

void TQRepDesigner::DeleteSelection() {
  if (GetSelectionCount() == 0) return;
  TControl* first = GetSelected(0);
  if (!OnDeleteElement && first->Is<TQRCustomBand>()) {
    if (GetSelectionCount() == 1) {
      if (GetAddonBool(first, "BlockDelete")) return;
      if (!AskRuntimeMessage(RuntimeMessages(), "Delete band")) return;
    } else if (!AskRuntimeMessage(RuntimeMessages(), "Delete selected bands")) {
      return;
    }
  }
  Edit([this] {
    // Weak: a selected element on a selected band goes with the band.
    std::vector<TWeakRef<TControl>> doomed;
    for (TControl* c : GetSelectionList()) doomed.emplace_back(c);
    ClearSelectionSilently();
    for (TWeakRef<TControl>& ref : doomed) {
      TControl* c = ref;
      if (!c || GetAddonBool(c, "BlockDelete")) continue;
      bool doDelete = true;
      OnDeleteElement(this, c, doDelete);
      if (!doDelete || !ref) continue;
      if (c->Is<TQRCustomBand>()) clearParentBandReferences(c);
      c->Free();
    }
    ClearSelection();
  });
}

// ---------------------------------------------------------------- font tool bar and info

void TQRepDesigner::Loaded() {
  TRuntimeComponentEditor::Loaded();
  if (Designing()) return;
  HookFontControls();
  UpdateSelectionState();
}

void TQRepDesigner::HookFontControls() {
  if (TCustomComboBox* names = FFontComboBox) {
    if (names != FHookedNames) FOldFontNameChange = names->OnChange;
    FHookedNames = names;
    names->OnChange = [this](TObject* Sender) { fontNameChanged(Sender); };
    if (names->Items()->Count() == 0) FillFontCombo(names);
  }
  if (TCustomComboBox* sizes = FFontSizeComboBox) {
    if (sizes != FHookedSizes) FOldFontSizeChange = sizes->OnChange;
    FHookedSizes = sizes;
    sizes->OnChange = [this](TObject* Sender) { fontSizeChanged(Sender); };
    sizes->OnKeyPress = [this](TObject* Sender, char32_t& Key) { fontSizeKeyPress(Sender, Key); };
  }
  HookCommands();
}

void TQRepDesigner::fontNameChanged(TObject* Sender) {
  TCustomComboBox* names = FFontComboBox;
  if (!names) return;
  if (FOldFontNameChange) FOldFontNameChange(Sender);
  if (!names->GetText().empty()) SetFontName(names->GetText());
}

void TQRepDesigner::applyFontSize() {
  TCustomComboBox* sizes = FFontSizeComboBox;
  if (!sizes || sizes->GetText().empty()) return;
  int size = 0;
  // A text that is not a number is left alone.
  if (TryStrToInt(Trim(sizes->GetText()), size) && size > 0) SetFontSize(size);
}

void TQRepDesigner::fontSizeChanged(TObject* Sender) {
  if (FOldFontSizeChange) FOldFontSizeChange(Sender);
  applyFontSize();
}

void TQRepDesigner::fontSizeKeyPress(TObject*, char32_t& Key) {
  if (Key != 13) return;
  applyFontSize();
  if (TCustomComboBox* sizes = FFontSizeComboBox; sizes && sizes->CanFocus()) sizes->SetFocus();
}

void TQRepDesigner::showFont() {
  const int n = GetSelectionCount();
  TObject* source = n > 0 ? static_cast<TObject*>(GetSelected(0)) : ParentControl();
  auto* font = source ? DynamicAs<TFont>(GetObjectProperty(source, "Font")) : nullptr;
  if (!font) return;
  TCustomComboBox* names = FFontComboBox;
  TCustomComboBox* sizes = FFontSizeComboBox;
  const String size = IntToStr(font->Size());
  // Changing the combos here must not write the font back to the selection.
  auto setQuietly = [](TCustomComboBox* combo, const std::function<void()>& change) {
    TNotifyEvent kept = combo->OnChange;
    combo->OnChange = nullptr;
    auto restore = ScopeExit([&] { combo->OnChange = kept; });
    change();
  };
  if (n <= 1) {
    if (names) setQuietly(names, [&] {
        // The list holds the installed families; a name stored without one ("Arial", drawn by
        // its substitute) joins it, so the box shows every font as stored.
        int i = names->Items()->IndexOf(font->Name());
        if (i < 0 && !font->Name().empty()) i = names->Items()->Add(font->Name());
        names->SetItemIndex(i);
      });
    if (sizes) setQuietly(sizes, [&] { sizes->SetText(size); });
  } else {
    if (names && !SameText(names->GetText(), font->Name())) setQuietly(names, [&] { names->SetText(""); });
    if (sizes && sizes->GetText() != size) setQuietly(sizes, [&] { sizes->SetText(""); });
  }
}

namespace {
void setCaption(TControl* c, const String& text) {
  if (c && HasProperty(c, "Caption")) SetStringProperty(c, "Caption", text);
}

String unitSuffix(TQRUnit u) {
  switch (u) {
    case TQRUnit::MM: return " mm";
    case TQRUnit::Inches: return " Inches";
    case TQRUnit::Characters: return " Chars";
    default: return "";
  }
}
}  // namespace

void TQRepDesigner::UpdateInfo() {
  TControl* element = GetSelectionCount() == 1 ? GetSelected(0) : nullptr;
  TControl* divider = FInfoPosLabelDivider;
  String info;
  if (!element) {
    setCaption(FInfoPanel, "");
    setCaption(FInfoXPosLabel, "");
    setCaption(FInfoYPosLabel, "");
    if (divider) divider->SetVisible(false);
    OnShowInfo(nullptr, info);
    return;
  }
  TDesignQuillReport* report = QReport();
  if (auto* printable = DynamicAs<TQRPrintable>(element); printable && report) {
    const TQRUnit units = report->Units();
    // The place in report units is the element's own, which the zoom leaves as it is; the
    // pixels are those the view shows.
    auto position = [&](int pixels, double value) {
      return IntToStr(pixels) + " (" + FormatFloat("0.00", value) + unitSuffix(units) + ")";
    };
    setCaption(FInfoXPosLabel, position(element->Left(), printable->Size()->Left()));
    setCaption(FInfoYPosLabel, position(element->Top(), printable->Size()->Top()));
    if (divider) divider->SetVisible(true);
  } else {
    setCaption(FInfoXPosLabel, "");
    setCaption(FInfoYPosLabel, "");
    if (divider) divider->SetVisible(false);
  }
  DescribeElement(this, element, info);
  if (info.empty()) info = element->Name();
  OnShowInfo(element, info);
  setCaption(FInfoPanel, info);
}

void TQRepDesigner::DoResize(TObject* Sender) {
  TRuntimeComponentEditor::DoResize(Sender);
  UpdateInfo();
}

void TQRepDesigner::PrinterSetup() {
  TDesignQuillReport* report = QReport();
  if (!report) return;
  report->PrinterSetup();
  report->PrinterSettings()->PrinterIndex = Printer()->PrinterIndex();
  if (TCustomComboBox* names = FFontComboBox) {
    names->Items()->Clear();
    FillFontCombo(names);
  }
  HookFontControls();
}

void TQRepDesigner::EditDatasets(TComponent* Report) {
  auto* report = DynamicAs<TDesignQuillReport>(Report);
  EditReportDatasets(this, report ? report : QReport());
  UpdateDatafieldList();
}

void TQRepDesigner::EditOptions(TComponent* Report) {
  auto* report = DynamicAs<TControl>(Report ? Report : ParentControl());
  if (report) DesignerDialogs().ReportOptions(this, report);
}

void TQRepDesigner::ElementTextChanged(TControl* EditBox) {
  TControl* element = FirstSelected();
  if (!element || !EditBox || !HasProperty(EditBox, "Text")) return;
  String text;
  GetStringProperty(EditBox, "Text", text);
  if (auto* expr = DynamicAs<TQRDesignExpr>(element)) {
    if (expr->Expression() == text) return;
    // Typing is one step: each key's change joins the one before.
    Edit(
        [&] {
          expr->SetExpression(text);
          expr->ShowExpressionAsCaption();
        },
        TEditTarget{{element}, "Expression"});
  } else {
    if (!HasProperty(element, "Caption")) return;
    String caption;
    GetStringProperty(element, "Caption", caption);
    if (caption == text) return;
    Edit([&] { SetStringProperty(element, "Caption", text); }, TEditTarget{{element}, "Caption"});
  }
  UpdateMoverFrame();
}
