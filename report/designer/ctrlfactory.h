#pragma once
// Control factories: the one place where bands, the report and printable elements are created by
// kind. TQRCtrlFactory makes the engine's classes, TQRDCtrlFactory the design-time ones; the
// placing operations are written once and create through the virtual creators, so the same
// placing gives engine objects in one factory and design-time objects in the other.

#include "platform/core/classes.h"
#include "report/engine/qrbands.h"

class TWinControl;
class TQuillRep;
class TQRSysData;
class TQRLabel;
class TQRDBText;
class TQRShape;
class TQRExpr;
class TQRMemo;
class TQRImage;
class TQRDBImage;
class TQRRichText;
class TQRDBRichText;
class TQRBand;
class TQRSubDetail;
class TQRChildBand;
class TQRGroup;

class TQRCtrlFactory : public TComponent {
  QM_CLASS(TQRCtrlFactory, TComponent)
public:
  explicit TQRCtrlFactory(TComponent* owner) : TComponent(owner) {}

  virtual TQRBand* CreateBand(TComponent* Owner);
  virtual TQRSubDetail* CreateSubDetail(TComponent* Owner);
  virtual TQRChildBand* CreateChildBand(TComponent* Owner);
  virtual TQRGroup* CreateGroup(TComponent* Owner);
  virtual TQuillRep* CreateReport(TComponent* Owner);
  virtual TQRSysData* CreateSysData(TComponent* Owner);
  virtual TQRLabel* CreateLabel(TComponent* Owner);
  virtual TQRDBText* CreateDBText(TComponent* Owner);
  virtual TQRShape* CreateShape(TComponent* Owner);
  virtual TQRExpr* CreateExpr(TComponent* Owner);
  virtual TQRMemo* CreateMemo(TComponent* Owner);
  virtual TQRImage* CreateImage(TComponent* Owner);
  virtual TQRDBImage* CreateDBImage(TComponent* Owner);
  virtual TQRRichText* CreateRichText(TComponent* Owner);
  virtual TQRDBRichText* CreateDBRichText(TComponent* Owner);

  // Placing: created with Parent's owner as owner, put on Parent, named after its kind with the
  // first free number among that owner's components, placed at (X, Y) in Parent's pixels.
  virtual TQRShape* AddShape(TWinControl* Parent, int X, int Y);
  virtual TQRLabel* AddLabel(TWinControl* Parent, int X, int Y);
  virtual TQRExpr* AddExpr(TWinControl* Parent, int X, int Y);
  virtual TQRDBText* AddDBText(TWinControl* Parent, int X, int Y);
  virtual TQRMemo* AddMemo(TWinControl* Parent, int X, int Y);
  virtual TQRImage* AddImage(TWinControl* Parent, int X, int Y);
  virtual TQRDBImage* AddDBImage(TWinControl* Parent, int X, int Y);
  virtual TQRRichText* AddRichText(TWinControl* Parent, int X, int Y);
  virtual TQRDBRichText* AddDBRichText(TWinControl* Parent, int X, int Y);
  // Height -1 keeps the band class's own height.
  virtual TQRBand* AddBand(TWinControl* Parent, TQRBandType BandType, int Height);
  virtual TQRSubDetail* AddSubDetail(TWinControl* Parent, int Height);
  virtual TQRGroup* AddGroup(TWinControl* Parent, int Height);
  virtual TQRChildBand* AddChildBand(TWinControl* Parent, int Height);
  // Only created and put on Parent: no name, position or size.
  virtual TQuillRep* AddReport(TWinControl* Parent);
  TQRSysData* AddSysData(TWinControl* Parent, int X, int Y);
};

class TQRDCtrlFactory : public TQRCtrlFactory {
  QM_CLASS(TQRDCtrlFactory, TQRCtrlFactory)
public:
  explicit TQRDCtrlFactory(TComponent* owner) : TQRCtrlFactory(owner) {}

  TQRBand* CreateBand(TComponent* Owner) override;
  TQRSubDetail* CreateSubDetail(TComponent* Owner) override;
  TQRChildBand* CreateChildBand(TComponent* Owner) override;
  TQRGroup* CreateGroup(TComponent* Owner) override;
  TQRSysData* CreateSysData(TComponent* Owner) override;
  TQRLabel* CreateLabel(TComponent* Owner) override;
  TQRDBText* CreateDBText(TComponent* Owner) override;
  TQRShape* CreateShape(TComponent* Owner) override;
  TQRExpr* CreateExpr(TComponent* Owner) override;
  TQRMemo* CreateMemo(TComponent* Owner) override;
  TQRImage* CreateImage(TComponent* Owner) override;
  TQRDBImage* CreateDBImage(TComponent* Owner) override;
  TQRRichText* CreateRichText(TComponent* Owner) override;
  TQRDBRichText* CreateDBRichText(TComponent* Owner) override;
};
