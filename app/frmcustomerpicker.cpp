#include "app/frmcustomerpicker.h"

#include "app/apputils.h"
#include "app/datamodule.h"
#include "app/frmfinreports.h"
#include "app/printseam.h"

TfrmCustomerPicker* frmCustomerPicker = nullptr;

QM_DEFINE_CLASS(TfrmCustomerPicker) {
  d.Method("FormActivate", &TfrmCustomerPicker::FormActivate);
  d.Method("btnOKClick", &TfrmCustomerPicker::btnOKClick);
  d.Method("btnCancelClick", &TfrmCustomerPicker::btnCancelClick);
  d.Field("DBLookupComboBox1", &TfrmCustomerPicker::DBLookupComboBox1);
  d.Field("btnOK", &TfrmCustomerPicker::btnOK);
  d.Field("btnCancel", &TfrmCustomerPicker::btnCancel);
}

TfrmCustomerPicker::TfrmCustomerPicker(TComponent* owner) : TForm(owner) { frmCustomerPicker = this; }

TfrmCustomerPicker::~TfrmCustomerPicker() {
  if (frmCustomerPicker == this) frmCustomerPicker = nullptr;
}

void TfrmCustomerPicker::FormActivate(TObject*) {
  if (DataModule1) DataModule1->tblCustomer->First();
}

void TfrmCustomerPicker::btnOKClick(TObject*) {
  if (!frmFinReports) return;
  frmFinReports->PreviewFromPicker(this, [] {
    TDataModule1* dm = DataModule1;
    int64_t code = dm->tblCustomerCus_Code->AsInteger();
    // The six ageing sums the statement shows, opened for this customer before it runs.
    for (TQuery* q : {dm->qryStatCurrent, dm->qryStat30, dm->qryStat60, dm->qryStat90, dm->qryStat120,
                      dm->qryStat120Plus}) {
      q->Close();
      q->Params()->Items(0)->SetAsInteger(code);
      q->Open();
    }
    PreviewReportFile("Statement.qr2");
  });
}
void TfrmCustomerPicker::btnCancelClick(TObject*) { Close(); }

static TClassRegistration frmCustomerPickerClass{TfrmCustomerPicker::StaticClass()};
