#include "report/runtime/runtimemessages.h"

namespace {

// The designer window's list; the print form stores the first 132 lines.
const char* const kMessages[] = {
    "Calcfield needs database=No tables on current report! You need a table for a calculated field.",  // 1
    "GetQueryParamCaption=Parameter of %s",  // 2
    "GetQueryParamPrompt=Please type in the parameter \"%s'\":",  // 3
    "Invalid value=Invalid value!",  // 4
    "Delete band=Delete selected band and all elements on it?",  // 5
    "Delete selected bands=Delete all selected bands?",  // 6
    "Image not found=Imagefile %s not found!",  // 7
    "Error opening database=Error opening table %s",  // 8
    "Error opening database-query=Error opening query %s",  // 9
    "Reportfile not found=Report file %s not found!",  // 10
    "Error in reportfile=Error in report file!",  // 11
    "Write Error=Error writing %s!",  // 12
    "BandTitle=Title",  // 13
    "BandPageHeader=Page Header",  // 14
    "BandDetail=Detail",  // 15
    "BandPageFooter=Page Footer",  // 16
    "BandSummary=Summary",  // 17
    "BandGroupheader=Group Header",  // 18
    "BandGroupfooter=Group Footer",  // 19
    "BandSubdetail=Sub-Detail",  // 20
    "BandColumnHeader=Column Header",  // 21
    "BandOverlay=Overlay",  // 22
    "CalcSum=Sum",  // 23
    "CalcCount=Count",  // 24
    "CalcMaximum=Maximum",  // 25
    "CalcMinimum=Minimum",  // 26
    "CalcAverage=Average",  // 27
    "SysdataTime=Time",  // 28
    "SysdataDate=Date",  // 29
    "SysdataDateTime=Date/Time",  // 30
    "SysdataPagenumber=Page Number",  // 31
    "SysdataReportTitle=Report Title",  // 32
    "SysdataDetailcounter=Detail Count",  // 33
    "SysdataDetailnumber=Detail Number",  // 34
    "ShapeRectangle=Rectangle",  // 35
    "ShapeCircle=Circle",  // 36
    "ShapeVerticalLine=vertical line",  // 37
    "ShapeHorizontalLine=horizontal line",  // 38
    "ShapeTopBottomLines=top/bottom lines",  // 39
    "ShapeLeftRightLines=left/right lines",  // 40
    "BrushEmpty=empty",  // 41
    "BrushSolid=solid",  // 42
    "BrushCross=cross",  // 43
    "BrushDiagCross=diagonal crossed",  // 44
    "BrushDiagLinesBT=diagonal lines bottom to top",  // 45
    "BrushDiagLinesTB=diagonal lines top to bottom",  // 46
    "BrushHorLines=horizontal lines",  // 47
    "BrushVertLines=vertical lines",  // 48
    "PenMode1=default",  // 49
    "PenMode2=always black",  // 50
    "PenMode3=always white",  // 51
    "PenMode4=unchanged",  // 52
    "PenMode5=inverse screen color",  // 53
    "PenMode6=inverse pen color",  // 54
    "PenMode7=combination of pen color and inverse screen color",  // 55
    "PenMode8=common colors of pen and inverse screen color",  // 56
    "PenMode9=combination of screen color and inverse pen color",  // 57
    "PenMode10=common colors of screen and inverse pen color",  // 58
    "PenMode11=combination of pen and screen color",  // 59
    "PenMode12=inverse combination of pen and screen color",  // 60
    "PenMode13=common colors of pen and screen color",  // 61
    "PenMode14=inverse common colors of pen and screen color",  // 62
    "PenMode15=colors from either pen or screen color",  // 63
    "PenMode16=inverse colors from either pen or screen color",  // 64
    "PenStyleSolid=solid line",  // 65
    "PenStyleDashed=dashed line",  // 66
    "PenStyleDot=dot line",  // 67
    "PenStyleDashDot=\"dash-dot\" line",  // 68
    "PenStyleDashDotDot=\"dash-dot-dot\" line",  // 69
    "PenStyleHiddenMark=hidden marking line",  // 70
    "PenStyleInsideFrame=inside frame",  // 71
    "CalcFieldEditFormCaption=calculated field from %s",  // 72
    "PropertyNotSet=[not set]",  // 73
    "GraphicFrom=Graphic from %s",  // 74
    "RulerNone=none",  // 75
    "RulerCmHorizontal=cm horizontal",  // 76
    "RulerCmVertical=cm vertical",  // 77
    "RulerCMHorVert=cm horizontal/vertical",  // 78
    "RulerInchHorizontal=Inch horizontal",  // 79
    "RulerInchVertical=Inch vertical",  // 80
    "RulerInchHorVert=Inch horizontal/vertical",  // 81
    "No databases available=No tables available!",  // 82
    "Invalid componentname=Invalid component name!",  // 83
    "Save report=Save report %s?",  // 84
    "Report not saved=You have not saved the current report! Continue anyway?",  // 85
    "Database not found=(Table not found)",  // 86
    "DeleteDetailLinkQuestion=Really delete the selected detaillink definition?",  // 87
    "Database not set=(Table not set)",  // 88
    "DeleteGroupQuestion=Really delete the selected group definition?",  // 89
    "DefaultTableName=Table",  // 90
    "Databasename=Tablename",  // 91
    "InputName=Please type in a title (e.g. CustomerDatabase):",  // 92
    "Error opening database=Error opening table!",  // 93
    "ErrorDeleteMainDatabase=The main report table can not be deleted. Please select another main table for the report first.",  // 94
    "DeleteDatabaseConfirmation=If you delete this table, all report elements using it will become invalid. Continue?",  // 95
    "Error activating query=Error activating query!",  // 96
    "PRIMARY INDEX=PRIMARY INDEX",  // 97
    "None=(NONE)",  // 98
    "RenameError=Error: Can not rename to %s!",  // 99
    "No SQL parameters=The SQL Statement has no parameters!",  // 100
    "Invalid value for datatype=Value is invalid for selected datatype!",  // 101
    "Calcfield not found=Calculated field not found!",  // 102
    "Error creating calcfield=Calculated field %s could not be created!",  // 103
    "NoAlias=[NONE]",  // 104
    "Calculated field=Calculated field",  // 105
    "Datafield=Data field",  // 106
    "ImgAlign None=none",  // 107
    "ImgAlign Top=Top",  // 108
    "ImgAlign Bottom=Bottom",  // 109
    "ImgAlign Left=Left",  // 110
    "ImgAlign Right=Right",  // 111
    "Band=Band",  // 112
    "Childband=Childband",  // 113
    "Subdetailband=Subdetail Band",  // 114
    "Groupband=Group Band",  // 115
    "Label=Label",  // 116
    "Memo=Memo",  // 117
    "Image=Image",  // 118
    "Shape=Shape",  // 119
    "Sysdata=System field",  // 120
    "Datafield=Data field",  // 121
    "Image datafield=Image data field",  // 122
    "Expression=Expression",  // 123
    "Richtext=Richtext",  // 124
    "Richtext datafield=Richtext data field",  // 125
    "Chart=Chart",  // 126
    "PopupMenuProperties=Edit",  // 127
    "PopupMenuOptions=Options",  // 128
    "PopupMenuBringToFront=Bring to front",  // 129
    "PopupMenuSendToBack=Send to back",  // 130
    "PopupMenuGroup=Group elements",  // 131
    "PopupMenuUngroup=Ungroup element",  // 132
    "PopupMenuUngroupAll=Ungroup all elements",  // 133
    "PopupMenuEnabled=Enabled",  // 134
    "PopupMenuScripts=Scripts",  // 135
    "BandLoopband=Loop Band",  // 136
    "BandStringsband=Strings Band",  // 137
};

}  // namespace

const int DesignerRuntimeMessageCount = 137;
const int PrintFormRuntimeMessageCount = 132;

void FillDesignerRuntimeMessages(TStrings* Messages) {
  if (!Messages) return;
  Messages->Clear();
  for (const char* m : kMessages) Messages->Add(m);
  Messages->Add(" ");
}

void FillPrintFormRuntimeMessages(TStrings* Messages) {
  if (!Messages) return;
  Messages->Clear();
  for (int i = 0; i < PrintFormRuntimeMessageCount; ++i) Messages->Add(kMessages[i]);
}
