#pragma once
// The rich-text element's dialog: a small word processor over a rich edit, with a ruler for the
// paragraph indents, file commands, and the report's two markers: "%%expression%%" fields and
// "%DEL" lines.

#include "platform/forms/extctrls.h"
#include "platform/forms/menus.h"
#include "platform/forms/richedit.h"
#include "platform/forms/toolbar.h"
#include "report/dialogs/propertyforms.h"

class TQRDesignRichtext;

// The ruler's scale: indents are points, the ruler 4/3 pixels per point with a 6-pixel gutter.
struct TRulerMarkers {
  int First = 0, Left = 0, Right = 0;
};
// Where the markers stand for a paragraph's indents (points) on a ruler of that client width.
TRulerMarkers RulerMarkerPositions(int FirstIndent, int LeftIndent, int RightIndent, int RulerWidth);
// The indents a marker dropped at MarkerLeft (with the drag's offset) stands for.
int RulerFirstIndent(int MarkerLeft, int DragOffset);
int RulerLeftIndent(int MarkerLeft, int DragOffset, int FirstIndent);
int RulerRightIndent(int MarkerLeft, int DragOffset, int RulerWidth);
// A size typed into the font size edit: a positive whole number a font can have; false for
// anything else ("", "0", "-3", "12pt"), which the edit ignores while it is being typed.
bool ParseFontSizeText(const String& Text, int& Size);

class TRichtextPropertyForm : public TElementPropertyForm {
  QM_CLASS(TRichtextPropertyForm, TElementPropertyForm)
public:
  explicit TRichtextPropertyForm(TComponent* owner);

  TPanel* SpeedBar = nullptr;
  TSpeedButton *OpenButton = nullptr, *SaveButton = nullptr, *PrintButton = nullptr, *UndoButton = nullptr,
               *CutButton = nullptr, *CopyButton = nullptr, *PasteButton = nullptr;
  TComboBox* FontName = nullptr;
  TEdit* FontSize = nullptr;
  TUpDown* UpDown1 = nullptr;
  TSpeedButton *BoldButton = nullptr, *ItalicButton = nullptr, *UnderlineButton = nullptr;
  TSpeedButton *LeftAlign = nullptr, *CenterAlign = nullptr, *RightAlign = nullptr;
  TSpeedButton *BulletsButton = nullptr, *ExpressionSpeedButton = nullptr, *RemoveLineButton = nullptr;
  TPanel* Ruler = nullptr;
  TLabel *FirstInd = nullptr, *LeftInd = nullptr, *RightInd = nullptr;
  TBevel* RulerLine = nullptr;
  TPanel* Panel1 = nullptr;
  TBitBtn* ColorBitBtn = nullptr;
  TCheckBox* StretchCheckbox = nullptr;
  TMainMenu* MainMenu = nullptr;
  TMenuItem *FileNewItem = nullptr, *FileOpenItem = nullptr, *FileSaveItem = nullptr, *FileSaveAsItem = nullptr,
            *FilePrintItem = nullptr, *FileExitItem = nullptr;
  TMenuItem *EditUndoItem = nullptr, *EditCutItem = nullptr, *EditCopyItem = nullptr, *EditPasteItem = nullptr,
            *EditExpressionItem = nullptr, *EditRemoveLineItem = nullptr, *EditFontItem = nullptr;
  TColorDialog* ColorDialog1 = nullptr;
  TFontDialog* FontDialog1 = nullptr;
  TOpenDialog* OpenDialog = nullptr;
  TSaveDialog* SaveDialog = nullptr;
  TRichEdit* Editor = nullptr;

  TQRepDesigner* Designer = nullptr;
  String FileName = "Untitled";

  void Fill(TQRDesignRichtext* Element);
  void Apply(TQRDesignRichtext* Element);

  // Sets the buttons, lists and ruler from the selection and the caret's paragraph.
  void SelectionChange(TObject* Sender);
  void FileNew(TObject* Sender);
  void FileOpen(TObject* Sender);
  void FileSave(TObject* Sender);
  void FileSaveAs(TObject* Sender);
  void FilePrint(TObject* Sender);
  void FileExit(TObject* Sender);
  void InsertExpression(TObject* Sender);
  void InsertRemoveLineMarker(TObject* Sender);
  void SelectFont(TObject* Sender);
  void SelectColor(TObject* Sender);
  void RulerItemMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void RulerItemMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void RulerItemMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  void BeforeDestruction() override;

protected:
  void Resize() override;

private:
  // The formatting commands change the selection, or the text typed next without one.
  TTextAttributes* CurrText() const;
  // "Save changes to ...?": false when the user cancels the command.
  bool CheckFileSave();
  void SaveTo(const String& Name);
  void StyleButtonClick(TSpeedButton* Button, TFontStyle Style);
  void AlignButtonClick(TObject* Sender);
  void FontSizeChange(TObject* Sender);
  void FontNameChange(TObject* Sender);
  void SetEditRect();
  TSpeedButton* AddButton(const char* Name, const String& Caption, const String& Hint, int Left, int Width = 23);
  TMenuItem* AddItem(TMenuItem* Parent, const char* Name, const String& Caption, std::function<void(TObject*)> OnClick);
  bool FUpdating = false;
  bool FDragging = false;
  int FDragOfs = 0;
};

bool EditRichtextProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element);
