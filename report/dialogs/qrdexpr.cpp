#include "report/dialogs/qrdexpr.h"

#include "platform/core/threads.h"
#include "platform/data/datasource.h"
#include "platform/forms/forms.h"
#include "report/runtime/designreport.h"
#include "report/runtime/properties.h"
#include "report/runtime/runtimeloader.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrprintable.h"

const char* const QRDVendor = "QRD";

QM_DEFINE_CLASS(TQRDExtraFunction) {}

bool TQRDExtraFunction::ArgsAre(std::string_view kinds) const {
  if (ArgList.size() != kinds.size()) return false;
  for (size_t i = 0; i < kinds.size(); ++i) {
    TQREvResultType k = ArgList[i].Kind;
    bool ok = false;
    switch (kinds[i]) {
      case 'S': ok = k == resString; break;
      case 'N': ok = k == resInt; break;
      case 'F': ok = k == resDouble; break;
      case 'B': ok = k == resBool; break;
      case 'R': ok = k == resInt || k == resDouble; break;
      case 'A': ok = k == resInt || k == resString; break;
    }
    if (!ok) return false;
  }
  return true;
}

void TQRDExtraFunction::OnUiThread(const std::function<void()>& work) { TThread::Synchronize(nullptr, work); }

double TQRDExtraFunction::Number(int i) const {
  const TQREvResult& r = Arg(i);
  return r.Kind == resInt ? double(r.IntResult) : r.DblResult;
}

// ---------------------------------------------------------------- catalogue

namespace {

template <class T> TClass cls() { return T::StaticClass(); }

}  // namespace

const std::vector<TQRDFunctionEntry>& DesignerFunctionCatalogue() {
  static const std::vector<TQRDFunctionEntry> catalogue = {
      {"NEWPAGE", cls<TQREvNewPageFunction>, "NEWPAGE|Ends the current page and starts a new one", "7"},
      {"VERTPRINTPOS", cls<TQREvVertPrintPosFunction>, "VERPRINTPOS|Returns current vertical printing position",
       "7"},
      {"PAGENUMBER", cls<TQREvPageNumberFunction>, "PAGENUMBER|Returns the current page number", "7"},
      {"PAGECOUNT", cls<TQREvPageCountFunction>, "PAGECOUNT|Returns the total number of pages", "7"},
      {"COUNTER", cls<TQREvCounterFunction>, "COUNTER|Counter; will be incremented on each print", "7"},
      {"RESETEXPR", cls<TQREvResetExprFunction>, "RESETEXPR(<exprname>)|Resets the totals of an expression element",
       "7S"},
      {"GROUPPRINTED", cls<TQREvBandPrintedFunction>,
       "GROUPPRINTED(<groupname>)|Returns True when the group band printed last time", "7S"},
      {"CURRENCY", cls<TQREvCurrencyFunction>, "CURRENCY|Returns Windows' default currency ", "7"},
      {"QUERYPARAM", cls<TQREvQueryParamFunction>,
       "QUERYPARAM(<Q>,<P>)|Gets parameter value from a query\rExample: QueryParam('CustQuery','MaxAmount')", "4SS"},
      {"STRTOINT", cls<TQREvStrToIntFunction>, "STRTOINT(<S>)|Converts a string to an integer", "7S"},
      {"STRTONUM", cls<TQREvStrToNumFunction>, "STRTONUM(<S>)|Converts a string to a number", "7S"},
      {"GETCAPTION", cls<TQREvGetCaptionFunction>, "GETCAPTION(<Element>)|Returns the caption of a report element",
       "7S"},
      {"RECORDCOUNT", cls<TQREvRecordCountFunction>, "RECORDCOUNT(<DS>)|Returns the number of records of a dataset",
       "4S"},
      {"READINI", cls<TQREvReadINIFunction>, "READINI(S1,S2,S3)|Reads entry S3 in section S2 of the INI file S1",
       "7SSS"},
      {"READREGISTRY", cls<TQREvReadRegistryFunction>,
       "READREGISTRY(S1,S2,S3)|Reads entry S3 in section S2 from registry key S1\r"
       "Example: ReadRegistry('HKEY_USERS','Software\\Microsoft','Test')",
       "7SSS"},
      {"DATEDIFF", cls<TQREvDateDiffFunction>, "DATEDIFF(<D1>,<D2>)|Returns the number of days from D1 to D2",
       "7SS"},
      {"PRINTDATE", cls<TQREvPrintDateFunction>, "PRINTDATE|Returns the print date", "1"},
      {"REFORMATDATE", cls<TQREvReformatDateFunction>, "REFORMATDATE(<D>,<F>)|Writes the date D in the format F",
       "7SS"},
      {"CALCDATE", cls<TQREvCalcDateFunction>,
       "CALCDATE( DT, D, M, Y )|Adds D days, M months and Y years to a given date DT", "1SNNN"},
      {"EXTRACTDAY", cls<TQREvExtractDayFunction>, "EXTRACTDAY(<DATE>)|Returns the day of the month of a date", "1S"},
      {"EXTRACTMONTH", cls<TQREvExtractMonthFunction>, "EXTRACTMONTH(<DATE>)|Returns the month of a date", "1S"},
      {"EXTRACTYEAR", cls<TQREvExtractYearFunction>, "EXTRACTYEAR(<DATE>)|Returns the year of a date", "1S"},
      {"DAYOFWEEK", cls<TQREvDayOfWeekFunction>, "DAYOFWEEK(<DATE>)|Returns the day of the week (1=Sunday,2=...).",
       "1S"},
      {"WEEKOFYEAR", cls<TQREvWeekOfYearFunction>, "WEEKOFYEAR(<DATE>)|Returns the week number of a date", "1S"},
      {"DAYSTRING", cls<TQREvDayStringFunction>,
       "DAYSTRING(<D>)|Returns the day name for the given day (1=Sunday,2=...).", "1N"},
      {"MONTHSTRING", cls<TQREvMonthStringFunction>,
       "MONTHSTRING(<M>)|Returns the month name for the given month (1=January,2=...).", "1N"},
      {"CALCTIME", cls<TQREvCalcTimeFunction>,
       "CALCTIME( T, H, M, S )|Adds H hours, M minutes and S seconds to a given time T", "1SNNN"},
      {"TRIM", cls<TQREvTrimFunction>, "TRIM(<S>)|Removes leading and trailing blanks", "7S"},
      {"STRLEN", cls<TQREvStrLenFunction>, "STRLEN(<S>)|Returns the length of a string", "7S"},
      {"STRETCHSTR", cls<TQREvStretchStrFunction>,
       "STRETCHSTR(<S>,<L>)|Puts L blanks between the characters of S", "7SN"},
      {"CHR", cls<TQREvChrFunction>, "CHR(<I>)|Returns the character with the code I", "7N"},
      {"VAR", cls<TQREvVarFunction>, "VAR(<I>)|Application-calculated variable", "7N"},
      {"ISNULL", cls<TQREvIsNullFunction>, "ISNULL(TABLE,FIELD)|Returns True when the field holds no value", "4SS"},
      {"ISEMPTY", cls<TQREvIsEmptyFunction>, "ISEMPTY(TABLE,FIELD)|Returns True when the field is empty", "4SS"},
      {"ABS", cls<TQREvAbsFunction>, "ABS(<I>)|Returns the absolute value of a number", "2N"},
      {"FIELDLEN", cls<TQREvFieldLenFunction>, "FIELDLEN(TABLE,FIELD)|Returns the size of a field", "4SS"},
      {"MEMOLINE", cls<TQREvMemoLineFunction>,
       "MEMOLINE(TABLE,FIELD,LINENO)|Returns a single line (1..n) from a memo field.\r"
       "Example: MEMOLINE('CustTable','Info',1)",
       "4SSN"},
      {"EOF", cls<TQREvEOFFunction>, "EOF(TABLE)|Returns True at the end of a table", "4S"},
      {"PADLEFT", cls<TQREvPadLeftFunction>, "PADLEFT(<S>,<Len>)|Puts blanks in front of S up to the length Len",
       "7SN"},
      {"PADRIGHT", cls<TQREvPadRightFunction>, "PADRIGHT(<S>,<Len>)|Appends blanks to S up to the length Len",
       "7SN"},
      {"PADLEFTZERO", cls<TQREvPadLeftZeroFunction>,
       "PADLEFTZERO(<S>,<Len>)|Puts zeros in front of S up to the length Len", "7SN"},
      {"INSERTSTR", cls<TQREvInsertStrFunction>,
       "INSERTSTR(<Source>,<Insert>)|Insert string into Source at position %s", "7SS"},
      {"ELEMENTEXISTS", cls<TQREvElementExists>,
       "ELEMENTEXISTS(<Element>)|Returns True when the report has an element of that name", "7S"},
      {"PROPEXISTS", cls<TQREvPropertyExists>,
       "PROPEXISTS(<Element>,<Property>)|Returns True when the report element has that property", "7SS"},
      {"SETCOLOR", cls<TQREvSetColor>, "SETCOLOR(<Element>,<Color>)|Sets the color of a report element", "7SN"},
      {"PAGEPRINTS", cls<TQREvPagePrints>,
       "PAGEPRINTS(<Bandname>)|Returns how often a child band printed on the current page", "7S"},
      {"SETBOOLPROP", cls<TQREvSetBooleanProperty>,
       "SETBOOLPROP(<Element>,<Property>,<Value>)|Sets a boolean property of a report element", "7SSB"},
      {"SETINTPROP", cls<TQREvSetIntegerProperty>,
       "SETINTPROP(<Element>,<Property>,<Value>)|Sets an integer property of a report element", "7SSN"},
      {"SETFLOATPROP", cls<TQREvSetFloatProperty>,
       "SETFLOATPROP(<Element>,<Property>,<Value>)|Sets a float property of a report element", "7SSN"},
      {"SETSTRPROP", cls<TQREvSetStringProperty>,
       "SETSTRPROP(<Element>,<Property>,<Value>)|Sets a string property of a report element", "7SSS"},
      {"GETBOOLPROP", cls<TQREvGetBooleanProperty>,
       "GETBOOLPROP(<Element>,<Property>)|Returns a boolean property of a report element", "7SS"},
      {"GETINTPROP", cls<TQREvGetIntegerProperty>,
       "GETINTPROP(<Element>,<Property>)|Returns an integer property of a report element", "7SS"},
      {"GETFLOATPROP", cls<TQREvGetFloatProperty>,
       "GETFLOATPROP(<Element>,<Property>)|Returns a float property of a report element", "7SS"},
      {"GETSTRPROP", cls<TQREvGetStringProperty>,
       "GETSTRPROP(<Element>,<Property>)|Returns a string property of a report element", "7SS"},
      {"OKBOX", cls<TQREvOKBox>, "OKBOX(<Text>)|Shows a message with an OK button", "7S"},
      {"OKCANCELBOX", cls<TQREvOKCancelBox>,
       "OKCANCELBOX(<Text>)|Shows a message with OK and Cancel; True for OK", "7S"},
      {"YESNOBOX", cls<TQREvYesNoBox>, "YESNOBOX(<Text>)|Shows a question with Yes and No; True for Yes", "7S"},
      {"SETFONTCOLOR", cls<TQREvSetFontColor>,
       "SETFONTCOLOR(<Element>,<Color>)|Sets the font color of a report element", "7SN"},
      {"SETFONTSIZE", cls<TQREvSetFontSize>, "SETFONTSIZE(<Element>,<Size>)|Sets the font size of a report element",
       "7SN"},
      {"SETFONT", cls<TQREvSetFontName>, "SETFONT(<Element>,<Fontname>)|Sets the font of a report element", "7SS"},
      {"SETFONTSTYLE", cls<TQREvSetFontStyle>,
       "SETFONTSTYLE(<Element>,<Bold>,<Italic>,<Underl>,<Strikeout>)|Sets an report element's font style according "
       "to boolean parameters <Bold> etc.",
       "7SBBBB"},
      {"BLACK", cls<TQREvBlack>, "BLACK|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"MAROON", cls<TQREvMaroon>, "MAROON|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"GREEN", cls<TQREvGreen>, "GREEN|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"OLIVE", cls<TQREvOlive>, "OLIVE|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"NAVY", cls<TQREvNavy>, "NAVY|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"PURPLE", cls<TQREvPurple>, "PURPLE|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"TEAL", cls<TQREvTeal>, "TEAL|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"GRAY", cls<TQREvGray>, "GRAY|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"SILVER", cls<TQREvSilver>, "SILVER|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"RED", cls<TQREvRed>, "RED|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"LIME", cls<TQREvLime>, "LIME|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"BLUE", cls<TQREvBlue>, "BLUE|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"FUCHSIA", cls<TQREvFuchsia>, "FUCHSIA|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"AQUA", cls<TQREvAqua>, "AQUA|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"WHITE", cls<TQREvWhite>, "WHITE|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"YELLOW", cls<TQREvYellow>, "YELLOW|Color constant for SETCOLOR and SETFONTCOLOR", "8"},
      {"RGBCOLOR", cls<TQREvRGBColor>,
       "RGBCOLOR(<RED>,<GREEN>,<BLUE>)|Converts RGB color values to a color for SETCOLOR and SETFONTCOLOR. Valid "
       "range for each color is 0..255.",
       "7NNN"},
      {"PIXELS", cls<TQREvPixelsFunction>,
       "PIXELS|Converts a given value in the current unit to its equivalent number of pixels", "7N"},
  };
  return catalogue;
}

void RegisterDesignerFunctions() {
  for (const TQRDFunctionEntry& e : DesignerFunctionCatalogue())
    RegisterDesignerFunction(e.FunctionClass(), e.Name, e.Description, QRDVendor, e.Arguments);
}

void UnregisterDesignerFunctions() {
  for (const TQRDFunctionEntry& e : DesignerFunctionCatalogue()) UnregisterDesignerFunction(e.Name);
}

// ---------------------------------------------------------------- lookups

namespace {

bool ownsDesignReport(TComponent* owner) {
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (owner->Components(i)->Is<TDesignQuillReport>()) return true;
  return false;
}

TComponent* reportElementOf(TComponent* owner, const String& name) {
  if (!owner || !ownsDesignReport(owner)) return nullptr;
  TComponent* c = owner->FindComponent(name);
  if (!c) return nullptr;
  if (c->Is<TQRPrintable>() || c->Is<TQRBasePanel>() || c->Is<TDesignQuillReport>() || c->Is<TDataSet>() ||
      c->Is<TDataSource>())
    return c;
  return nullptr;
}

}  // namespace

TComponent* FindReportElement(const String& Name, bool FormsOnly) {
  if (!Screen) return nullptr;
  for (int i = Screen->FormCount() - 1; i >= 0; --i)
    if (TComponent* c = reportElementOf(Screen->Forms(i), Name)) return c;
  if (FormsOnly) return nullptr;
  for (int i = Screen->DataModuleCount() - 1; i >= 0; --i)
    if (TComponent* c = reportElementOf(Screen->DataModules(i), Name)) return c;
  return nullptr;
}

bool ElementFlagSet(TComponent* Element, const String& FlagName) {
  auto* r = DynamicAs<TDesignQuillReport>(FindRunningComponent("QuillReport", TDesignQuillReport::StaticClass(), ""));
  TRuntimeComponentLoader* loader = r ? r->Loader() : nullptr;
  return loader && loader->GetAddonBool(Element, FlagName);
}

TFont* GetElementFont(const String& Name) {
  TComponent* c = FindReportElement(Name, true);
  if (!c || !c->Is<TQRPrintable>()) return nullptr;
  return DynamicAs<TFont>(GetObjectProperty(c, "Font"));
}
