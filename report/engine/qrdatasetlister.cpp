#include "report/engine/qrdatasetlister.h"

#include "platform/data/dbtables.h"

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

// Stored report files name these classes; the report classes register themselves.
TClassRegistration registration{TTable::StaticClass(), TQuery::StaticClass()};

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
