#include "report/designer/editorcontrols.h"

#include "platform/core/sysutils.h"
#include "platform/data/datasource.h"
#include "platform/forms/stdctrls.h"
#include "report/designer/bandreplace.h"
#include "report/designer/commandbindings.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/designer/qrdprocs.h"
#include "report/designer/qrepdesigner.h"

const char* const BandKindListKeys[10] = {"BandColumnheader", "BandDetail",     "BandGroupfooter", "BandGroupheader",
                                          "BandPageheader",   "BandPagefooter", "BandSummary",     "BandTitle",
                                          "BandLoopband",     "BandStringsband"};
const char* const ShapeKindListKeys[6] = {"ShapeCircle",         "ShapeHorizontalLine", "ShapeRectangle",
                                          "ShapeLeftRightLines", "ShapeTopBottomLines", "ShapeVerticalLine"};
const char* const SysdataKindListKeys[7] = {"SysdataDate",         "SysdataTime",       "SysdataDateTime",
                                            "SysdataDetailcounter", "SysdataDetailnumber", "SysdataPagenumber",
                                            "SysdataReporttitle"};

namespace {

// Band types in list order (items 0 to 7).
const TQRBandType listBandTypes[8] = {rbColumnHeader, rbDetail,     rbGroupFooter, rbGroupHeader,
                                      rbPageHeader,   rbPageFooter, rbSummary,     rbTitle};
const TQRShapeType listShapes[6] = {qrsCircle, qrsHorLine, qrsRectangle, qrsRightAndLeft, qrsTopAndBottom, qrsVertLine};
const TQRSysDataType listSysdata[7] = {qrsDate,        qrsTime,      qrsDateTime,   qrsDetailCount,
                                       qrsDetailNo,    qrsPageNumber, qrsReportTitle};

// Keys by ordinal, for the type label and the descriptions.
const char* const bandTypeKeys[11] = {"BandTitle",       "BandPageheader",  "BandDetail",       "BandPagefooter",
                                      "BandSummary",     "BandGroupheader", "BandGroupfooter",  "BandSubDetail",
                                      "BandColumnheader", "BandOverlay",    "BandChildband"};
const char* const sysdataKeys[7] = {"SysdataTime",        "SysdataDate",         "SysdataDateTime",
                                    "SysdataPagenumber",  "SysdataReporttitle",  "SysdataDetailcounter",
                                    "SysdataDetailnumber"};
const char* const shapeKeys[6] = {"ShapeRectangle",      "ShapeCircle",         "ShapeVerticalLine",
                                  "ShapeHorizontalLine", "ShapeTopBottomLines", "ShapeLeftRightLines"};
const char* const calcKeys[5] = {"CalcSum", "CalcCount", "CalcMaximum", "CalcMinimum", "CalcAverage"};

String text(TQRepDesigner* d, const String& key) {
  String t;
  if (d) FindRuntimeMessage(d->RuntimeMessages(), key, t);
  return t;
}

void setCaption(TControl* c, const String& s) {
  if (c && HasProperty(c, "Caption")) SetStringProperty(c, "Caption", s);
}

bool isLoop(TControl* e) { return e->Is<TQRLoopBand>(); }
bool isStrings(TControl* e) { return e->Is<TQRStringsBand>(); }

TDataSet* elementDataSet(TControl* e) {
  if (auto* t = DynamicAs<TQRDBText>(e)) return t->DataSet();
  if (auto* i = DynamicAs<TQRDBImage>(e)) return i->DataSet();
  if (auto* r = DynamicAs<TQRDBRichText>(e)) return r->DataSet();
  return nullptr;
}

String elementDataField(TControl* e) {
  String f;
  if (HasProperty(e, "Datafield")) GetStringProperty(e, "Datafield", f);
  return f;
}

// The band-kind key of a band: loop and strings bands by class, a child band falls back to the
// child-band element name the stored messages carry.
String bandKindText(TQRepDesigner* d, TControl* band) {
  if (isLoop(band)) return text(d, "BandLoopband");
  if (isStrings(band)) return text(d, "BandStringsband");
  auto* b = DynamicAs<TQRCustomBand>(band);
  if (!b) return "";
  const int t = int(b->BandType());
  if (t < 0 || t > 10) return "";
  String s = text(d, bandTypeKeys[t]);
  if (s.empty() && b->BandType() == rbChild) {
    s = text(d, "Childband");
    if (s.empty()) s = "Childband";
  }
  return s;
}

void fillList(TQRepDesigner* d, TCustomComboBox* combo, const char* const* keys, int count, int selected) {
  for (int i = 0; i < count; ++i) combo->Items()->Add(text(d, keys[i]));
  combo->SetItemIndex(selected);
}

}  // namespace

String FieldDisplayLabel(TDataSet* DataSet, const String& FieldName) {
  TField* f = DataSet ? DataSet->FindField(FieldName) : nullptr;
  return f ? f->DisplayLabel() : FieldName;
}

void UpdateEditorControls(TControl* Edit, TCustomComboBox* Combo, TControl* TypeLabel, TQRepDesigner* Designer) {
  if (!Edit || !Combo || !TypeLabel || !Designer) return;
  // Filling the list must not write back into the element.
  TNotifyEvent keptChange = Combo->OnChange;
  Combo->OnChange = nullptr;
  auto restore = [&] { Combo->OnChange = keptChange; };
  if (Designer->GetSelectionCount() != 1) {
    Edit->SetVisible(false);
    Combo->SetVisible(false);
    setCaption(TypeLabel, Designer->GetSelectionCount() == 0 ? text(Designer, "Report") : String());
    if (Designer->GetSelectionCount() == 0 && TypeLabel->Caption().empty()) setCaption(TypeLabel, "Report");
    restore();
    return;
  }
  TControl* e = Designer->GetSelected(0);
  if (HasProperty(e, "Alignment")) {
    const int a = GetOrdProperty(e, "Alignment");
    TQRSpeedButtons* b = Designer->SpeedButtons();
    const TQRSpeedButtons::Binding which = a == taCenter         ? TQRSpeedButtons::TextCenter
                                           : a == taRightJustify ? TQRSpeedButtons::TextRightAlign
                                                                 : TQRSpeedButtons::TextLeftAlign;
    SetDownOrChecked(b->Get(which), true);
  }
  const bool locked = Designer->GetAddonBool(e, "BlockChange") || Designer->GetAddonBool(e, "BlockEdit");
  Edit->SetEnabled(!locked);
  Combo->SetEnabled(!locked);

  auto showEdit = [&](const char* key, const String& value) {
    setCaption(TypeLabel, text(Designer, key));
    Combo->SetVisible(false);
    Edit->SetVisible(true);
    // The edit's change handler would write the same text back as a change of the report.
    if (auto* edit = DynamicAs<TCustomEdit>(Edit)) {
      TNotifyEvent kept = edit->OnChange;
      edit->OnChange = nullptr;
      edit->SetText(value);
      edit->OnChange = kept;
    } else {
      Edit->SetText(value);
    }
  };
  if (auto* l = DynamicAs<TQRDesignLabel>(e)) {
    showEdit("Label", l->CaptionRef());
    restore();
    return;
  }
  if (auto* x = DynamicAs<TQRDesignExpr>(e)) {
    showEdit("Expression", x->Expression());
    restore();
    return;
  }
  Combo->Items()->Clear();
  Combo->SetVisible(true);
  Combo->SetSorted(false);
  Edit->SetVisible(false);
  String label;
  bool keepList = true;
  auto fields = [&] {
    Combo->SetSorted(true);
    TDataSet* ds = elementDataSet(e);
    if (ds) FillFieldCombo(Designer, Combo, ds, elementDataField(e));
    if (Combo->ItemIndex() < 0 && Combo->Items()->Count() > 0) Combo->SetItemIndex(0);
    Combo->SetEnabled(!locked);
  };
  if (e->Is<TQRChildBand>()) {
    label = text(Designer, "Childband");
    keepList = false;
  } else if (e->Is<TQRSubDetail>()) {
    label = text(Designer, "Subdetailband");
    keepList = false;
  } else if (e->Is<TQRGroup>()) {
    label = text(Designer, "Groupband");
    keepList = false;
  } else if (e->Is<TQRDesignBand>() || e->Is<TQRDesignLoopband>() || e->Is<TQRDesignStringsband>()) {
    label = text(Designer, "Band");
    int selected = -1;
    if (isLoop(e)) selected = 8;
    else if (isStrings(e)) selected = 9;
    else if (auto* b = DynamicAs<TQRCustomBand>(e))
      for (int i = 0; i < 8; ++i)
        if (listBandTypes[i] == b->BandType()) selected = i;
    fillList(Designer, Combo, BandKindListKeys, 10, selected);
  } else if (e->Is<TQRDesignDBText>()) {
    label = text(Designer, "Datafield");
    fields();
  } else if (e->Is<TQRDesignMemo>()) {
    label = text(Designer, "Memo");
    keepList = false;
  } else if (e->Is<TQRDesignDBImage>()) {
    label = text(Designer, "Image datafield");
    fields();
  } else if (e->Is<TQRDesignImage>()) {
    label = text(Designer, "Image");
    keepList = false;
  } else if (auto* s = DynamicAs<TQRDesignShape>(e)) {
    label = text(Designer, "Shape");
    int selected = -1;
    for (int i = 0; i < 6; ++i)
      if (listShapes[i] == s->Shape()) selected = i;
    fillList(Designer, Combo, ShapeKindListKeys, 6, selected);
  } else if (auto* y = DynamicAs<TQRDesignSysdata>(e)) {
    // The stored messages name the system field's kind "Sysdata".
    label = text(Designer, "Sysdata");
    int selected = -1;
    for (int i = 0; i < 7; ++i)
      if (listSysdata[i] == y->Data()) selected = i;
    fillList(Designer, Combo, SysdataKindListKeys, 7, selected);
  } else if (e->Is<TQRDesignRichtext>()) {
    label = text(Designer, "Richtext");
    keepList = false;
  } else if (e->Is<TQRDesignDBRichtext>()) {
    label = text(Designer, "Richtext datafield");
    fields();
  } else {
    keepList = false;
  }
  setCaption(TypeLabel, label);
  if (!keepList) Combo->SetVisible(false);
  restore();
}

void ApplyEditorControls(TQRepDesigner* Designer, TCustomComboBox* Combo) {
  if (!Designer || !Combo) return;
  TControl* e = Designer->FirstSelected();
  if (!e) return;
  const int index = Combo->ItemIndex();
  const String choice = Combo->GetText();
  auto fieldFor = [&](TDataSet* ds) -> TField* {
    if (!ds) return nullptr;
    for (int i = 0; i < ds->Fields().Count(); ++i)
      if (ds->Fields()[i]->DisplayLabel() == choice) return ds->Fields()[i];
    return nullptr;
  };
  // A choice that applies is one step and marks the report modified, also the band's own kind.
  Designer->Edit([&] {
    if (auto* t = DynamicAs<TQRDesignDBText>(e)) {
      TField* f = fieldFor(t->DataSet());
      if (!f) return false;
      t->SetDataField(f->FieldName());
      SetStringProperty(t, "Caption", f->DisplayLabel());
    } else if (auto* i = DynamicAs<TQRDesignDBImage>(e)) {
      TField* f = fieldFor(i->DataSet());
      if (!f) return false;
      i->SetDataField(f->FieldName());
    } else if (auto* r = DynamicAs<TQRDesignDBRichtext>(e)) {
      TField* f = fieldFor(r->DataSet());
      if (!f) return false;
      r->SetDataField(f->FieldName());
    } else if (e->Is<TQRDesignBand>() || e->Is<TQRDesignLoopband>() || e->Is<TQRDesignStringsband>()) {
      if (index < 0 || index > 9) return false;
      TClass wanted = index == 8   ? TQRDesignLoopband::StaticClass()
                      : index == 9 ? TQRDesignStringsband::StaticClass()
                                   : TQRDesignBand::StaticClass();
      auto* band = DynamicAs<TQRCustomBand>(e);
      if (e->ClassType() == wanted && (index >= 8 || band->BandType() == listBandTypes[index])) return true;
      if (e->ClassType() != wanted) {
        TComponent* owner = band->Owner();
        TQRCustomBand* replacement = index == 8   ? static_cast<TQRCustomBand*>(new TQRDesignLoopband(owner))
                                     : index == 9 ? static_cast<TQRCustomBand*>(new TQRDesignStringsband(owner))
                                                  : static_cast<TQRCustomBand*>(new TQRDesignBand(owner));
        // The new band takes the old one's place; the selection holds it afterwards.
        ReplaceBand(Designer, band, replacement);
      }
      if (index < 8 && band) band->SetBandType(listBandTypes[index]);
      // The list shows the new band, whose type was set after it was selected.
      UpdateEditorControls(Designer->EditorEditControl(), Designer->EditorCombobox(), Designer->EditorTypeLabel(),
                           Designer);
    } else if (auto* s = DynamicAs<TQRDesignShape>(e)) {
      if (index < 0 || index > 5) return false;
      s->SetShape(listShapes[index]);
    } else if (auto* y = DynamicAs<TQRDesignSysdata>(e)) {
      if (index < 0 || index > 6) return false;
      y->SetData(listSysdata[index]);
    } else {
      return false;
    }
    return true;
  });
}

void DescribeElement(TQRepDesigner* Designer, TComponent* Element, String& Info) {
  Info.clear();
  auto* e = DynamicAs<TControl>(Element);
  if (!e) return;
  const String name = e->Name();
  auto source = [](TDataSet* ds, const String& field) {
    return "Field:" + FieldDisplayLabel(ds, field) + ", Database:" + ds->Name();
  };
  if (e->Is<TQRMemo>()) {
    Info = "Memo " + name;
  } else if (auto* di = DynamicAs<TQRDesignDBImage>(e)) {
    Info = "Database image " + name;
    if (di->DataSet()) Info += " (" + source(di->DataSet(), di->DataField()) + ")";
  } else if (auto* im = DynamicAs<TQRDesignImage>(e)) {
    Info = "Image " + name + " (Filename:" + im->Filename + ")";
  } else if (auto* sh = DynamicAs<TQRShape>(e)) {
    const int k = int(sh->Shape());
    Info = "Shape " + name + " (" + (k >= 0 && k < 6 ? text(Designer, shapeKeys[k]) : String()) + ")";
  } else if (auto* sy = DynamicAs<TQRSysData>(e)) {
    const int k = int(sy->Data());
    Info = "Systemdata " + name + " (Data:" + (k >= 0 && k < 7 ? text(Designer, sysdataKeys[k]) : String()) + ")";
  } else if (auto* calc = DynamicAs<TQRDBCalc>(e)) {
    const int k = int(calc->Operation());
    Info = "Calculated field " + name + " (Operation:" + (k >= 0 && k < 5 ? text(Designer, calcKeys[k]) : String());
    TDataSet* ds = calc->DataSource() ? calc->DataSource()->DataSet() : nullptr;
    if (ds) Info += ", " + source(ds, calc->DataField());
    Info += ")";
  } else if (e->Is<TQRCustomBand>()) {
    Info = "Band " + name + " (Bandtype:" + bandKindText(Designer, e) + ")";
    return;
  } else if (auto* dt = DynamicAs<TQRDBText>(e)) {
    Info = "Datafield " + name;
    if (dt->DataSet()) Info += " (" + source(dt->DataSet(), dt->DataField()) + ")";
  } else if (auto* x = DynamicAs<TQRExpr>(e)) {
    Info = "Expression " + name + " : " + x->Expression();
  } else if (e->Is<TQRLabel>()) {
    Info = "Label " + name;
  } else {
    return;
  }
  Info += "  [Position: " + IntToStr(e->Left()) + "/" + IntToStr(e->Top()) + "]";
}
