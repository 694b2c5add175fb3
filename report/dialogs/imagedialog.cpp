#include "report/dialogs/imagedialog.h"

#include "platform/core/scopeguard.h"
#include "platform/core/weakref.h"
#include "report/dialogs/dialogplugs.h"
#include "report/runtime/designctrls.h"
#include "report/designer/elementdialogs.h"
#include "report/designer/qrepdesigner.h"

QM_DEFINE_CLASS(TImagePropertyForm) {
  d.Field("Fileedit", &TImagePropertyForm::Fileedit);
  d.Field("Button5", &TImagePropertyForm::Button5);
  d.Field("StretchCheckbox", &TImagePropertyForm::StretchCheckbox);
  d.Field("CenterCheckBox", &TImagePropertyForm::CenterCheckBox);
  d.Field("AutoSizeCheckbox", &TImagePropertyForm::AutoSizeCheckbox);
  d.Field("TFD", &TImagePropertyForm::TFD);
}

TImagePropertyForm::TImagePropertyForm(TComponent* owner)
    : TElementPropertyForm(owner, "ImagePropertyForm", "Image", 0, 393, 161) {
  AddLabel(this, "Label1", "&File:", 12, 16);
  Fileedit = Add<TEdit>(this, "Fileedit", 52, 12, 301, 21);
  Button5 = Add<TButton>(this, "Button5", 358, 11, 23, 23);
  Button5->SetCaption("...");
  Button5->OnClick = [this](TObject* s) { Button5Click(s); };
  StretchCheckbox = Add<TCheckBox>(this, "StretchCheckbox", 12, 44, 360, 17);
  StretchCheckbox->SetCaption("&Stretch picture");
  CenterCheckBox = Add<TCheckBox>(this, "CenterCheckBox", 12, 64, 360, 17);
  CenterCheckBox->SetCaption("&Center picture");
  AutoSizeCheckbox = Add<TCheckBox>(this, "AutoSizeCheckbox", 12, 84, 360, 17);
  AutoSizeCheckbox->SetCaption("A&utosize report element to fit picture");
  TFD = new TOpenDialog(this);
  TFD->SetName("TFD");
  TFD->DefaultExt = "BMP";
  TFD->Options = TOpenOptions{ofHideReadOnly, ofEnableSizing, ofPathMustExist, ofFileMustExist};
  TFD->FileName = "*.BMP;*.WMF;*.EMF;*.ICO";
  TFD->Filter =
      "All (*.bmp, *.wmf, *.emf, *.ico)|*.BMP;*.WMF;*.EMF;*.ICO|Bitmaps (*.BMP)|*.BMP|Metafiles (*.WMF)|*.WMF|"
      "Enhanced metafiles (*.EMF)|*.EMF|Icons (*.ICO)|*.ICO";
}

void TImagePropertyForm::Button5Click(TObject*) {
  const String text = Fileedit->Text();
  // The folder part: everything up to the last separator.
  const size_t cut = text.find_last_of("\\/:");
  TFD->InitialDir = cut == String::npos ? String() : text.substr(0, cut + 1);
  if (TFD->Execute()) Fileedit->SetText(TFD->FileName);
}

void TImagePropertyForm::Fill(TQRDesignImage* Image) {
  Fileedit->SetText(Image->Filename.find('*') == String::npos ? Image->Filename : String());
  AutoSizeCheckbox->SetChecked(Image->AutoSize());
  CenterCheckBox->SetChecked(Image->Center());
  StretchCheckbox->SetChecked(Image->Stretch());
}

void TImagePropertyForm::Apply(TQRDesignImage* Image) {
  Image->Filename = Fileedit->Text();
  Image->SetAutoSize(!Image->Filename.empty() && AutoSizeCheckbox->Checked());
  Image->SetCenter(CenterCheckBox->Checked());
  Image->SetStretch(StretchCheckbox->Checked());
  if (Image->Filename.empty()) return;
  try {
    Image->Picture()->LoadFromFile(Image->Filename);
  } catch (...) {
    Image->Filename.clear();
    Image->SetAutoSize(false);
    throw;
  }
}

bool EditImageProperties(TQRepDesigner* Designer, TComponent* Owner, TControl* Element) {
  auto* image = DynamicAs<TQRDesignImage>(Element);
  if (!image) return false;
  // On every path, a failed load included: the element repaints and the frame fits it again.
  // A cancelled dialog may have read the report back, the image with it.
  TWeakRef<TQRDesignImage> alive = image;
  auto refit = ScopeExit([&] {
    if (TQRDesignImage* i = alive.Get()) i->Invalidate();
    if (Designer) Designer->UpdateMoverFrame();
  });
  auto* form = new TImagePropertyForm(Owner);
  return RunPropertyForm(
      Designer, form, [&] { form->Fill(image); },
      [&] { form->Apply(image); });
}

void PlugImageDialog() {
  DesignerDialogs().Image = EditImageProperties;
}
