#pragma once
// Each dialog module's share of RegisterDesignerDialogs(): it puts its dialogs into the
// designer's table (or the runtime's table and query editor slots).

#include "report/designer/elementdialogs.h"

void PlugBandDialogs();
void PlugDatasetsDialog();
void PlugDbImageDialog();
void PlugDbRichtextDialog();
void PlugDbTextDialog();
void PlugExpressionDialog();
void PlugFrameDialog();
void PlugImageDialog();
void PlugLabelDialog();
void PlugMemoDialog();
void PlugOptionsDialog();
void PlugExpert();
void PlugReportOptions();
void PlugRichtextDialog();
void PlugShapeDialog();
void PlugSysDataDialog();
void PlugDatasetEditors();
