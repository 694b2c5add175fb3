#include "report/designer/elementdialogs.h"

#include <memory>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/graphics/graphics.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/designerfuncs.h"
#include "report/runtime/designreport.h"
#include "report/designer/qrepdesigner.h"

namespace {
struct GlyphFree {
  void operator()(TExtraControlEntry* e) const {
    delete e->Glyph;
    delete e;
  }
};
using EntryPtr = std::unique_ptr<TExtraControlEntry, GlyphFree>;

std::vector<EntryPtr>& registry() {
  static std::vector<EntryPtr> entries;
  return entries;
}
}  // namespace

void RegisterExtraControl(uint16_t Code, TClass ControlClass, TExtraControlEditProc Edit, TBitmap* Glyph,
                          const String& Hint) {
  UnregisterExtraControl(Code);
  registry().push_back(EntryPtr(new TExtraControlEntry{Code, ControlClass, std::move(Edit), Glyph, Hint}));
}

void UnregisterExtraControl(uint16_t Code) {
  auto& r = registry();
  std::erase_if(r, [Code](const EntryPtr& e) { return e->Code == Code; });
}

int ExtraControlCount() { return int(registry().size()); }

const TExtraControlEntry* ExtraControl(int Index) {
  return Index >= 0 && Index < ExtraControlCount() ? registry()[size_t(Index)].get() : nullptr;
}

const TExtraControlEntry* FindExtraControlByCode(uint16_t Code) {
  for (const EntryPtr& e : registry())
    if (e->Code == Code) return e.get();
  return nullptr;
}

const TExtraControlEntry* FindExtraControlByClass(TClass ControlClass) {
  if (!ControlClass) return nullptr;
  for (const EntryPtr& e : registry())
    if (e->ControlClass == ControlClass) return e.get();
  return nullptr;
}

TControl* CreateExtraControl(uint16_t Code, TComponent* Owner) {
  const TExtraControlEntry* e = FindExtraControlByCode(Code);
  if (!e || !e->ControlClass) return nullptr;
  TObject* made = CreateInstance(e->ControlClass, Owner);
  if (auto* c = DynamicAs<TControl>(made)) return c;
  delete made;
  return nullptr;
}

bool IsExtraControl(TControl* Control) { return Control && FindExtraControlByClass(Control->ClassType()); }

bool EditExtraControl(TQRepDesigner* Designer, TControl* Control) {
  const TExtraControlEntry* e = Control ? FindExtraControlByClass(Control->ClassType()) : nullptr;
  if (!e || !e->Edit) return false;
  bool result = false;
  e->Edit(Designer, Control, result);
  return result;
}

TDesignerDialogs& DesignerDialogs() {
  static TDesignerDialogs dialogs = [] {
    TDesignerDialogs d;
    auto missing = [](TQRepDesigner*, TComponent*, TControl*) -> bool { RaiseDesignerNotAvailable(); };
    d.ReportOptions = [](TQRepDesigner*, TControl*) -> bool { RaiseDesignerNotAvailable(); };
    for (auto* f : {&d.DBText, &d.Shape, &d.Expression, &d.ChildBand, &d.Group, &d.Subdetail, &d.Richtext,
                    &d.DBRichtext, &d.SysData, &d.Image, &d.DBImage, &d.Label, &d.Memo})
      *f = missing;
    d.Band = [](TQRepDesigner*, TComponent*, TControl*&) -> bool { RaiseDesignerNotAvailable(); };
    d.ReportDatasets = [](TQRepDesigner*, TDesignQuillReport*) -> bool { RaiseDesignerNotAvailable(); };
    d.ElementOptions = [](TQRepDesigner*, TControl*) -> bool { RaiseDesignerNotAvailable(); };
    d.Frame = [](TQRepDesigner*) { RaiseDesignerNotAvailable(); };
    d.ReportExpert = [](TQRepDesigner*) -> bool { RaiseDesignerNotAvailable(); };
    return d;
  }();
  return dialogs;
}

bool EditReportDatasets(TQRepDesigner* Designer, TDesignQuillReport* Report) {
  return DesignerDialogs().ReportDatasets(Designer, Report);
}

bool EditElementOptions(TQRepDesigner* Designer, TControl* Element) {
  return DesignerDialogs().ElementOptions(Designer, Element);
}

void EditFrame(TQRepDesigner* Designer) { DesignerDialogs().Frame(Designer); }

void RunReportExpert(TQRepDesigner* Designer) { DesignerDialogs().ReportExpert(Designer); }

void EditElementProperties(TQRepDesigner* Designer, TControl*& Element, bool& EditResult) {
  if (!Element) return;
  if (IsExtraControl(Element)) {
    EditResult = EditExtraControl(Designer, Element);
    return;
  }
  TDesignerDialogs& d = DesignerDialogs();
  TComponent* owner = Designer ? Designer->Owner() : nullptr;
  if (Element->Is<TDesignQuillReport>()) {
    EditResult = d.ReportOptions(Designer, Element);
    return;
  }
  const std::pair<TClass, TDesignerDialogs::Edit*> order[] = {
      {TQRDesignDBText::StaticClass(), &d.DBText},         {TQRDesignShape::StaticClass(), &d.Shape},
      {TQRDesignExpr::StaticClass(), &d.Expression},       {TQRDesignChildBand::StaticClass(), &d.ChildBand},
      {TQRDesignGroup::StaticClass(), &d.Group},           {TQRDesignSubdetail::StaticClass(), &d.Subdetail},
      {TQRDesignRichtext::StaticClass(), &d.Richtext},     {TQRDesignDBRichtext::StaticClass(), &d.DBRichtext},
      {TQRDesignSysdata::StaticClass(), &d.SysData},       {TQRDesignImage::StaticClass(), &d.Image},
      {TQRDesignDBImage::StaticClass(), &d.DBImage},       {TQRDesignLabel::StaticClass(), &d.Label},
      {TQRDesignMemo::StaticClass(), &d.Memo}};
  for (auto [cls, edit] : order)
    if (Element->InheritsFrom(cls)) {
      EditResult = (*edit)(Designer, owner, Element);
      return;
    }
  if (Element->Is<TQRCustomBand>()) EditResult = d.Band(Designer, owner, Element);
}
