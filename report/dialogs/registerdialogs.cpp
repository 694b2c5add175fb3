#include "report/dialogs/registerdialogs.h"

#include "report/designer/designerhost.h"
#include "report/dialogs/dialogplugs.h"
#include "report/dialogs/qrdexpr.h"

void RegisterDesignerDialogs() {
  RegisterReportDesigner();
  RegisterDesignerFunctions();
  for (void (*plug)() : {PlugBandDialogs, PlugDatasetsDialog, PlugDbImageDialog, PlugDbRichtextDialog, PlugDbTextDialog,
                         PlugExpressionDialog, PlugFrameDialog, PlugImageDialog, PlugLabelDialog, PlugMemoDialog,
                         PlugOptionsDialog, PlugExpert, PlugReportOptions, PlugRichtextDialog, PlugShapeDialog,
                         PlugSysDataDialog, PlugDatasetEditors})
    plug();
}
