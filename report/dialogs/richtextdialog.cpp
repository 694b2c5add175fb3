#include "report/dialogs/richtextdialog.h"

#include "platform/core/scopeguard.h"
#include "platform/forms/clipbrd.h"
#include "platform/forms/printers.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designctrls.h"
#include "report/designer/designerglyphs.h"
#include "report/designer/elementdialogs.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"
#include "report/dialogs/qrdexprbuilder.h"

QM_DEFINE_CLASS(TRichtextPropertyForm) {
  d.Field("SpeedBar", &TRichtextPropertyForm::SpeedBar);
  d.Field("OpenButton", &TRichtextPropertyForm::OpenButton);
  d.Field("SaveButton", &TRichtextPropertyForm::SaveButton);
  d.Field("PrintButton", &TRichtextPropertyForm::PrintButton);
  d.Field("UndoButton", &TRichtextPropertyForm::UndoButton);
  d.Field("CutButton", &TRichtextPropertyForm::CutButton);
  d.Field("CopyButton", &TRichtextPropertyForm::CopyButton);
  d.Field("PasteButton", &TRichtextPropertyForm::PasteButton);
  d.Field("FontName", &TRichtextPropertyForm::FontName);
  d.Field("FontSize", &TRichtextPropertyForm::FontSize);
  d.Field("UpDown1", &TRichtextPropertyForm::UpDown1);
  d.Field("BoldButton", &TRichtextPropertyForm::BoldButton);
  d.Field("ItalicButton", &TRichtextPropertyForm::ItalicButton);
  d.Field("UnderlineButton", &TRichtextPropertyForm::UnderlineButton);
  d.Field("LeftAlign", &TRichtextPropertyForm::LeftAlign);
  d.Field("CenterAlign", &TRichtextPropertyForm::CenterAlign);
  d.Field("RightAlign", &TRichtextPropertyForm::RightAlign);
  d.Field("BulletsButton", &TRichtextPropertyForm::BulletsButton);
  d.Field("ExpressionSpeedButton", &TRichtextPropertyForm::ExpressionSpeedButton);
  d.Field("RemoveLineButton", &TRichtextPropertyForm::RemoveLineButton);
  d.Field("Ruler", &TRichtextPropertyForm::Ruler);
  d.Field("FirstInd", &TRichtextPropertyForm::FirstInd);
  d.Field("LeftInd", &TRichtextPropertyForm::LeftInd);
  d.Field("RightInd", &TRichtextPropertyForm::RightInd);
  d.Field("RulerLine", &TRichtextPropertyForm::RulerLine);
  d.Field("Panel1", &TRichtextPropertyForm::Panel1);
  d.Field("ColorBitBtn", &TRichtextPropertyForm::ColorBitBtn);
  d.Field("StretchCheckbox", &TRichtextPropertyForm::StretchCheckbox);
}

// ---------------------------------------------------------------- ruler and size arithmetic

namespace {
constexpr int kGutter = 6;
// Points to ruler pixels and back at 4/3 pixels per point, cut toward zero.
int toRuler(int points) { return points * 4 / 3; }
int fromRuler(int pixels) { return pixels * 3 / 4; }
}  // namespace

TRulerMarkers RulerMarkerPositions(int FirstIndent, int LeftIndent, int RightIndent, int RulerWidth) {
  TRulerMarkers m;
  m.First = toRuler(FirstIndent) + 2;
  m.Left = toRuler(LeftIndent + FirstIndent) + 2;
  m.Right = RulerWidth - kGutter - toRuler(RightIndent + kGutter);
  return m;
}

int RulerFirstIndent(int MarkerLeft, int DragOffset) { return fromRuler(MarkerLeft + DragOffset - kGutter); }

int RulerLeftIndent(int MarkerLeft, int DragOffset, int FirstIndent) {
  return fromRuler(MarkerLeft + DragOffset - kGutter) - FirstIndent;
}

int RulerRightIndent(int MarkerLeft, int DragOffset, int RulerWidth) {
  return fromRuler(RulerWidth - MarkerLeft + DragOffset - 2) - 12;
}

bool ParseFontSizeText(const String& Text, int& Size) {
  if (Text.empty() || Text.size() > 4) return false;
  for (char c : Text)
    if (c < '0' || c > '9') return false;
  const int v = std::stoi(Text);
  if (v < 1 || v > 1638) return false;  // the largest size rich text stores
  Size = v;
  return true;
}

// ---------------------------------------------------------------- the form

TRichtextPropertyForm::TRichtextPropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "RichtextPropertyForm", "Richtext", 90037, 626, 476) {
  SetBorderStyle(bsSizeable);
  SetBorderIcons({biSystemMenu, biMinimize, biMaximize});

  SpeedBar = Add<TPanel>(this, "SpeedBar", 0, 0, 626, 27);
  SpeedBar->SetAlign(alTop);
  SpeedBar->SetCaption("");
  OpenButton = AddButton("OpenButton", "", "Open", 4);
  OpenButton->OnClick = [this](TObject* s) { FileOpen(s); };
  SaveButton = AddButton("SaveButton", "", "Save", 27);
  SaveButton->OnClick = [this](TObject* s) { FileSave(s); };
  PrintButton = AddButton("PrintButton", "", "Print", 50);
  PrintButton->OnClick = [this](TObject* s) { FilePrint(s); };
  UndoButton = AddButton("UndoButton", "", "Undo", 78);
  UndoButton->OnClick = [this](TObject*) { Editor->Undo(); };
  CutButton = AddButton("CutButton", "", "Cut", 101);
  CutButton->OnClick = [this](TObject*) { Editor->CutToClipboard(); };
  CopyButton = AddButton("CopyButton", "", "Copy", 124);
  CopyButton->OnClick = [this](TObject*) { Editor->CopyToClipboard(); };
  PasteButton = AddButton("PasteButton", "", "Paste", 147);
  PasteButton->OnClick = [this](TObject*) { Editor->PasteFromClipboard(); };

  FontName = Add<TComboBox>(SpeedBar, "FontName", 175, 3, 141, 21);
  FontName->OnChange = [this](TObject* s) { FontNameChange(s); };
  FontSize = Add<TEdit>(SpeedBar, "FontSize", 320, 3, 26, 21);
  FontSize->SetText("0");
  FontSize->OnChange = [this](TObject* s) { FontSizeChange(s); };
  UpDown1 = Add<TUpDown>(SpeedBar, "UpDown1", 346, 3, 15, 21);
  UpDown1->SetMin(0);
  UpDown1->SetMax(1638);
  UpDown1->SetAssociate(FontSize);

  BoldButton = AddButton("BoldButton", "B", "Bold", 366);
  ItalicButton = AddButton("ItalicButton", "I", "Italic", 389);
  UnderlineButton = AddButton("UnderlineButton", "U", "Underline", 412);
  int group = 2;
  for (auto [button, style] : {std::pair{BoldButton, fsBold}, {ItalicButton, fsItalic}, {UnderlineButton, fsUnderline}}) {
    button->SetGroupIndex(group++);
    button->AllowAllUp = true;
    button->Font()->SetStyle({style});
    button->OnClick = [this, button = button, style = style](TObject*) { StyleButtonClick(button, style); };
  }
  LeftAlign = AddButton("LeftAlign", "", "Align Left", 440);
  CenterAlign = AddButton("CenterAlign", "", "Center", 463);
  RightAlign = AddButton("RightAlign", "", "Align Right", 486);
  for (auto [button, tag] : {std::pair{LeftAlign, 0}, {CenterAlign, 2}, {RightAlign, 1}}) {
    button->Tag = tag;
    button->SetGroupIndex(1);
    button->OnClick = [this](TObject* s) { AlignButtonClick(s); };
  }
  LeftAlign->SetDown(true);
  BulletsButton = AddButton("BulletsButton", "", "Bullets", 514);
  BulletsButton->SetGroupIndex(5);
  BulletsButton->AllowAllUp = true;
  BulletsButton->OnClick = [this](TObject*) {
    if (!FUpdating) Editor->Paragraph()->SetNumbering(BulletsButton->Down() ? nsBullet : nsNone);
  };
  ExpressionSpeedButton = AddButton("ExpressionSpeedButton", "", "Add new expression-field", 542);
  ExpressionSpeedButton->OnClick = [this](TObject* s) { InsertExpression(s); };
  RemoveLineButton = AddButton("RemoveLineButton", "", "Remove line if empty", 565);
  RemoveLineButton->OnClick = [this](TObject* s) { InsertRemoveLineMarker(s); };

  Ruler = Add<TPanel>(this, "Ruler", 0, 27, 626, 26);
  Ruler->SetAlign(alTop);
  Ruler->Font()->SetName("Arial");
  Ruler->Alignment = taLeftJustify;
  String ticks;
  for (int i = 0; i < 100; ++i) ticks += "\t|";
  Ruler->SetCaption(ticks);
  RulerLine = Add<TBevel>(Ruler, "RulerLine", 4, 12, 618, 9);
  RulerLine->Shape = bsTopLine;
  Ruler->OnResize = [this](TObject*) {
    RulerLine->SetWidth(Ruler->ClientWidth() - RulerLine->Left() * 2);
  };
  // Arrow glyphs stand for the markers' shapes.
  FirstInd = AddLabel(Ruler, "FirstInd", "\u25BC", 2, 2);
  LeftInd = AddLabel(Ruler, "LeftInd", "\u25B2", 2, 12);
  RightInd = AddLabel(Ruler, "RightInd", "\u25B2", 610, 12);
  // Each marker is a 10 x 10 triangle; the first-line marker sits just above the left one.
  for (TLabel* marker : {FirstInd, LeftInd, RightInd}) {
    marker->SetAutoSize(false);
    marker->Font()->SetHeight(-10);
    marker->SetBounds(marker->Left(), marker->Top(), 10, 10);
    marker->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
      RulerItemMouseDown(s, b, sh, x, y);
    };
    marker->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { RulerItemMouseMove(s, sh, x, y); };
    marker->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
      RulerItemMouseUp(s, b, sh, x, y);
    };
  }

  Panel1 = Add<TPanel>(this, "Panel1", 0, 435, 626, 41);
  Panel1->SetAlign(alBottom);
  Panel1->SetCaption("");
  ColorBitBtn = Add<TBitBtn>(Panel1, "ColorBitBtn", 8, 8, 89, 25);
  ColorBitBtn->SetCaption("Color...");
  ColorBitBtn->OnClick = [this](TObject* s) { SelectColor(s); };
  StretchCheckbox = Add<TCheckBox>(Panel1, "StretchCheckbox", 108, 12, 180, 17);
  StretchCheckbox->SetCaption("Autostretch height");
  // Renaming clears the frame's fields of the old names.
  TButton *ok = OKButton, *cancel = CancelButton;
  ok->SetName("OKButton");
  ok->SetParent(Panel1);
  ok->SetBounds(456, 8, 75, 25);
  cancel->SetName("CancelButton");
  cancel->SetParent(Panel1);
  cancel->SetBounds(539, 8, 75, 25);
  OKButton = ok;
  CancelButton = cancel;

  Editor = new TRichEdit(this);
  Editor->SetName("Editor");
  Editor->SetParent(this);
  Editor->SetAlign(alClient);
  Editor->SetTabOrder(3);
  Editor->OnSelectionChange = [this](TObject* s) { SelectionChange(s); };
  // The author comes to write: typing goes into the text, not into the tool bar's font box.
  SetActiveControl(Editor);

  MainMenu = new TMainMenu(this);
  MainMenu->SetName("MainMenu");
  auto* fileMenu = AddItem(MainMenu->Items(), "FileMenu", "&File", nullptr);
  FileNewItem = AddItem(fileMenu, "FileNewItem", "&New", [this](TObject* s) { FileNew(s); });
  FileOpenItem = AddItem(fileMenu, "FileOpenItem", "&Open...", [this](TObject* s) { FileOpen(s); });
  FileSaveItem = AddItem(fileMenu, "FileSaveItem", "&Save", [this](TObject* s) { FileSave(s); });
  FileSaveAsItem = AddItem(fileMenu, "FileSaveAsItem", "Save &As...", [this](TObject* s) { FileSaveAs(s); });
  FilePrintItem = AddItem(fileMenu, "FilePrintItem", "&Print", [this](TObject* s) { FilePrint(s); });
  FileExitItem = AddItem(fileMenu, "FileExitItem", "E&xit", [this](TObject* s) { FileExit(s); });
  auto* editMenu = AddItem(MainMenu->Items(), "EditMenu", "&Edit", nullptr);
  EditUndoItem = AddItem(editMenu, "EditUndoItem", "&Undo", [this](TObject*) { Editor->Undo(); });
  EditCutItem = AddItem(editMenu, "EditCutItem", "Cu&t", [this](TObject*) { Editor->CutToClipboard(); });
  EditCopyItem = AddItem(editMenu, "EditCopyItem", "&Copy", [this](TObject*) { Editor->CopyToClipboard(); });
  EditPasteItem = AddItem(editMenu, "EditPasteItem", "&Paste", [this](TObject*) { Editor->PasteFromClipboard(); });
  EditExpressionItem =
      AddItem(editMenu, "EditExpressionItem", "Add expression...", [this](TObject* s) { InsertExpression(s); });
  EditRemoveLineItem = AddItem(editMenu, "EditRemoveLineItem", "Remove line if empty",
                               [this](TObject* s) { InsertRemoveLineMarker(s); });
  EditFontItem = AddItem(editMenu, "EditFontItem", "&Font...", [this](TObject* s) { SelectFont(s); });
  SetMenu(MainMenu);

  ColorDialog1 = new TColorDialog(this);
  ColorDialog1->SetName("ColorDialog1");
  FontDialog1 = new TFontDialog(this);
  FontDialog1->SetName("FontDialog1");
  OpenDialog = new TOpenDialog(this);
  OpenDialog->SetName("OpenDialog");
  SaveDialog = new TSaveDialog(this);
  SaveDialog->SetName("SaveDialog");
  const String programDir = ExtractFilePath(Application->ExeName());
  for (TOpenDialog* dialog : {OpenDialog, static_cast<TOpenDialog*>(SaveDialog)}) {
    dialog->Filter = "Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT";
    dialog->InitialDir = programDir;
  }

  // Names are not cut: longer family names exist, and a cut one names no font.
  FontName->Items()->Assign(Screen->Fonts());
  FontName->SetSorted(true);
  SetEditRect();
  SelectionChange(this);
}

void TRichtextPropertyForm::BeforeDestruction() {
  // The editor may report a last caret move while the ruler and buttons are already gone.
  Editor->OnSelectionChange = nullptr;
  TElementPropertyForm::BeforeDestruction();
}

TSpeedButton* TRichtextPropertyForm::AddButton(const char* Name, const String& Caption, const String& Hint, int Left,
                                               int Width) {
  auto* b = Add<TSpeedButton>(SpeedBar, Name, Left, 2, Width, 22);
  // A button without a caption shows its picture; a word would not fit the 23 pixels.
  if (Caption.empty()) DesignerGlyph(Name, b->Glyph());
  b->SetCaption(Caption);
  b->Hint = Hint;
  b->SetShowHint(true);
  b->SetFlat(true);
  return b;
}

TMenuItem* TRichtextPropertyForm::AddItem(TMenuItem* Parent, const char* Name, const String& Caption,
                                          std::function<void(TObject*)> OnClick) {
  auto* item = new TMenuItem(this);
  item->SetName(Name);
  item->SetCaption(Caption);
  if (OnClick) item->OnClick = std::move(OnClick);
  Parent->Add(item);
  return item;
}

TTextAttributes* TRichtextPropertyForm::CurrText() const {
  return Editor->SelLength() > 0 ? Editor->SelAttributes() : Editor->DefAttributes();
}

void TRichtextPropertyForm::SetEditRect() { Editor->SetTextMargins(kGutter, kGutter); }

void TRichtextPropertyForm::Resize() {
  TElementPropertyForm::Resize();
  if (!Editor) return;
  SetEditRect();
  SelectionChange(this);
}

void TRichtextPropertyForm::SelectionChange(TObject*) {
  TValueRollback<bool> updating(FUpdating, true);
  TParaAttributes* para = Editor->Paragraph();
  const TRulerMarkers m =
      RulerMarkerPositions(para->FirstIndent(), para->LeftIndent(), para->RightIndent(), Ruler->ClientWidth());
  FirstInd->SetLeft(m.First);
  LeftInd->SetLeft(m.Left);
  RightInd->SetLeft(m.Right);
  const TFontStyles style = Editor->SelAttributes()->Style();
  BoldButton->SetDown(style.Contains(fsBold));
  ItalicButton->SetDown(style.Contains(fsItalic));
  UnderlineButton->SetDown(style.Contains(fsUnderline));
  BulletsButton->SetDown(para->Numbering() == nsBullet);
  FontSize->SetText(IntToStr(Editor->SelAttributes()->Size()));
  FontName->SetText(Editor->SelAttributes()->Name());
  switch (para->Alignment()) {
    case taRightJustify: RightAlign->SetDown(true); break;
    case taCenter: CenterAlign->SetDown(true); break;
    default: LeftAlign->SetDown(true); break;
  }
}

void TRichtextPropertyForm::StyleButtonClick(TSpeedButton* Button, TFontStyle Style) {
  if (FUpdating) return;
  TTextAttributes* attributes = CurrText();
  TFontStyles styles = attributes->Style();
  if (Button->Down()) styles.Include(Style);
  else styles.Exclude(Style);
  attributes->SetStyle(styles);
}

void TRichtextPropertyForm::AlignButtonClick(TObject* Sender) {
  if (FUpdating) return;
  Editor->Paragraph()->SetAlignment(TAlignment(static_cast<TComponent*>(Sender)->Tag));
}

void TRichtextPropertyForm::FontSizeChange(TObject*) {
  if (FUpdating) return;
  int size = 0;
  // Text on its way to a size ("", "1" of "12") is left alone rather than refused per key.
  if (ParseFontSizeText(FontSize->Text(), size)) CurrText()->SetSize(size);
}

void TRichtextPropertyForm::FontNameChange(TObject*) {
  if (FUpdating) return;
  const int i = FontName->ItemIndex();
  if (i >= 0 && i < FontName->Items()->Count()) CurrText()->SetName(FontName->Items()->Get(i));
}

void TRichtextPropertyForm::SelectFont(TObject*) {
  FontDialog1->Font()->Assign(Editor->SelAttributes());
  if (FontDialog1->Execute()) CurrText()->Assign(FontDialog1->Font());
  if (Editor->CanFocus()) Editor->SetFocus();
}

void TRichtextPropertyForm::SelectColor(TObject*) {
  ColorDialog1->Color = WorkingColor;
  if (ColorDialog1->Execute()) WorkingColor = ColorDialog1->Color;
  Editor->SetColor(WorkingColor);
}

// ---------------------------------------------------------------- ruler

void TRichtextPropertyForm::RulerItemMouseDown(TObject* Sender, TMouseButton, TShiftState, int X, int) {
  auto* marker = static_cast<TControl*>(Sender);
  FDragOfs = marker->Width() / 2;
  marker->SetLeft(marker->Left() + X - FDragOfs);
  FDragging = true;
}

void TRichtextPropertyForm::RulerItemMouseMove(TObject* Sender, TShiftState, int X, int) {
  if (!FDragging) return;
  auto* marker = static_cast<TControl*>(Sender);
  marker->SetLeft(marker->Left() + X - FDragOfs);
}

void TRichtextPropertyForm::RulerItemMouseUp(TObject* Sender, TMouseButton, TShiftState, int, int) {
  FDragging = false;
  TParaAttributes* para = Editor->Paragraph();
  if (Sender == FirstInd || Sender == LeftInd) {
    if (Sender == FirstInd) para->SetFirstIndent(RulerFirstIndent(FirstInd->Left(), FDragOfs));
    para->SetLeftIndent(RulerLeftIndent(LeftInd->Left(), FDragOfs, para->FirstIndent()));
  } else if (Sender == RightInd) {
    para->SetRightIndent(RulerRightIndent(RightInd->Left(), FDragOfs, Ruler->ClientWidth()));
  }
  SelectionChange(this);
}

// ---------------------------------------------------------------- files

bool TRichtextPropertyForm::CheckFileSave() {
  if (!Editor->Modified) return true;
  switch (MessageDlg(FillMessageArg("Save changes to %s?", FileName), mtConfirmation, mbYesNoCancel, 0)) {
    case mrYes: FileSave(this); return !Editor->Modified;  // a cancelled save keeps the text here
    case mrNo: return true;
    default: return false;
  }
}

void TRichtextPropertyForm::SaveTo(const String& Name) {
  Editor->Lines()->SaveToFile(Name);
  Editor->Modified = false;
}

void TRichtextPropertyForm::FileNew(TObject*) {
  if (!CheckFileSave()) return;
  FileName = "Untitled";
  Editor->Lines()->Clear();
  Editor->Modified = false;
}

void TRichtextPropertyForm::FileOpen(TObject*) {
  if (!CheckFileSave()) return;
  if (!OpenDialog->Execute()) return;
  Editor->Lines()->LoadFromFile(OpenDialog->FileName);
  FileName = OpenDialog->FileName;
  if (Editor->CanFocus()) Editor->SetFocus();
  Editor->Modified = false;
  Editor->SetReadOnly(OpenDialog->Options.Contains(ofReadOnly));
}

void TRichtextPropertyForm::FileSave(TObject* Sender) {
  if (FileName == "Untitled") return FileSaveAs(Sender);
  SaveTo(FileName);
}

void TRichtextPropertyForm::FileSaveAs(TObject*) {
  if (!SaveDialog->Execute()) return;
  const String name = SaveDialog->FileName;
  if (FileExists(name) &&
      MessageDlg(FillMessageArg("OK to overwrite %s", name), mtConfirmation, mbYesNoCancel, 0) != mrYes)
    return;
  SaveTo(name);
  FileName = name;
}

void TRichtextPropertyForm::FilePrint(TObject*) {
  TPrintDialogData data;
  data.Printer = Printer();
  if (ExecutePrintDialog(data)) Editor->Print(FileName);
}

void TRichtextPropertyForm::FileExit(TObject*) { SetModalResult(mrOk); }

// ---------------------------------------------------------------- report markers

void TRichtextPropertyForm::InsertExpression(TObject*) {
  Clipboard()->SetAsText("");
  Editor->CopyToClipboard();
  String text = Clipboard()->AsText();
  if (!ExecuteExpressionBuilder("", text, Designer, nullptr, nullptr) || text.empty()) return;
  if (IsNonStringExpression(text, Designer ? Designer->QReport() : nullptr)) text = "STR(" + text + ")";
  Clipboard()->SetAsText("%%" + text + "%%");
  Editor->PasteFromClipboard();
}

void TRichtextPropertyForm::InsertRemoveLineMarker(TObject*) {
  const int line = Editor->LineFromChar(Editor->SelStart());
  Editor->SetSelStart(Editor->LineIndex(line));
  Editor->SetSelLength(0);
  Clipboard()->SetAsText("%DEL");
  Editor->PasteFromClipboard();
}

// ---------------------------------------------------------------- element

void TRichtextPropertyForm::Fill(TQRDesignRichtext* Element) {
  TMemoryStream stream;
  Element->Lines()->SaveToStream(stream);
  stream.SetPosition(0);
  Editor->Lines()->LoadFromStream(stream);
  Editor->Modified = false;
  StretchCheckbox->SetChecked(Element->AutoStretch());
  WorkingColor = Element->RichColor();
  Editor->SetColor(WorkingColor);
  SelectionChange(this);
}

void TRichtextPropertyForm::Apply(TQRDesignRichtext* Element) {
  TMemoryStream stream;
  Editor->Lines()->SaveToStream(stream);
  stream.SetPosition(0);
  Element->Lines()->LoadFromStream(stream);
  Element->SetAutoStretch(StretchCheckbox->Checked());
  Element->SetRichColor(WorkingColor);
  Element->Invalidate();
}

bool EditRichtextProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* rich = DynamicAs<TQRDesignRichtext>(Element);
  if (!rich) return false;
  auto* form = new TRichtextPropertyForm(Owner);
  form->Designer = Designer;
  return RunPropertyForm(
      Designer, form, [&] { form->Fill(rich); },
      [&] { form->Apply(rich); });
}

void PlugRichtextDialog() {
  DesignerDialogs().Richtext = EditRichtextProperties;
}
