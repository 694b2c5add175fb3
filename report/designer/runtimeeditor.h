#pragma once
// The runtime component editor: the loader turned into the editor of a report shown at run time.
// This holds what the editor stores and the settings file reads and writes (grid and keyboard
// steps, undo switch, modified flag). Selecting, moving, the clipboard and undo snapshots come
// with the designer window.

#include "report/designer/runtimeloader.h"

class TRuntimeComponentEditor : public TRuntimeComponentLoader {
  QM_CLASS(TRuntimeComponentEditor, TRuntimeComponentLoader)
public:
  explicit TRuntimeComponentEditor(TComponent* owner);

  bool Modified() const { return FModified; }
  // With undo on, a change would first take a snapshot; the snapshots come with the window.
  virtual void SetModified(bool Value);
  void MarkModified() override { SetModified(true); }

  bool UndoEnabled() const { return FUndoEnabled; }
  virtual void SetUndoEnabled(bool Value);
  int UndoLevels = 3;
  int GroupCounter = 0;

  // Steps of moving and sizing with the mouse and with the arrow keys, and the smallest element.
  int GridSizeX = 5;
  int GridSizeY = 5;
  int KeyboardMoveX = 5;
  int KeyboardMoveY = 5;
  int MinElementWidth = 10;
  int MinElementHeight = 10;

  void LoadComponents(TStream* Stream) override;
  void Clear() override;

private:
  bool FModified = false;
  bool FUndoEnabled = false;
};
