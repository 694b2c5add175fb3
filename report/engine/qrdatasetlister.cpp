#include "report/engine/qrdatasetlister.h"

#include "platform/data/dbtables.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrshapes.h"
#include "report/engine/quillrep.h"

namespace {

// The engine does not link the windowed controls; their class is known by name.
bool IsWindowedControl(const TComponent* c) {
  for (TClass k = c->ClassType(); k; k = k->Parent)
    if (k->ClassName == "TWinControl") return true;
  return false;
}

void AddOwned(TStringList* list, TComponent* owner, bool recurse) {
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* c = owner->Components(i);
    if (auto* ds = DynamicAs<TDataSet>(c)) list->AddObject(ds->Name(), ds);
    else if (recurse && IsWindowedControl(c)) AddOwned(list, c, true);
  }
}

// The engine's classes known by name to component streams, and no others: report files name
// the designer's classes, which register themselves.
TClassRegistration registration{TQuillRep::StaticClass(), TQRBand::StaticClass(),     TQRGroup::StaticClass(),
                                TQRSubDetail::StaticClass(), TQRExpr::StaticClass(),  TQRShape::StaticClass(),
                                TTable::StaticClass(),    TQuery::StaticClass(),      TQRChildBand::StaticClass()};

}  // namespace

TStringList* ListDataSets(TComponent* owner, bool includeDataModules) {
  auto* list = new TStringList;
  if (owner) AddOwned(list, owner, true);
  if (includeDataModules) {
    for (TComponent* root : GlobalRoots())
      if (root->Is<TDataModule>()) AddOwned(list, root, false);
  }
  return list;
}
