// The program's entry point. Until the start-up sequence lands, it opens a placeholder main
// window read from its layout.

#include "platform/forms/extctrls.h"
#include "platform/forms/menus.h"

namespace {

class TfrmPlaceholder : public TForm {
  QM_CLASS(TfrmPlaceholder, TForm)
public:
  explicit TfrmPlaceholder(TComponent* owner) : TForm(owner) {}
  void btnCloseClick(TObject*) { Close(); }
};

QM_DEFINE_CLASS(TfrmPlaceholder) { d.Method("btnCloseClick", &TfrmPlaceholder::btnCloseClick); }

TClassRegistration placeholderClass{TfrmPlaceholder::StaticClass()};

}  // namespace

int main(int argc, char** argv) {
  if (argc > 0) SetProgramPath(argv[0]);
  Application->Initialize();
  Application->SetTitle("Quillmere Creator");
  TfrmPlaceholder* frmPlaceholder = nullptr;
  Application->CreateForm(frmPlaceholder);
  Application->Run();
  return 0;
}
