#include "report/designer/designerform.h"

#include "platform/core/sysutils.h"
#include "platform/core/weakref.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/menus.h"
#include "platform/forms/onscreen.h"
#include "platform/forms/stdctrls.h"
#include "platform/forms/toolbar.h"
#include "report/designer/commandbindings.h"
#include "report/designer/designerglyphs.h"
#include "report/designer/editorcontrols.h"
#include "report/designer/designersettings.h"
#include "report/runtime/designreport.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/qrdcontrols.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdoptionsform.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"

const char* const SDesignerUntitled = "Report Designer - Untitled";

int ElementBarNeededLength(int VisibleButtons) { return 20 + 29 * VisibleButtons + 120; }

TElementBarPlace ElementBarPlacement(bool Maximized, int WindowHeight, int ScreenHeight, int VisibleButtons) {
  const int needed = ElementBarNeededLength(VisibleButtons);
  const bool tooShort = Maximized ? ScreenHeight < needed : needed > WindowHeight;
  return tooShort ? TElementBarPlace::Top : TElementBarPlace::Left;
}

QM_DEFINE_CLASS(TReportDesignerForm) {
  using F = TReportDesignerForm;
  d.Field("QuillReport", &F::QuillReport);
  d.Field("QRepDesigner1", &F::QRepDesigner1);
  d.Method("FormCreate", &F::FormCreate);
}

namespace {

template <class T>
T* make(TComponent* owner, TWinControl* parent, const char* name) {
  auto* c = new T(owner);
  c->SetName(name);
  if (parent) c->SetParent(parent);
  return c;
}

TPanel* panel(TComponent* owner, TWinControl* parent, const char* name, TAlign align, int size) {
  auto* p = make<TPanel>(owner, parent, name);
  p->SetCaption("");
  if (align == alLeft || align == alRight) p->SetWidth(size);
  else p->SetHeight(size);
  p->SetAlign(align);
  return p;
}

TMenuItem* item(TComponent* owner, TMenuItem* parent, const char* name, const String& caption,
                TNotifyEvent click = {}) {
  auto* i = new TMenuItem(owner);
  if (name && *name) i->SetName(name);
  i->SetCaption(caption);
  i->OnClick = std::move(click);
  parent->Add(i);
  return i;
}

String message(TQRepDesigner* d, const char* key) {
  String text;
  FindRuntimeMessage(d->RuntimeMessages(), key, text);
  return text;
}

}  // namespace

TReportDesignerForm::TReportDesignerForm(TComponent* owner) : TForm(owner) {
  SetCaption(SDesignerUntitled);
  SetClientWidth(715);
  SetClientHeight(529);
  SetWindowState(wsMaximized);
  KeyPreview = true;
  SetShowHint(true);
  HelpContext = 90001;
  build();
  OnCreate.Bind(this, &TReportDesignerForm::FormCreate, "FormCreate");
  OnShow = [this](TObject* s) { FormShow(s); };
  OnActivate = [this](TObject* s) { FormActivate(s); };
  OnResize = [this](TObject* s) { FormResize(s); };
  OnCloseQuery = [this](TObject* s, bool& c) { FormCloseQuery(s, c); };
  // Redo has a second key besides its menu's Ctrl+Y.
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
    if (key == 'Z' && shift == TShiftState{ssCtrl, ssShift} && RedoMI->Visible() && RedoMI->Enabled()) {
      RedoClick(nullptr);
      key = 0;
    }
  };
  OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
}

void TReportDesignerForm::AfterConstruction() {
  // Each window needs a name of its own: a designer may be open while another one starts.
  String name = "ReportDesignerForm";
  for (int i = 1; FindGlobalComponent(name); ++i) name = "ReportDesignerForm" + IntToStr(i);
  SetName(name);
  TForm::AfterConstruction();
}

void TReportDesignerForm::BeforeDestruction() {
  // The designer must not write into the bars while they go.
  if (QRepDesigner1) {
    QRepDesigner1->OnShowInfo = nullptr;
    QRepDesigner1->OnSelectionChanged = nullptr;
    QRepDesigner1->SetActive(false);
  }
  TForm::BeforeDestruction();
}

void TReportDesignerForm::build() {
  // ---- tool bar
  ToolbarPanel = panel(this, this, "ToolbarPanel", alTop, 38);
  ToolbarPanel->SetTop(0);
  struct Tool {
    TSpeedButton** Field;
    const char* Name;
    const char* Hint;
    int Gap;  // space before the button
  };
  const Tool tools[] = {
      {&NewSpeedButton, "NewSpeedButton", "create a new report", 0},
      {&LoadSpeedButton, "LoadSpeedButton", "open a report", 0},
      {&SaveSpeedButton, "SaveSpeedButton", "save current report", 0},
      {&PrintSpeedButton, "PrintSpeedButton", "print report", 8},
      {&PreviewSpeedButton, "PreviewSpeedButton", "show preview", 0},
      {&CutSpeedButton, "CutSpeedButton", "cut to clipboard", 8},
      {&CopySpeedButton, "CopySpeedButton", "copy to clipboard", 0},
      {&PasteSpeedButton, "PasteSpeedButton", "paste from clipboard", 0},
      {&SendToBackButton, "SendToBackButton", "send element to back", 8},
      {&BringToFrontButton, "BringToFrontButton", "bring element to front", 0},
      {&LeftButton, "LeftButton", "Align left edges", 8},
      {&CenterHorizontalButton, "CenterHorizontalButton", "Align horizontal centers", 0},
      {&ParentCenterHorizontalButton, "ParentCenterHorizontalButton", "Center horizontally", 0},
      {&HorizontalEqualButton, "HorizontalEqualButton", "Space equally, horizontally", 0},
      {&RightButton, "RightButton", "Align right edges", 0},
      {&TopButton, "TopButton", "Align top edges", 8},
      {&CenterVerticalButton, "CenterVerticalButton", "Align vertical centers", 0},
      {&ParentCenterVerticalButton, "ParentCenterVerticalButton", "Center vertically", 0},
      {&VerticalEqualButton, "VerticalEqualButton", "Space equally, vertically", 0},
      {&BottomButton, "BottomButton", "Align bottom edges", 0},
      {&SpeedButton7, "SpeedButton7", "quit reportdesigner", 8},
  };
  int x = 4;
  for (const Tool& t : tools) {
    x += t.Gap;
    auto* b = make<TSpeedButton>(this, ToolbarPanel, t.Name);
    b->SetBounds(x, 5, 27, 27);
    b->Hint = t.Hint;
    DesignerGlyph(t.Name, b->Glyph());
    *t.Field = b;
    x += 28;
  }
  NewSpeedButton->OnClick = [this](TObject* s) { NewClick(s); };
  LoadSpeedButton->OnClick = [this](TObject* s) { OpenClick(s); };
  SaveSpeedButton->OnClick = [this](TObject* s) { SaveClick(s); };
  PrintSpeedButton->OnClick = [this](TObject* s) { PrintClick(s); };
  PreviewSpeedButton->OnClick = [this](TObject* s) { PreviewClick(s); };
  SpeedButton7->OnClick = [this](TObject* s) { ExitClick(s); };

  // ---- element bar
  ElementPanel = panel(this, this, "ElementPanel", alTop, 38);
  ElementPanel->SetTop(1);
  const Tool elements[] = {
      {&NormalSpeedButton, "NormalSpeedButton", "Select/move element", 0},
      {&BandSpeedButton, "BandSpeedButton", "Add new band", 0},
      {&ChildSpeedbutton, "ChildSpeedbutton", "Add new childband", 0},
      {&SubdetailSpeedButton, "SubdetailSpeedButton", "Add new subdetail band", 0},
      {&GroupSpeedButton, "GroupSpeedButton", "Add new group", 0},
      {&LabelSpeedButton, "LabelSpeedButton", "add new label", 0},
      {&MemoSpeedButton, "MemoSpeedButton", "Add new memo", 0},
      {&ImageSpeedButton, "ImageSpeedButton", "Add new image", 0},
      {&ShapeSpeedButton, "ShapeSpeedButton", "Add new shape", 0},
      {&SysdataSpeedButton, "SysdataSpeedButton", "Add new system field", 0},
      {&DBTextSpeedButton, "DBTextSpeedButton", "Add new data field", 0},
      {&DBImageSpeedButton, "DBImageSpeedButton", "Add new image from data field", 0},
      {&ExpressionSpeedButton, "ExpressionSpeedButton", "Add new expression-field", 0},
      {&RichtextSpeedButton, "RichtextSpeedButton", "Add new richtext", 0},
      {&DBRichtextSpeedButton, "DBRichtextSpeedButton", "Add new richtext from data field", 0},
      {&ChartSpeedButton, "ChartSpeedButton", "Add new chart", 0},
      {&DBBarcodeSpeedButton, "DBBarcodeSpeedButton", "Add new barcode data field", 0},
      {&BarcodeSpeedButton, "BarcodeSpeedButton", "Add new barcode", 0},
      {&CheckboxSpeedButton, "CheckboxSpeedButton", "Add new checkbox", 0},
      {&GridSpeedButton, "GridSpeedButton", "Add new grid", 0},
  };
  int i = 0;
  for (const Tool& t : elements) {
    auto* b = make<TSpeedButton>(this, ElementPanel, t.Name);
    b->SetBounds(8 + 29 * i++, 6, 28, 27);
    b->Hint = t.Hint;
    b->SetGroupIndex(1);
    DesignerGlyph(t.Name, b->Glyph());
    if (b != NormalSpeedButton)
      b->OnMouseDown = [this](TObject* s, TMouseButton mb, TShiftState sh, int x, int y) {
        ElementMouseDown(s, mb, sh, x, y);
      };
    *t.Field = b;
  }
  NormalSpeedButton->SetDown(true);
  DBBarcodeSpeedButton->SetVisible(false);
  BarcodeSpeedButton->SetVisible(false);

  // ---- font bar
  PropertyPanel = panel(this, this, "PropertyPanel", alTop, 36);
  PropertyPanel->SetTop(2);
  AllComboBox = make<TComboBox>(this, PropertyPanel, "AllComboBox");
  AllComboBox->SetBounds(4, 7, 145, 21);
  AllComboBox->SetStyle(csDropDownList);
  AllComboBox->DropDownCount = 10;
  AllComboBox->Hint = "type of element";
  AllComboBox->OnChange = [this](TObject* s) { AllComboBoxChange(s); };
  AllEdit = make<TEdit>(this, PropertyPanel, "AllEdit");
  AllEdit->SetBounds(4, 7, 145, 21);
  AllEdit->Hint = "Elementtext";
  AllEdit->OnChange = [this](TObject* s) { AllEditChange(s); };
  // A text typed is one undo step: Enter or leaving the box ends it.
  AllEdit->OnExit = [this](TObject*) { QRepDesigner1->EndEditStep(); };
  AllEdit->OnKeyPress = [this](TObject*, char32_t& key) {
    if (key == 13) QRepDesigner1->EndEditStep();
  };
  TypeLabel = make<TLabel>(this, PropertyPanel, "TypeLabel");
  TypeLabel->SetBounds(153, 11, 90, 13);
  TypeLabel->Hint = "Elementtype";
  FontComboBox = make<TComboBox>(this, PropertyPanel, "FontComboBox");
  FontComboBox->SetBounds(247, 7, 150, 21);
  FontComboBox->SetStyle(csDropDownList);
  FontComboBox->SetSorted(true);
  FontComboBox->Hint = "Font";
  FontSizeComboBox = make<TComboBox>(this, PropertyPanel, "FontSizeComboBox");
  FontSizeComboBox->SetBounds(401, 7, 45, 21);
  FontSizeComboBox->Hint = "Fontsize";
  for (const char* s : {"4", "5", "6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                        "28", "36", "48", "72"})
    FontSizeComboBox->Items()->Add(s);
  FontSizeComboBox->SetText("10");
  struct FontTool {
    TSpeedButton** Field;
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Left;
    int Group;
  };
  const FontTool fontTools[] = {
      {&BoldSpeedButton, "BoldSpeedButton", "B", "bold", 452, 2},
      {&ItalicSpeedButton, "ItalicSpeedButton", "I", "italic", 474, 3},
      {&UnderlineSpeedButton, "UnderlineSpeedButton", "U", "underlined", 496, 4},
      {&FontColorSpeedbutton, "FontColorSpeedbutton", "", "Font color", 524, 0},
      {&TextLeftAlignButton, "TextLeftAlignButton", "", "align left", 552, 5},
      {&TextCenterAlignButton, "TextCenterAlignButton", "", "align center", 574, 6},
      {&TextRightAlignButton, "TextRightAlignButton", "", "align right", 596, 7},
      {&FrameSpeedButton, "FrameSpeedButton", "", "Set frame", 624, 0},
  };
  for (const FontTool& t : fontTools) {
    auto* b = make<TSpeedButton>(this, PropertyPanel, t.Name);
    b->SetBounds(t.Left, 7, 21, 21);
    b->SetCaption(t.Caption);
    b->Hint = t.Hint;
    if (t.Group) {
      b->SetGroupIndex(t.Group);
      b->AllowAllUp = true;
    }
    DesignerGlyph(t.Name, b->Glyph());
    *t.Field = b;
  }
  BoldSpeedButton->Font()->SetStyle({fsBold});
  ItalicSpeedButton->Font()->SetStyle({fsItalic});
  UnderlineSpeedButton->Font()->SetStyle({fsUnderline});
  TextLeftAlignButton->SetDown(true);
  for (TSpeedButton* b : {TextLeftAlignButton, TextCenterAlignButton, TextRightAlignButton}) b->SetEnabled(false);
  FrameSpeedButton->OnClick = [this](TObject* s) { FrameClick(s); };

  // ---- status line
  StatusPanel = panel(this, this, "StatusPanel", alBottom, 24);
  Panel3 = panel(this, StatusPanel, "Panel3", alRight, 208);
  Panel3->SetBevelOuter(bvLowered);
  Panel3->SetLeft(1000);
  Panel2 = panel(this, StatusPanel, "Panel2", alRight, 200);
  Panel2->SetBevelOuter(bvLowered);
  Panel2->OnDblClick = [this](TObject* s) { Panel2DblClick(s); };
  Panel1 = panel(this, StatusPanel, "Panel1", alClient, 0);
  Panel1->SetBevelOuter(bvLowered);
  Panel1->Alignment = taLeftJustify;
  ElementsComboBox = make<TComboBox>(this, Panel2, "ElementsComboBox");
  ElementsComboBox->SetBounds(2, 1, 196, 21);
  ElementsComboBox->SetSorted(true);
  ElementsComboBox->Font()->SetName("Arial");
  ElementsComboBox->OnDropDown = [this](TObject* s) { ElementsComboBoxDropDown(s); };
  ElementsComboBox->OnChange = [this](TObject* s) { ElementsComboBoxChange(s); };
  XPosLabel = make<TLabel>(this, Panel3, "XPosLabel");
  XPosLabel->SetBounds(6, 5, 95, 13);
  Label1 = make<TLabel>(this, Panel3, "Label1");
  Label1->SetBounds(103, 5, 6, 13);
  Label1->SetCaption("/");
  Label1->SetVisible(false);
  YPosLabel = make<TLabel>(this, Panel3, "YPosLabel");
  YPosLabel->SetBounds(111, 5, 95, 13);
  for (TLabel* l : {XPosLabel, Label1, YPosLabel}) l->Font()->SetName("Arial");

  // ---- design area
  QRDPanel = panel(this, this, "QRDPanel", alClient, 0);
  QRDPanel->SetBevelOuter(bvNone);
  ScrollBox2 = make<TScrollBox>(this, QRDPanel, "ScrollBox2");
  ScrollBox2->SetHeight(15);
  ScrollBox2->SetAlign(alTop);
  ScrollBox2->BorderStyle = bsNone;
  ScrollBox2->VertScrollBar()->SetVisible(false);
  ScrollBox2->HorzScrollBar()->SetVisible(false);
  ScrollBox2->HorzScrollBar()->SetRange(2400);
  RulerPanel1 = make<TqrdRulerPanel>(this, ScrollBox2, "RulerPanel1");
  RulerPanel1->SetCaption("");
  RulerPanel1->SetBounds(0, 0, 2400, 15);
  RulerPanel1->Font()->SetName("Small Fonts");
  RulerPanel1->Font()->SetHeight(-8);
  Scrollbox1 = make<TqrdScrollbox>(this, QRDPanel, "Scrollbox1");
  Scrollbox1->SetAlign(alClient);
  Scrollbox1->BorderStyle = bsNone;
  Scrollbox1->SetColor(clWhite);
  Scrollbox1->WheelMousePixels = 38;
  Scrollbox1->OnScrollHorz = [this](TObject* s) { QRepDesigner1SelectionChanged(s); };

  QuillReport = make<TDesignQuillReport>(this, Scrollbox1, "QuillReport");
  // The page takes its paper's size from the report itself.
  QuillReport->Font()->SetName("Arial");
  QuillReport->Font()->SetHeight(-13);
  QuillReport->Options = {FirstPageHeader, LastPageFooter};
  QuillReport->SetPrintIfEmpty(false);
  QuillReport->SnapToGrid = true;
  QuillReport->SetUnits(TQRUnit::MM);
  QuillReport->RulerPanel = RulerPanel1;
  RulerPanel1->SetQReport(QuillReport);

  QRepDesigner1 = new TQRepDesigner(this);
  QRepDesigner1->SetName("QRepDesigner1");
  QRepDesigner1->SetQReport(QuillReport);
  TQRepDesigner* d = QRepDesigner1;
  d->ScriptsEnabled = true;
  d->UseDatamodules = true;
  d->UndoLevels = 3;
  d->SetUndoEnabled(true);
  d->AllowBlockEdit = true;
  d->AllowNewCalcFields = true;
  d->AllowSQLEdit = true;
  d->AutoEditAfterInsert = true;
  d->SaveBackupFiles = true;
  d->ScriptEditByUser = true;
  d->SetShowBandNames(true);
  d->ShowComponentFrames = false;
  d->DatafieldsSorted = false;
  d->SaveLoadPrinterSetup = false;
  d->SetBoundsRectControl(Scrollbox1);
  d->GridSizeX = d->GridSizeY = 4;
  d->KeyboardMoveX = d->KeyboardMoveY = 1;
  d->MinElementWidth = d->MinElementHeight = 5;
  d->AddCursor = crCross;
  d->BackupFileExtension = ".BAK";
  d->ReportFileExtension = ".QR2";
  d->ComponentFrameColor = clGray;
  d->ComponentFrameStyle = psDot;
  d->SetEditorCombobox(AllComboBox);
  d->SetEditorEditControl(AllEdit);
  d->SetEditorTypeLabel(TypeLabel);
  d->SetFontComboBox(FontComboBox);
  d->SetFontSizeComboBox(FontSizeComboBox);
  d->SetInfoPanel(Panel1);
  d->SetInfoXPosLabel(XPosLabel);
  d->SetInfoYPosLabel(YPosLabel);
  d->SetInfoPosLabelDivider(Label1);
  d->OnSelectionChanged = [this](TObject* s) { QRepDesigner1SelectionChanged(s); };
  d->OnShowInfo = [this](TComponent* e, String& info) { QRepDesigner1ShowInfo(e, info); };
  d->OnEditProperties = [this](TQRepDesigner* des, TControl*& e, bool& r) { QRepDesigner1EditProperties(des, e, r); };

  buildMenus();
  bindCommands();
}

void TReportDesignerForm::buildMenus() {
  auto on = [this](void (TReportDesignerForm::*h)(TObject*)) {
    return TNotifyEvent([this, h](TObject* s) { (this->*h)(s); });
  };
  MainMenu1 = new TMainMenu(this);
  MainMenu1->SetName("MainMenu1");
  TMenuItem* root = MainMenu1->Items();
  using F = TReportDesignerForm;
  FileMI = item(this, root, "FileMI", "&File");
  NewMI = item(this, FileMI, "NewMI", "&New...", on(&F::NewClick));
  OpenMI = item(this, FileMI, "OpenMI", "&Open...", on(&F::OpenClick));
  SaveMI = item(this, FileMI, "SaveMI", "&Save", on(&F::SaveClick));
  SaveMI->SetShortCut(ShortCut('S', {ssCtrl}));
  SaveAsMI = item(this, FileMI, "SaveAsMI", "Save &as...", on(&F::SaveAsClick));
  SaveAsMI->SetVisible(false);
  item(this, FileMI, "N1", "-");
  PreviewMI = item(this, FileMI, "PreviewMI", "Pre&view", on(&F::PreviewClick));
  PrintMI = item(this, FileMI, "PrintMI", "&Print", on(&F::PrintClick));
  PrinterSetupMI = item(this, FileMI, "PrinterSetupMI", "Printer setup", on(&F::PrinterSetupClick));
  item(this, FileMI, "N2", "-");
  ExitMI = item(this, FileMI, "ExitMI", "&Exit", on(&F::ExitClick));
  item(this, FileMI, "N3", "-");  // the recent files follow

  TQRMenuItems* m = QRepDesigner1->MenuItems();
  EditMI = item(this, root, "EditMI", "&Edit");
  UndoMI = item(this, EditMI, "UndoMI", "Undo");
  UndoMI->SetShortCut(ShortCut('Z', {ssCtrl}));
  RedoMI = item(this, EditMI, "RedoMI", "Redo", on(&F::RedoClick));
  RedoMI->SetShortCut(ShortCut('Y', {ssCtrl}));
  N10 = item(this, EditMI, "N10", "-");
  for (TMenuItem* i : {UndoMI, RedoMI, N10}) i->SetVisible(QRepDesigner1->UndoEnabled());
  m->Set(TQRMenuItems::Undo, UndoMI);
  m->Set(TQRMenuItems::CutToClipboard, item(this, EditMI, "CutMI", "Cut"));
  m->Set(TQRMenuItems::CopyToClipboard, item(this, EditMI, "CopyMI", "Copy"));
  m->Set(TQRMenuItems::PasteFromClipboard, item(this, EditMI, "PasteMI", "Paste"));
  m->Set(TQRMenuItems::Delete, item(this, EditMI, "DeleteMI", "Delete"));
  item(this, EditMI, "N4", "-");
  TMenuItem* align = item(this, EditMI, "AlignMI", "&Align");
  m->Set(TQRMenuItems::AlignLeft, item(this, align, "AlignLeftMI", "&Left"));
  m->Set(TQRMenuItems::AlignRight, item(this, align, "AlignRightMI", "&Right"));
  m->Set(TQRMenuItems::AlignTop, item(this, align, "AlignTopMI", "&Top"));
  m->Set(TQRMenuItems::AlignBottom, item(this, align, "AlignBottomMI", "&Bottom"));
  TMenuItem* center = item(this, EditMI, "CenterMI", "&Center elements");
  m->Set(TQRMenuItems::CenterHorizontal, item(this, center, "CenterHorizontalMI", "&Horizontal"));
  m->Set(TQRMenuItems::CenterVertical, item(this, center, "CenterVerticalMI", "&Vertical"));
  TMenuItem* onBand = item(this, EditMI, "CenterOnBandMI", "Cen&ter on band");
  m->Set(TQRMenuItems::ParentCenterHorizontal, item(this, onBand, "ParentCenterHorizontalMI", "&Horizontal"));
  m->Set(TQRMenuItems::ParentCenterVertical, item(this, onBand, "ParentCenterVerticalMI", "&Vertical"));
  TMenuItem* space = item(this, EditMI, "EqualSpaceMI", "&Equal space");
  m->Set(TQRMenuItems::EqualSpaceHorizontal, item(this, space, "EqualSpaceHorizontalMI", "&Horizontal"));
  m->Set(TQRMenuItems::EqualSpaceVertical, item(this, space, "EqualSpaceVerticalMI", "&Vertical"));
  item(this, EditMI, "N5", "-");
  m->Set(TQRMenuItems::SendToBack, item(this, EditMI, "SendToBackMI", "Send to back"));
  m->Set(TQRMenuItems::BringToFront, item(this, EditMI, "BringToFrontMI", "Bring to front"));

  ViewMI = item(this, root, "ViewMI", "&View", on(&F::ViewMenuClick));
  ToolbarMI = item(this, ViewMI, "ToolbarMI", "Toolbar", on(&F::ToolbarClick));
  FontToolbarMI = item(this, ViewMI, "FontToolbarMI", "Font toolbar", on(&F::FontToolbarClick));
  ElementToolbarMI = item(this, ViewMI, "ElementToolbarMI", "Element toolbar", on(&F::ElementToolbarClick));
  StatuslineMI = item(this, ViewMI, "StatuslineMI", "Statusline", on(&F::StatuslineClick));
  for (TMenuItem* v : {ToolbarMI, FontToolbarMI, ElementToolbarMI, StatuslineMI}) v->SetChecked(true);
  DatafieldsListbox = item(this, ViewMI, "DatafieldsListbox", "Data fields");
  m->Set(TQRMenuItems::ShowDatafieldsBox, DatafieldsListbox);
  item(this, ViewMI, "N6", "-");
  TMenuItem* zoom = item(this, ViewMI, "ZoomMI", "Zoom");
  DefaultSizeMI = item(this, zoom, "DefaultSizeMI", "Default size", on(&F::DefaultSizeClick));
  m->Set(TQRMenuItems::ZoomIn, item(this, zoom, "ZoomInMI", "Increase"));
  m->Set(TQRMenuItems::ZoomOut, item(this, zoom, "ZoomOutMI", "Decrease"));
  m->Set(TQRMenuItems::RotateBands, item(this, ViewMI, "RotateBandsMI", "Rotate bands"));
  m->Set(TQRMenuItems::HideBands, item(this, ViewMI, "HideBandsMI", "Hide bands"));
  m->Set(TQRMenuItems::ResetBands, item(this, ViewMI, "ResetBandsMI", "Reset bands"));
  item(this, ViewMI, "N7", "-");
  ViewOptionsMI = item(this, ViewMI, "ViewOptionsMI", "&Options...", on(&F::ViewOptionsClick));

  ReportMI = item(this, root, "ReportMI", "&Report");
  ReportOptionsMI = item(this, ReportMI, "ReportOptionsMI", "&Options...", on(&F::ReportOptionsClick));
  MenuItem12 = item(this, ReportMI, "MenuItem12", "-");
  Databases1 = item(this, ReportMI, "Databases1", "&Datasets...", on(&F::DatabasesClick));

  HelpMI = item(this, root, "HelpMI", "&Help");
  HelpContentsMI = item(this, HelpMI, "HelpContentsMI", "&Help", on(&F::HelpClick));
  HelpContentsMI->SetShortCut(VK_F1);
  AboutMI = item(this, HelpMI, "AboutMI", "About", on(&F::AboutClick));
  SetMenu(MainMenu1);

  FontBarPopup = new TPopupMenu(this);
  FontBarPopup->SetName("FontBarPopup");
  FontBarTopMI = item(this, FontBarPopup->Items(), "FontBarTopMI", "Top", on(&F::FontBarTopClick));
  FontBarTopMI->SetChecked(true);
  FontBarBottomMI = item(this, FontBarPopup->Items(), "FontBarBottomMI", "Bottom", on(&F::FontBarBottomClick));
  FontBarVisibleMI = item(this, FontBarPopup->Items(), "FontBarVisibleMI", "Visible",
                          TNotifyEvent([this](TObject*) { setPanelVisible(PropertyPanel, FontToolbarMI, false); }));
  PropertyPanel->SetPopupMenu(FontBarPopup);

  ElementBarPopup = new TPopupMenu(this);
  ElementBarPopup->SetName("ElementBarPopup");
  TopElementPanelMI = item(this, ElementBarPopup->Items(), "TopElementPanelMI", "Top", on(&F::TopElementPanelClick));
  LeftElementPanelMI =
      item(this, ElementBarPopup->Items(), "LeftElementPanelMI", "Left", on(&F::LeftElementPanelClick));
  LeftElementPanelMI->SetChecked(true);
  ElementBarVisibleMI =
      item(this, ElementBarPopup->Items(), "ElementBarVisibleMI", "Visible", on(&F::ElementToolbarClick));
  ElementPanel->SetPopupMenu(ElementBarPopup);

  OpenFileHistory = new TOpenFileHistory(this);
  OpenFileHistory->SetName("OpenFileHistory");
  OpenFileHistory->SetParentMenu(FileMI);
  OpenFileHistory->MaxCount = 5;
  OpenFileHistory->OnFileSelected = [this](TObject*, const String& f) { OpenFileHistoryFileSelected(f); };
}

void TReportDesignerForm::bindCommands() {
  TQRSpeedButtons* b = QRepDesigner1->SpeedButtons();
  using B = TQRSpeedButtons;
  const std::pair<B::Binding, TSpeedButton*> bound[] = {
      {B::FontColor, FontColorSpeedbutton},
      {B::TextLeftAlign, TextLeftAlignButton},
      {B::TextRightAlign, TextRightAlignButton},
      {B::TextCenter, TextCenterAlignButton},
      {B::CopyToClipboard, CopySpeedButton},
      {B::CutToClipboard, CutSpeedButton},
      {B::PasteFromClipboard, PasteSpeedButton},
      {B::SendToBack, SendToBackButton},
      {B::BringToFront, BringToFrontButton},
      {B::AlignLeft, LeftButton},
      {B::AlignRight, RightButton},
      {B::AlignTop, TopButton},
      {B::AlignBottom, BottomButton},
      {B::AlignCenterHorizontal, CenterHorizontalButton},
      {B::AlignCenterVertical, CenterVerticalButton},
      {B::AlignParentCenterHorizontal, ParentCenterHorizontalButton},
      {B::AlignParentCenterVertical, ParentCenterVerticalButton},
      {B::AlignEqualSpaceHorizontal, HorizontalEqualButton},
      {B::AlignEqualSpaceVertical, VerticalEqualButton},
      {B::FontBold, BoldSpeedButton},
      {B::FontItalic, ItalicSpeedButton},
      {B::FontUnderline, UnderlineSpeedButton},
      {B::NormalDesign, NormalSpeedButton},
      {B::NewLabel, LabelSpeedButton},
      {B::NewShape, ShapeSpeedButton},
      {B::NewSubdetail, SubdetailSpeedButton},
      {B::NewChart, ChartSpeedButton},
      {B::NewImage, ImageSpeedButton},
      {B::NewDBRichtext, DBRichtextSpeedButton},
      {B::NewGrid, GridSpeedButton},
      {B::NewDBText, DBTextSpeedButton},
      {B::NewBarcode, BarcodeSpeedButton},
      {B::NewDBBarcode, DBBarcodeSpeedButton},
      {B::NewRichtext, RichtextSpeedButton},
      {B::NewMemo, MemoSpeedButton},
      {B::NewExpression, ExpressionSpeedButton},
      {B::NewCheckbox, CheckboxSpeedButton},
      {B::NewGroup, GroupSpeedButton},
      {B::NewSysData, SysdataSpeedButton},
      {B::NewBand, BandSpeedButton},
      {B::NewChildBand, ChildSpeedbutton},
      {B::NewDBImage, DBImageSpeedButton},
  };
  for (auto [binding, button] : bound) b->Set(binding, button);
}

// ---------------------------------------------------------------- life cycle

void TReportDesignerForm::FormCreate(TObject*) {
  TQRepDesigner* d = QRepDesigner1;
  d->SetActive(true);
  DatafieldsListbox->SetChecked(d->ShowDatafieldListbox());
  for (int i = 0; i < ComponentCount(); ++i)
    if (auto* b = DynamicAs<TSpeedButton>(Components(i))) b->SetFlat(true);
  LoadAllDesignerSettings(d, HelpFileName);
  historyLoad();
  ApplyLanguageFile(this, "RepFormDB");
  TypeLabel->SetCaption("");
  for (TSpeedButton* b : {ChartSpeedButton, GridSpeedButton, CheckboxSpeedButton}) b->SetVisible(false);
  addExtraButtons();
  d->HookFontControls();
  d->UpdateSelectionState();
  const bool maximized = WindowState() == wsMaximized;
  if (ElementBarPlacement(maximized, Height(), Screen->Height(), int(VisibleElementButtons().size())) ==
      TElementBarPlace::Top)
    PlaceElementBarOnTop();
  else
    PlaceElementBarLeft();
}

void TReportDesignerForm::addExtraButtons() {
  for (int i = 0; i < ExtraControlCount(); ++i) {
    const TExtraControlEntry* e = ExtraControl(i);
    auto* b = new TSpeedButton(this);
    b->SetParent(ElementPanel);
    b->SetFlat(true);
    b->SetGroupIndex(1);
    b->SetBounds(0, 0, 28, 27);
    b->Tag = e->Code;
    if (e->Glyph) b->SetGlyph(e->Glyph);
    b->Hint = e->Hint;
    b->OnClick = [this](TObject* s) { ExtraElementClick(s); };
    b->OnMouseDown = [this](TObject* s, TMouseButton mb, TShiftState sh, int x, int y) {
      ElementMouseDown(s, mb, sh, x, y);
    };
    extraButtons_.push_back(b);
  }
}

std::vector<TSpeedButton*> TReportDesignerForm::VisibleElementButtons() const {
  std::vector<TSpeedButton*> list;
  for (TSpeedButton* b :
       {NormalSpeedButton, BandSpeedButton, ChildSpeedbutton, SubdetailSpeedButton, GroupSpeedButton,
        LabelSpeedButton, MemoSpeedButton, ImageSpeedButton, ShapeSpeedButton, SysdataSpeedButton,
        DBTextSpeedButton, DBImageSpeedButton, ExpressionSpeedButton, RichtextSpeedButton, DBRichtextSpeedButton,
        ChartSpeedButton, DBBarcodeSpeedButton, BarcodeSpeedButton, CheckboxSpeedButton, GridSpeedButton})
    if (b->Visible()) list.push_back(b);
  for (TSpeedButton* b : extraButtons_)
    if (b->Visible()) list.push_back(b);
  return list;
}

void TReportDesignerForm::PlaceElementBarOnTop() {
  DisableAlign();
  ElementPanel->SetAlign(alTop);
  ElementPanel->SetHeight(38);
  if (PropertyPanel->Visible() && PropertyPanel->Align() == alTop) ElementPanel->SetTop(PropertyPanel->Top() - 1);
  int i = 0;
  for (TSpeedButton* b : VisibleElementButtons()) b->SetBounds(8 + 29 * i++, 6, b->Width(), b->Height());
  EnableAlign();
  TopElementPanelMI->SetChecked(true);
  LeftElementPanelMI->SetChecked(false);
  elementBarPlace_ = TElementBarPlace::Top;
}

void TReportDesignerForm::PlaceElementBarLeft() {
  if (ElementPanel->Align() == alLeft) return;
  DisableAlign();
  ElementPanel->SetAlign(alLeft);
  ElementPanel->SetWidth(39);
  int i = 0;
  for (TSpeedButton* b : VisibleElementButtons()) b->SetBounds(6, 8 + 28 * i++, b->Width(), b->Height());
  EnableAlign();
  LeftElementPanelMI->SetChecked(true);
  TopElementPanelMI->SetChecked(false);
  elementBarPlace_ = TElementBarPlace::Left;
}

void TReportDesignerForm::FormShow(TObject*) {
  if (shown_) return;
  shown_ = true;
  SaveAsMI->SetVisible(true);
  helpFile_ = SetDesignerHelpFile(HelpFileName);
}

void TReportDesignerForm::FormActivate(TObject*) {
  // The data-field list waits for this window to be on the screen.
  if (!listShown_) {
    listShown_ = true;
    WhenOnScreen(this, [this] { QRepDesigner1->UpdateDatafieldList(); });
  }
  if (Tag != 99) return;
  Application->ProcessMessages();
  NewClick(this);
  Tag = 0;
}

void TReportDesignerForm::FormResize(TObject*) {
  if (QRepDesigner1) QRepDesigner1->KeepDatafieldListInside();
}

void TReportDesignerForm::FormCloseQuery(TObject*, bool& CanClose) {
  TQRepDesigner* d = QRepDesigner1;
  if (!d->Modified()) return;
  const String text = FillMessageArg(message(d, "Save report"), d->FileName);
  const int answer = MessageDlg(text, mtConfirmation, mbYesNoCancel, 0);
  if (answer == mrYes) {
    SaveClick(this);
    // A failed or cancelled save keeps the window open, as Cancel would.
    if (d->Modified()) CanClose = false;
  } else if (answer != mrNo) {
    CanClose = false;
  }
}

void TReportDesignerForm::FormClose(TObject*, TCloseAction&) {
  helpFile_.Reset();
  SaveDesignerSettings(QRepDesigner1);
  historyUpdate("", QRepDesigner1->FileName);
  historySave();
}

// ---------------------------------------------------------------- recent files

void TReportDesignerForm::historyLoad() {
  // The user's own list; an administrator's file may start a new user off.
  const String user = DesignerUserSettingsFile();
  OpenFileHistory->LoadFromIni(FileExists(user) ? user : DesignerPresetsFile());
}

void TReportDesignerForm::historyUpdate(const String& Remove, const String& Add) {
  OpenFileHistory->UpdateFiles(Remove, Add);
}

void TReportDesignerForm::historySave() { OpenFileHistory->SaveToIni(DesignerUserSettingsFile()); }

// ---------------------------------------------------------------- commands

bool TReportDesignerForm::confirmLeave() { return QRepDesigner1->ConfirmLeaveReport(); }

void TReportDesignerForm::setCaptionToFile() { SetCaption(QRepDesigner1->FileName); }

void TReportDesignerForm::NewClick(TObject*) {
  if (!confirmLeave()) return;
  TQRepDesigner* d = QRepDesigner1;
  if (Tag != 99) {
    historyUpdate("", d->FileName);
    d->FileName.clear();
    SetCaption("");
  }
  const String name = d->FileName;
  RunReportExpert(d);
  // Starting a new report keeps the name the window was opened for.
  d->FileName = name;
}

void TReportDesignerForm::OpenClick(TObject*) {
  if (!confirmLeave()) return;
  // A file that could not be read leaves the report open before, and its caption, as they were.
  if (QRepDesigner1->OpenReportFile("")) setCaptionToFile();
}

void TReportDesignerForm::SaveClick(TObject*) {
  QRepDesigner1->SaveReportFile(QRepDesigner1->FileName);
  setCaptionToFile();
}

void TReportDesignerForm::SaveAsClick(TObject*) {
  TQRepDesigner* d = QRepDesigner1;
  // The name from before the save goes into the recent files (never the untitled caption).
  const String before = d->FileName;
  if (!d->SaveReportFileAs(before)) return;
  if (!before.empty() && !SameText(before, d->FileName)) historyUpdate("", before);
  setCaptionToFile();
}

void TReportDesignerForm::RedoClick(TObject*) { QRepDesigner1->Redo(); }

void TReportDesignerForm::PreviewClick(TObject*) {
  QuillReport->LastRunError.clear();
  TWeakRef<TReportDesignerForm> alive(this);
  QuillReport->DesignPreview(false);
  // The run keeps its error rather than raising it: the user learns which report failed and why.
  if (alive && !QuillReport->LastRunError.empty())
    MessageDlg(QuillReport->RunErrorMessage(QRepDesigner1->FileName), mtError, TMsgDlgButtons{mbOK}, 0);
}

void TReportDesignerForm::PrintClick(TObject*) { QuillReport->DesignPrint(true); }

void TReportDesignerForm::PrinterSetupClick(TObject*) { QRepDesigner1->PrinterSetup(); }

void TReportDesignerForm::ExitClick(TObject*) { Close(); }

void TReportDesignerForm::OpenFileHistoryFileSelected(const String& FileName) {
  if (!confirmLeave()) return;
  if (!QRepDesigner1->OpenReportFile(FileName)) return;
  // The chosen file is the open one now; the one open before is not added.
  historyUpdate(FileName, "");
  setCaptionToFile();
}

void TReportDesignerForm::FrameClick(TObject*) { EditFrame(QRepDesigner1); }

void TReportDesignerForm::ElementMouseDown(TObject*, TMouseButton, TShiftState Shift, int, int) {
  QRepDesigner1->KeepInsertMode = Shift.Contains(ssShift);
}

void TReportDesignerForm::ExtraElementClick(TObject* Sender) {
  if (auto* b = DynamicAs<TSpeedButton>(Sender)) QRepDesigner1->SetInsertMode(uint16_t(b->Tag));
}

// ---------------------------------------------------------------- view

void TReportDesignerForm::restackBars() {
  // The bars keep the order the window starts with, whatever order they were shown in: tool bar,
  // element bar (on top), font bar (on top); at the bottom the status line above a font bar there.
  DisableAlign();
  int top = -100;
  for (TPanel* p : {ToolbarPanel, ElementPanel, PropertyPanel})
    if (p->Align() == alTop && p->Visible()) p->SetTop(top++);
  const int h = Height();
  if (StatusPanel->Visible()) StatusPanel->SetTop(h + 1);
  if (PropertyPanel->Align() == alBottom && PropertyPanel->Visible()) PropertyPanel->SetTop(h + 100);
  EnableAlign();
}

void TReportDesignerForm::setPanelVisible(TPanel* Panel, TMenuItem* Item, bool Show) {
  Item->SetChecked(Show);
  Panel->SetVisible(Show);
  if (Panel == ElementPanel) ElementBarVisibleMI->SetChecked(Show);
  if (Panel == PropertyPanel) FontBarVisibleMI->SetChecked(Show);
  restackBars();
}

void TReportDesignerForm::ToolbarClick(TObject*) {
  setPanelVisible(ToolbarPanel, ToolbarMI, !ToolbarMI->Checked());
}
void TReportDesignerForm::FontToolbarClick(TObject*) {
  setPanelVisible(PropertyPanel, FontToolbarMI, !FontToolbarMI->Checked());
}
void TReportDesignerForm::ElementToolbarClick(TObject*) {
  setPanelVisible(ElementPanel, ElementToolbarMI, !ElementToolbarMI->Checked());
}
void TReportDesignerForm::StatuslineClick(TObject*) {
  setPanelVisible(StatusPanel, StatuslineMI, !StatuslineMI->Checked());
}

void TReportDesignerForm::ViewMenuClick(TObject*) {
  TControl* list = QRepDesigner1->DatafieldListWindow();
  const bool showing = list && list->Visible();
  DatafieldsListbox->SetChecked(showing);
  QRepDesigner1->SetShowDatafieldListbox(showing);
}

void TReportDesignerForm::DefaultSizeClick(TObject*) { QRepDesigner1->SetZoom(100); }

void TReportDesignerForm::ViewOptionsClick(TObject*) { EditDesignerOptions(QuillReport, QRepDesigner1); }

void TReportDesignerForm::FontBarTopClick(TObject*) {
  DisableAlign();
  PropertyPanel->SetAlign(alTop);
  EnableAlign();
  FontBarTopMI->SetChecked(true);
  FontBarBottomMI->SetChecked(false);
  restackBars();
}

void TReportDesignerForm::FontBarBottomClick(TObject*) {
  DisableAlign();
  PropertyPanel->SetAlign(alBottom);
  EnableAlign();
  FontBarTopMI->SetChecked(false);
  FontBarBottomMI->SetChecked(true);
  restackBars();
}

void TReportDesignerForm::TopElementPanelClick(TObject*) {
  PlaceElementBarOnTop();
  restackBars();
}

void TReportDesignerForm::LeftElementPanelClick(TObject*) {
  PlaceElementBarLeft();
  restackBars();
}

// ---------------------------------------------------------------- report, help

void TReportDesignerForm::ReportOptionsClick(TObject*) { QRepDesigner1->EditOptions(QuillReport); }

void TReportDesignerForm::DatabasesClick(TObject*) { QRepDesigner1->EditDatasets(QuillReport); }

void TReportDesignerForm::HelpClick(TObject*) { Application->HelpContext(90001); }

void TReportDesignerForm::AboutClick(TObject*) {
  MessageDlg("Quillmere Creator report designer\n\nDesigner library 1.59.0, report engine 1.59.0",
                mtInformation, TMsgDlgButtons{mbOK}, 0);
}

// ---------------------------------------------------------------- designer events and status line

void TReportDesignerForm::QRepDesigner1EditProperties(TQRepDesigner* Designer, TControl*& Element, bool& Result) {
  EditElementProperties(Designer, Element, Result);
}

void TReportDesignerForm::QRepDesigner1SelectionChanged(TObject*) {
  ScrollBox2->HorzScrollBar()->SetPosition(Scrollbox1->HorzScrollBar()->Position());
}

void TReportDesignerForm::QRepDesigner1ShowInfo(TComponent* Element, String&) {
  // The list holds the selected element's name only; the drop-down fills it whole.
  if (Element && !Element->Name().empty()) FillElementsCombo(ElementsComboBox, Element->Name());
  else ElementsComboBox->Clear();
}

void TReportDesignerForm::ElementsComboBoxDropDown(TObject*) { FillElementsCombo(ElementsComboBox, ""); }

void TReportDesignerForm::ElementsComboBoxChange(TObject*) {
  auto* c = DynamicAs<TControl>(FindComponent(ElementsComboBox->GetText()));
  if (!c) return;
  QRepDesigner1->ClearSelectionSilently();
  QRepDesigner1->AddToSelection(c);
}

void TReportDesignerForm::Panel2DblClick(TObject*) {
  if (TControl* first = QRepDesigner1->FirstSelected()) QRepDesigner1->EditProperties(first);
}

void TReportDesignerForm::AllEditChange(TObject*) { QRepDesigner1->ElementTextChanged(AllEdit); }

void TReportDesignerForm::AllComboBoxChange(TObject*) { ApplyEditorControls(QRepDesigner1, AllComboBox); }
