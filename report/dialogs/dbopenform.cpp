#include "report/dialogs/dbopenform.h"

#include "platform/core/scopeguard.h"
#include "platform/data/session.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/dialogs/formbuild.h"

void GetFilteredTableNames(const TStrings* AvailableTableNames, TSession* Session, const String& DBName,
                           TStrings* Dest) {
  Dest->Clear();
  TSession* s = Session ? Session : ::Session();
  try {
    s->GetTableNames(DBName, "", true, false, Dest);
  } catch (const Exception&) {
    // Listing is a convenience: a missing or unreadable database just offers nothing.
  }
  if (!AvailableTableNames || AvailableTableNames->Count() == 0) return;
  for (int i = Dest->Count() - 1; i >= 0; --i)
    if (!StringListContains(AvailableTableNames, (*Dest)[i])) Dest->Delete(i);
}

void FillDatabaseNames(const TStrings* DatabaseNames, TStrings* Items, const String& Current, TSession* Session,
                       bool DefaultDatabaseOnly, String& Selected) {
  Selected = Current;
  Items->BeginUpdate();
  auto done = ScopeExit([&] { Items->EndUpdate(); });
  Items->Clear();
  auto add = [&](const String& name) {
    if (!StringListContains(Items, name)) Items->Add(name);
  };
  if (!Current.empty()) add(Current);
  if (DefaultDatabaseOnly) return;
  TStringList names;
  if (DatabaseNames && DatabaseNames->Count() > 0) {
    names.AddStrings(*DatabaseNames);
  } else {
    try {
      (Session ? Session : ::Session())->GetDatabaseNames(&names);
    } catch (const Exception&) {
    }
  }
  for (int i = 0; i < names.Count(); ++i) add(names[i]);
}

// ---------------------------------------------------------------- the dialog

QM_DEFINE_CLASS(TDBOpenForm) {
  d.Str("DBOpenFilter", &TDBOpenForm::DBOpenFilter, &TDBOpenForm::SetDBOpenFilter);
  d.Event("OnGetDatabaseTables", &TDBOpenForm::OnGetDatabaseTables);
}

namespace {

bool HasWildcard(const String& s) { return s.find_first_of("*?") != String::npos; }
bool HasFolderPart(const String& s) { return s.find('/') != String::npos || s.find('\\') != String::npos; }

// Whether the folder's database has the table (named as a file or not, in any case).
bool FolderHasTable(const String& folder, const String& table) {
  TStringList tables;
  GetFilteredTableNames(nullptr, nullptr, folder, &tables);
  for (int i = 0; i < tables.Count(); ++i)
    if (SameText(tables[i], table) || SameText(ChangeFileExt(tables[i], ""), table)) return true;
  return false;
}

}  // namespace

TDBOpenForm::TDBOpenForm(TComponent* owner) : TForm(owner) {
  SetName("DBOpenForm");
  SetCaption("Open table");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetClientWidth(430);
  SetClientHeight(300);

  AddLabel(this, "File&name:", 8, 8);
  FileEdit = Make<TEdit>(this, "FileEdit", 8, 26, 200, 24);
  FileEdit->SetText("*.DB*");
  FileListBox = Make<TListBox>(this, "FileListBox", 8, 54, 200, 170);
  FileListBox->SetSorted(true);
  AddLabel(this, "&Directory", 220, 8);
  DirLabel = Make<TLabel>(this, "DirLabel", 220, 26, 200, 16);
  DirLabel->SetCaption("");
  DirectoryListBox = Make<TListBox>(this, "DirectoryListBox", 220, 46, 200, 130);
  AddLabel(this, "D&rive:", 220, 180);
  DriveComboBox = Make<TComboBox>(this, "DriveComboBox", 220, 198, 200, 24);
  DriveComboBox->SetStyle(csDropDownList);
  DriveComboBox->Items()->Add("/");
  DriveComboBox->SetItemIndex(0);
  AddLabel(this, "&Type:", 8, 228);
  FilterComboBox = Make<TComboBox>(this, "FilterComboBox", 8, 246, 200, 24);
  FilterComboBox->SetStyle(csDropDownList);
  AddLabel(this, "&Alias:", 220, 228);
  AliasComboBox = Make<TComboBox>(this, "AliasComboBox", 220, 246, 200, 24);
  AliasComboBox->SetStyle(csDropDownList);
  OpenButton = Make<TButton>(this, "OpenButton", 264, 272, 75, 25);
  OpenButton->SetCaption("Open");
  CancelButton = Make<TButton>(this, "CancelButton", 345, 272, 75, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->Cancel = true;
  CancelButton->ModalResult = mrCancel;

  FileListBox->OnClick = [this](TObject*) {
    const int i = FileListBox->ItemIndex();
    if (i >= 0) FileEdit->SetText((*FileListBox->Items())[i]);
  };
  FileListBox->OnDblClick = [this](TObject*) { OpenClick(true); };
  FileListBox->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key != VK_RETURN) return;
    key = 0;
    OpenClick(true);
  };
  FileEdit->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key != VK_RETURN) return;
    key = 0;
    FileEditEnter();
  };
  OpenButton->OnClick = [this](TObject*) { OpenClick(false); };
  AliasComboBox->OnChange = [this](TObject*) { AliasChange(); };
  DirectoryListBox->OnDblClick = [this](TObject*) {
    const int i = DirectoryListBox->ItemIndex();
    if (i < 0) return;
    const String entry = (*DirectoryListBox->Items())[i];
    SetDirectory(entry == ".." ? ExtractFileDir(FDirectory) : FDirectory + "/" + entry);
    FillFromDirectory();
  };
  DriveComboBox->OnChange = [this](TObject*) {
    SetDirectory("/");
    FillFromDirectory();
  };
  FilterComboBox->OnChange = [this](TObject*) { FillFromDirectory(); };

  ApplyLanguageFile(this, "DBOpenForm");
  DirLabel->SetCaption("");
}

void TDBOpenForm::SetDBOpenFilter(const String& v) {
  FDBOpenFilter = v;
  const size_t bar = v.find('|');
  FileEdit->SetText(bar == String::npos ? String() : v.substr(0, bar));
  // Pairs of description and mask.
  FilterComboBox->Items()->Clear();
  FMasks.clear();
  size_t at = 0;
  while (at <= v.size() && !v.empty()) {
    size_t a = v.find('|', at);
    const String desc = v.substr(at, a == String::npos ? String::npos : a - at);
    String mask = "*";
    if (a != String::npos) {
      size_t b = v.find('|', a + 1);
      mask = v.substr(a + 1, b == String::npos ? String::npos : b - a - 1);
      at = b == String::npos ? v.size() + 1 : b + 1;
    } else {
      at = v.size() + 1;
    }
    FilterComboBox->Items()->Add(desc);
    FMasks.push_back(mask);
  }
  FilterComboBox->SetItemIndex(FMasks.empty() ? -1 : 0);
}

String TDBOpenForm::Mask() const {
  const int i = FilterComboBox->ItemIndex();
  return i >= 0 && i < int(FMasks.size()) ? FMasks[size_t(i)] : String("*");
}

void TDBOpenForm::Setup(const String& Filter, const TStrings* Aliases, const GetDatabaseTablesProc& OnGetTables) {
  SetDBOpenFilter(Filter);
  AliasComboBox->Items()->Clear();
  AliasComboBox->Items()->Add("");
  if (Aliases) AliasComboBox->Items()->AddStrings(*Aliases);
  AliasComboBox->SetItemIndex(0);
  OnGetDatabaseTables = OnGetTables;
  SetDirectory(GetCurrentDir());
  if (InitialDatabase.empty()) {
    FillFromDirectory();
    return;
  }
  bool alias = false;
  for (int i = 1; i < AliasComboBox->Items()->Count() && !alias; ++i)
    if (SameText((*AliasComboBox->Items())[i], InitialDatabase)) {
      AliasComboBox->SetItemIndex(i);
      AliasChange();
      alias = true;
    }
  if (!alias) {
    if (DirectoryExists(InitialDatabase)) SetDirectory(InitialDatabase);
    FillFromDirectory();
  }
  const bool free = !DefaultDatabaseOnly;
  for (TWinControl* c : std::initializer_list<TWinControl*>{DirectoryListBox, DriveComboBox, AliasComboBox, FileEdit}) {
    c->SetEnabled(free);
    c->Font()->SetColor(free ? clWindowText : TColorOf(0x808080));
  }
}

void TDBOpenForm::SetDirectory(const String& dir) {
  String d = ExcludeTrailingBackslash(NativePath(dir));
  if (d.empty()) d = "/";
  FDirectory = d;
  DirLabel->SetCaption(d);
  FillDirectories();
}

void TDBOpenForm::FillDirectories() {
  TStringList dirs;
  TSearchRec r;
  if (FindFirst(IncludeTrailingBackslash(FDirectory) + "*", faDirectory, r) == 0) {
    do {
      if ((r.Attr & faDirectory) && r.Name != "." && r.Name != ".." && !(r.Attr & faHidden)) dirs.Add(r.Name);
    } while (FindNext(r) == 0);
    FindClose(r);
  }
  dirs.Sort();
  if (FDirectory != "/") dirs.Insert(0, "..");
  DirectoryListBox->Items()->Assign(&dirs);
}

void TDBOpenForm::FillFromDirectory() {
  FileListBox->Items()->Clear();
  AliasComboBox->SetItemIndex(0);
  TStringList tables;
  GetFilteredTableNames(AvailableTableNames, nullptr, FDirectory, &tables);
  const String mask = Mask();
  for (int i = 0; i < tables.Count(); ++i)
    if (MatchesMask(tables[i], mask)) FileListBox->Items()->Add(tables[i]);
}

void TDBOpenForm::AliasChange() {
  if (!OnGetDatabaseTables) return;
  FileListBox->Items()->Clear();
  const int i = AliasComboBox->ItemIndex();
  OnGetDatabaseTables(AvailableTableNames, i <= 0 ? FDirectory : (*AliasComboBox->Items())[i], FileListBox->Items());
}

void TDBOpenForm::FileEditEnter() {
  String text = FileEdit->GetText();
  if (!DirectoryMode() && !HasFolderPart(text)) {
    AliasChange();
    return;
  }
  if (!HasFolderPart(text)) text = FDirectory + "/" + text;
  const String dir = ExtractFileDir(NativePath(text));
  if (!DirectoryExists(dir.empty() ? String("/") : dir)) return;
  SetDirectory(dir.empty() ? String("/") : dir);
  FileListBox->Items()->Clear();
  String name = ExtractFileName(text);
  FileEdit->SetText(name.empty() ? String("*.*") : name);
  AliasComboBox->SetItemIndex(0);
  OnGetDatabaseTables(AvailableTableNames, FDirectory, FileListBox->Items());
  for (int i = 0; i < FileListBox->Items()->Count(); ++i)
    if (SameText((*FileListBox->Items())[i], FileEdit->GetText())) {
      FileListBox->SetItemIndex(i);
      OpenClick(false);
      return;
    }
  FileEdit->SetText("");
}

void TDBOpenForm::OpenClick(bool fromList) {
  if (fromList) {
    const int i = FileListBox->ItemIndex();
    if (i < 0) return;
    FileEdit->SetText((*FileListBox->Items())[i]);
  }
  if (DirectoryMode()) {
    const String name = FileEdit->GetText();
    if (name.empty() || HasWildcard(name)) return;
    if (HasFolderPart(name)) {
      // A typed path: its folder is the database, its last part the table.
      const String native = NativePath(name);
      SelectedDatabase = ExcludeTrailingBackslash(ExtractFileDir(native));
      SelectedTable = ExtractFileName(native);
      if (SelectedDatabase.empty()) SelectedDatabase = "/";
    } else {
      SelectedDatabase = FDirectory;
      SelectedTable = name;
    }
    if (!SelectedTable.empty() && FolderHasTable(SelectedDatabase, SelectedTable)) SetModalResult(mrOk);
    return;
  }
  const int i = FileListBox->ItemIndex();
  if (i < 0) return;
  SelectedTable = (*FileListBox->Items())[i];
  SelectedDatabase = (*AliasComboBox->Items())[AliasComboBox->ItemIndex()];
  SetModalResult(mrOk);
}

bool ChooseDatabaseTable(TComponent* Owner, const String& InitialDatabase, bool DefaultDatabaseOnly,
                         const TStrings* AvailableTables, const TStrings* Databases,
                         const GetDatabaseTablesProc& Tables, String& Database, String& Table) {
  auto* form = new TDBOpenForm(Owner);
  auto freeForm = ScopeExit([form] { form->Free(); });
  form->InitialDatabase = InitialDatabase;
  form->DefaultDatabaseOnly = DefaultDatabaseOnly;
  form->AvailableTableNames = AvailableTables;
  form->Setup("*.DB*|*.DB*", Databases, Tables);
  if (form->ShowModal() != mrOk) return false;
  Database = form->SelectedDatabase;
  Table = form->SelectedTable;
  return true;
}
