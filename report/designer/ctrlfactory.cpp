#include "report/designer/ctrlfactory.h"

#include <algorithm>

#include "platform/forms/controls.h"
#include "report/runtime/designbands.h"
#include "report/runtime/designctrls.h"
#include "report/runtime/properties.h"
#include "report/runtime/qrdhlpprocs.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrrichtext.h"
#include "report/engine/qrshapes.h"
#include "report/engine/quillrep.h"

QM_DEFINE_CLASS(TQRCtrlFactory) {}
QM_DEFINE_CLASS(TQRDCtrlFactory) {}
static TClassRegistration reg{TQRCtrlFactory::StaticClass(), TQRDCtrlFactory::StaticClass()};

namespace {

TComponent* ownerOf(TWinControl* Parent) { return Parent ? Parent->Owner() : nullptr; }

template <class C>
C* place(C* c, TWinControl* Parent, const char* base) {
  c->SetParent(Parent);
  String name;
  GetUniqueComponentName(c->Owner(), base, false, name);
  c->SetName(name);
  return c;
}

// The room left below Y in Parent, never less than a pixel: an element placed at or below the
// parent's bottom still gets a height the user can see and grab.
int roomBelow(TWinControl* Parent, int Y, int limit) { return std::max(1, std::min(limit, Parent->Height() - Y)); }

}  // namespace

TQRBand* TQRCtrlFactory::CreateBand(TComponent* Owner) { return new TQRBand(Owner); }
TQRSubDetail* TQRCtrlFactory::CreateSubDetail(TComponent* Owner) { return new TQRSubDetail(Owner); }
TQRChildBand* TQRCtrlFactory::CreateChildBand(TComponent* Owner) { return new TQRChildBand(Owner); }
TQRGroup* TQRCtrlFactory::CreateGroup(TComponent* Owner) { return new TQRGroup(Owner); }
TQuillRep* TQRCtrlFactory::CreateReport(TComponent* Owner) { return new TQuillRep(Owner); }
TQRSysData* TQRCtrlFactory::CreateSysData(TComponent* Owner) { return new TQRSysData(Owner); }
TQRLabel* TQRCtrlFactory::CreateLabel(TComponent* Owner) { return new TQRLabel(Owner); }
TQRDBText* TQRCtrlFactory::CreateDBText(TComponent* Owner) { return new TQRDBText(Owner); }
TQRShape* TQRCtrlFactory::CreateShape(TComponent* Owner) { return new TQRShape(Owner); }
TQRExpr* TQRCtrlFactory::CreateExpr(TComponent* Owner) { return new TQRExpr(Owner); }
TQRMemo* TQRCtrlFactory::CreateMemo(TComponent* Owner) { return new TQRMemo(Owner); }
TQRImage* TQRCtrlFactory::CreateImage(TComponent* Owner) { return new TQRImage(Owner); }
TQRDBImage* TQRCtrlFactory::CreateDBImage(TComponent* Owner) { return new TQRDBImage(Owner); }
TQRRichText* TQRCtrlFactory::CreateRichText(TComponent* Owner) { return new TQRRichText(Owner); }
TQRDBRichText* TQRCtrlFactory::CreateDBRichText(TComponent* Owner) { return new TQRDBRichText(Owner); }

TQRBand* TQRDCtrlFactory::CreateBand(TComponent* Owner) { return new TQRDesignBand(Owner); }
TQRSubDetail* TQRDCtrlFactory::CreateSubDetail(TComponent* Owner) { return new TQRDesignSubdetail(Owner); }
TQRChildBand* TQRDCtrlFactory::CreateChildBand(TComponent* Owner) { return new TQRDesignChildBand(Owner); }
TQRGroup* TQRDCtrlFactory::CreateGroup(TComponent* Owner) { return new TQRDesignGroup(Owner); }
TQRSysData* TQRDCtrlFactory::CreateSysData(TComponent* Owner) { return new TQRDesignSysdata(Owner); }
TQRLabel* TQRDCtrlFactory::CreateLabel(TComponent* Owner) { return new TQRDesignLabel(Owner); }
TQRDBText* TQRDCtrlFactory::CreateDBText(TComponent* Owner) { return new TQRDesignDBText(Owner); }
TQRShape* TQRDCtrlFactory::CreateShape(TComponent* Owner) { return new TQRDesignShape(Owner); }
TQRExpr* TQRDCtrlFactory::CreateExpr(TComponent* Owner) { return new TQRDesignExpr(Owner); }
TQRMemo* TQRDCtrlFactory::CreateMemo(TComponent* Owner) { return new TQRDesignMemo(Owner); }
TQRImage* TQRDCtrlFactory::CreateImage(TComponent* Owner) { return new TQRDesignImage(Owner); }
TQRDBImage* TQRDCtrlFactory::CreateDBImage(TComponent* Owner) { return new TQRDesignDBImage(Owner); }
TQRRichText* TQRDCtrlFactory::CreateRichText(TComponent* Owner) { return new TQRDesignRichtext(Owner); }
TQRDBRichText* TQRDCtrlFactory::CreateDBRichText(TComponent* Owner) { return new TQRDesignDBRichtext(Owner); }

TQRShape* TQRCtrlFactory::AddShape(TWinControl* Parent, int X, int Y) {
  TQRShape* s = CreateShape(ownerOf(Parent));
  s->SetParent(Parent);
  s->SetBounds(X, Y, s->Width(), std::max(1, std::min(s->Height(), Parent->Height() - Y)));
  String name;
  GetUniqueComponentName(s->Owner(), "Shape", false, name);
  s->SetName(name);
  return s;
}

TQRLabel* TQRCtrlFactory::AddLabel(TWinControl* Parent, int X, int Y) {
  TQRLabel* l = place(CreateLabel(ownerOf(Parent)), Parent, "Reportlabel");
  l->SetBounds(X, Y, l->Width(), l->Height());
  SetStringProperty(l, "Caption", "ReportLabel");
  return l;
}

TQRExpr* TQRCtrlFactory::AddExpr(TWinControl* Parent, int X, int Y) {
  TQRExpr* e = place(CreateExpr(ownerOf(Parent)), Parent, "Expression");
  e->SetBounds(X, Y, e->Width(), e->Height());
  return e;
}

TQRDBText* TQRCtrlFactory::AddDBText(TWinControl* Parent, int X, int Y) {
  TQRDBText* t = place(CreateDBText(ownerOf(Parent)), Parent, "DBText");
  t->SetBounds(X, Y, t->Width(), t->Height());
  return t;
}

TQRMemo* TQRCtrlFactory::AddMemo(TWinControl* Parent, int X, int Y) {
  TQRMemo* m = CreateMemo(ownerOf(Parent));
  m->SetParent(Parent);
  SetBoolProperty(m, "AutoSize", false);
  m->SetBounds(X, Y, 150, 60);
  String name;
  GetUniqueComponentName(m->Owner(), "Memo", false, name);
  m->SetName(name);
  m->SetBounds(m->Left(), m->Top(), 150, roomBelow(Parent, m->Top(), 40));
  m->SetCursor(crArrow);
  m->SetTabStop(false);
  return m;
}

TQRImage* TQRCtrlFactory::AddImage(TWinControl* Parent, int X, int Y) {
  TQRImage* i = place(CreateImage(ownerOf(Parent)), Parent, "Image");
  i->SetBounds(X, Y, 60, 60);
  return i;
}

TQRDBImage* TQRCtrlFactory::AddDBImage(TWinControl* Parent, int X, int Y) {
  TQRDBImage* i = place(CreateDBImage(ownerOf(Parent)), Parent, "DBImage");
  i->SetBounds(X, Y, 60, 60);
  return i;
}

TQRRichText* TQRCtrlFactory::AddRichText(TWinControl* Parent, int X, int Y) {
  TQRRichText* r = place(CreateRichText(ownerOf(Parent)), Parent, "Richtext");
  r->SetBounds(X, Y, r->Width(), r->Height());
  return r;
}

TQRDBRichText* TQRCtrlFactory::AddDBRichText(TWinControl* Parent, int X, int Y) {
  TQRDBRichText* r = place(CreateDBRichText(ownerOf(Parent)), Parent, "DBRichtext");
  r->SetBounds(X, Y, r->Width(), roomBelow(Parent, Y, 50));
  return r;
}

TQRSysData* TQRCtrlFactory::AddSysData(TWinControl* Parent, int X, int Y) {
  TQRSysData* s = place(CreateSysData(ownerOf(Parent)), Parent, "Sysdata");
  s->SetBounds(X, Y, 60, 20);
  return s;
}

TQRBand* TQRCtrlFactory::AddBand(TWinControl* Parent, TQRBandType BandType, int Height) {
  TQRBand* b = CreateBand(ownerOf(Parent));
  b->SetParent(Parent);
  SetOrdProperty(b, "BandType", int(BandType));
  String name;
  GetUniqueComponentName(b->Owner(), "Band", false, name);
  b->SetName(name);
  if (Height != -1) b->SetHeight(Height);
  return b;
}

TQRSubDetail* TQRCtrlFactory::AddSubDetail(TWinControl* Parent, int Height) {
  TQRSubDetail* b = place(CreateSubDetail(ownerOf(Parent)), Parent, "Band");
  if (Height != -1) b->SetHeight(Height);
  return b;
}

TQRGroup* TQRCtrlFactory::AddGroup(TWinControl* Parent, int Height) {
  TQRGroup* b = place(CreateGroup(ownerOf(Parent)), Parent, "Band");
  if (Height != -1) b->SetHeight(Height);
  return b;
}

TQRChildBand* TQRCtrlFactory::AddChildBand(TWinControl* Parent, int Height) {
  TQRChildBand* b = place(CreateChildBand(ownerOf(Parent)), Parent, "Band");
  if (Height != -1) b->SetHeight(Height);
  return b;
}

TQuillRep* TQRCtrlFactory::AddReport(TWinControl* Parent) {
  TQuillRep* r = CreateReport(ownerOf(Parent));
  r->SetParent(Parent);
  return r;
}
