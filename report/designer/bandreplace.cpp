#include "report/designer/bandreplace.h"

#include <algorithm>
#include <vector>

#include "report/designer/compmover.h"
#include "report/runtime/designbands.h"
#include "report/runtime/propertyaddon.h"
#include "report/designer/qrepdesigner.h"

namespace {

const char* const kFlags[] = {"BlockDelete", "BlockMove", "BlockResize", "BlockEdit", "BlockChange", "BlockSelection"};

// NewBand goes where Band stands among its siblings and among the owner's components: the order
// of the controls is the order of the band lists, that of the components the print order of
// controller bands under one master.
void takePlace(TQRCustomBand* Band, TQRCustomBand* NewBand) {
  if (TComponent* owner = Band->Owner(); owner && owner == NewBand->Owner())
    NewBand->SetComponentIndex(Band->ComponentIndex());
  TWinControl* parent = Band->Parent();
  if (!parent) return;
  const std::vector<TControl*> siblings = parent->ControlList();
  auto at = std::find(siblings.begin(), siblings.end(), Band);
  if (at == siblings.end()) return;
  for (auto it = at + 1; it != siblings.end(); ++it)
    if (*it != NewBand) (*it)->BringToFront();
}

void copySharedProperties(TQRCustomBand* Band, TQRCustomBand* NewBand) {
  NewBand->SetColor(Band->Color());
  NewBand->SetEnabled(Band->Enabled());
  NewBand->AlignToBottom = Band->AlignToBottom;
  NewBand->ForceNewPage = Band->ForceNewPage;
  NewBand->ForceNewColumn = Band->ForceNewColumn;
  NewBand->SetLinkBand(Band->LinkBand());
  TDesignBandProps* from = DesignBandProps(Band);
  TDesignBandProps* to = DesignBandProps(NewBand);
  if (from && to) {
    to->EditorEnabled = from->EditorEnabled;
    to->NotOnFirstPage = from->NotOnFirstPage;
    to->NotOnLastPage = from->NotOnLastPage;
    to->StartPageNum = from->StartPageNum;
    to->EndPageNum = from->EndPageNum;
    to->PageStep = from->PageStep;
    to->PrintCondition = from->PrintCondition;
    if (from->Background && to->Background) to->Background->Assign(from->Background);
    to->DesignBackgroundDX = from->DesignBackgroundDX;
    to->DesignBackgroundDY = from->DesignBackgroundDY;
    to->UserBeforePrint = from->UserBeforePrint;
    to->UserAfterPrint = from->UserAfterPrint;
  }
  auto* fromCtl = DynamicAs<TQRControllerBand>(Band);
  auto* toCtl = DynamicAs<TQRControllerBand>(NewBand);
  if (fromCtl && toCtl) {
    if (fromCtl->Master()) toCtl->SetMaster(fromCtl->Master());
    toCtl->SetPrintBefore(fromCtl->PrintBefore());
  }
}

// Child bands, links and masters naming Band name NewBand.
void repointReferences(TQRCustomBand* Band, TQRCustomBand* NewBand) {
  TWinControl* report = NewBand->Parent();
  if (!report) return;
  const bool canLead = NewBand->Is<TQRControllerBand>();
  for (TControl* c : std::vector<TControl*>(report->ControlList())) {
    if (c == Band || c == NewBand) continue;
    if (auto* child = DynamicAs<TQRChildBand>(c); child && child->ParentBand() == Band) child->SetParentBand(NewBand);
    if (auto* b = DynamicAs<TQRCustomBand>(c); b && b->LinkBand() == Band) b->SetLinkBand(NewBand);
    if (!canLead) continue;
    if (auto* cb = DynamicAs<TQRControllerBand>(c); cb && cb->Master() == Band) cb->SetMaster(NewBand);
    if (auto* g = DynamicAs<TQRGroup>(c); g && g->Master() == Band) g->SetMaster(NewBand);
  }
}

void replaceBand(TQRepDesigner* Designer, TQRCustomBand*& Band, TQRCustomBand* NewBand) {
  std::vector<TControl*> selection;
  if (Designer) {
    selection = Designer->GetSelectionList();
    Designer->ClearSelectionSilently();
  }

  NewBand->SetParent(Band->Parent());
  takePlace(Band, NewBand);
  NewBand->Size()->SetValues({Band->Size()->NativeHeight()});
  NewBand->Size()->UpdateControl();
  NewBand->Font()->Assign(Band->Font());
  if (Designer) {
    TPropertyAddons* flags = Designer->PropertyAddons();
    for (const char* flag : kFlags) flags->SetBool(NewBand, flag, flags->GetBool(Band, flag));
  }
  NewBand->SetFrame(Band->Frame());
  copySharedProperties(Band, NewBand);

  // In their order, so that overlapping elements paint as before; the selection frame is no element.
  for (TControl* c : std::vector<TControl*>(Band->ControlList()))
    if (!c->Is<TRuntimeComponentMover>()) c->SetParent(NewBand);

  const String name = Band->Name();
  repointReferences(Band, NewBand);
  std::replace(selection.begin(), selection.end(), static_cast<TControl*>(Band), static_cast<TControl*>(NewBand));
  Band->Free();
  Band = NewBand;
  NewBand->SetName(name);
  NewBand->Invalidate();

  if (Designer)
    for (TControl* c : selection) Designer->AddToSelection(c);
}

}  // namespace

void ReplaceBand(TQRepDesigner* Designer, TQRCustomBand*& Band, TQRCustomBand* NewBand) {
  if (!Band || !NewBand || Band == NewBand) return;
  if (Designer) Designer->Edit([&] { replaceBand(Designer, Band, NewBand); });
  else replaceBand(nullptr, Band, NewBand);
}
