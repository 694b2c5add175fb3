#include "report/designer/runtimeeditor.h"

QM_DEFINE_CLASS(TRuntimeComponentEditor) {
  using E = TRuntimeComponentEditor;
  d.Bool("UndoEnabled", &E::UndoEnabled, &E::SetUndoEnabled, false);
  d.Int("UndoLevels", &E::UndoLevels, 3);
  d.Int("GridSizeX", &E::GridSizeX, 5);
  d.Int("GridSizeY", &E::GridSizeY, 5);
  d.Int("KeyboardMoveX", &E::KeyboardMoveX, 5);
  d.Int("KeyboardMoveY", &E::KeyboardMoveY, 5);
  d.Int("MinElementWidth", &E::MinElementWidth, 10);
  d.Int("MinElementHeight", &E::MinElementHeight, 10);
}

TRuntimeComponentEditor::TRuntimeComponentEditor(TComponent* owner) : TRuntimeComponentLoader(owner) {}

void TRuntimeComponentEditor::SetModified(bool Value) { FModified = Value; }

void TRuntimeComponentEditor::SetUndoEnabled(bool Value) { FUndoEnabled = Value; }

void TRuntimeComponentEditor::LoadComponents(TStream* Stream) {
  TRuntimeComponentLoader::LoadComponents(Stream);
  GroupCounter = 0;
  FModified = false;
}

void TRuntimeComponentEditor::Clear() {
  GroupCounter = 0;
  TRuntimeComponentLoader::Clear();
}
