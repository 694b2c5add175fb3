#include "app/frmadmin.h"

#include <memory>

#include "app/apputils.h"
#include "app/csv.h"
#include "app/datamodule.h"
#include "app/ds2xml.h"

TfrmAdmin* frmAdmin = nullptr;

QM_DEFINE_CLASS(TfrmAdmin) {
  d.Method("btnCustomerClick", &TfrmAdmin::btnCustomerClick);
  d.Method("btnProductClick", &TfrmAdmin::btnProductClick);
  d.Method("btnCompanyClick", &TfrmAdmin::btnCompanyClick);
  d.Method("btnVATClick", &TfrmAdmin::btnVATClick);
  d.Method("btnCloseClick", &TfrmAdmin::btnCloseClick);
  d.Method("btnCustomerMouseMove", &TfrmAdmin::btnCustomerMouseMove);
  d.Method("btnProductMouseMove", &TfrmAdmin::btnProductMouseMove);
  d.Method("btnCompanyMouseMove", &TfrmAdmin::btnCompanyMouseMove);
  d.Method("btnVATMouseMove", &TfrmAdmin::btnVATMouseMove);
  d.Method("ClearHintMouseMove", &TfrmAdmin::ClearHintMouseMove);
  d.Field("Label1", &TfrmAdmin::Label1);
  d.Field("Label2", &TfrmAdmin::Label2);
  d.Field("pnlButtons", &TfrmAdmin::pnlButtons);
  d.Field("btnCustomer", &TfrmAdmin::btnCustomer);
  d.Field("btnProduct", &TfrmAdmin::btnProduct);
  d.Field("btnCompany", &TfrmAdmin::btnCompany);
  d.Field("btnVAT", &TfrmAdmin::btnVAT);
  d.Field("btnClose", &TfrmAdmin::btnClose);
}

TfrmAdmin::TfrmAdmin(TComponent* owner) : TForm(owner) { frmAdmin = this; }

TfrmAdmin::~TfrmAdmin() {
  if (frmAdmin == this) frmAdmin = nullptr;
}

void TfrmAdmin::btnCustomerClick(TObject*) {
  Hide();
  try {
    ShowAppFormModal("frmCusAdmin");
  } catch (...) {
    Show();
    throw;
  }
  Show();
}

void TfrmAdmin::btnProductClick(TObject*) {
  Hide();
  try {
    ShowAppFormModal("frmProdAdmin");
  } catch (...) {
    Show();
    throw;
  }
  Show();
}

void TfrmAdmin::btnCompanyClick(TObject*) {
  RunGuarded([] {
    DataModule1->tblCompany->Edit();
    ShowAppFormModal("frmAdminCompany");
  });
}

void TfrmAdmin::btnVATClick(TObject*) {
  RunGuarded([] {
    DataModule1->tblVAT->Edit();
    ShowAppFormModal("frmVAT");
  });
}

void TfrmAdmin::btnCloseClick(TObject*) { Close(); }

void TfrmAdmin::btnCustomerMouseMove(TObject*, TShiftState, int, int) {
  Label2->SetCaption("Administration functions for the Customer table.");
}
void TfrmAdmin::btnProductMouseMove(TObject*, TShiftState, int, int) {
  Label2->SetCaption("Administration functions for the Product table.");
}
void TfrmAdmin::btnCompanyMouseMove(TObject*, TShiftState, int, int) {
  Label2->SetCaption("Administration functions for your Company Information.");
}
void TfrmAdmin::btnVATMouseMove(TObject*, TShiftState, int, int) {
  Label2->SetCaption("Administration functions for the VAT table.");
}
void TfrmAdmin::ClearHintMouseMove(TObject*, TShiftState, int, int) { Label2->SetCaption(""); }

void TfrmAdmin::ExportGridToCsv(TDBGrid* grid, const String& fileName) {
  RunGuarded([&] { WriteGridCsv(grid, fileName); });
}

void WriteGridCsv(TDBGrid* grid, const String& fileName) {
  TDataSet* ds = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
  if (!ds) throw EInvalidOperation("The grid shows no dataset");
  ds->First();
  TFileStream out(fileName, fmCreate);
  auto writeLine = [&](const std::vector<String>& values) {
    String line;
    for (const String& v : values) line += CsvQuote(v) + ",";
    if (!line.empty()) line.pop_back();
    line += "\r\n";
    out.Write(line.data(), int64_t(line.size()));
  };
  std::vector<TField*> fields;
  std::vector<String> header;
  for (int i = 0; i < grid->ColumnCount(); ++i) {
    TColumn* c = grid->VisibleColumn(i);
    header.push_back(c->FieldName());
    fields.push_back(ds->FieldByName(c->FieldName()));
  }
  writeLine(header);
  while (!ds->Eof()) {
    std::vector<String> row;
    // A field's text: a unit price keeps the decimals it has, so the file reads back unchanged.
    for (TField* f : fields) row.push_back(f->OnGetText ? f->Text() : f->AsString());
    writeLine(row);
    ds->Next();
  }
}

void ExportGridAsChosen(TSaveDialog* dialog, TDBGrid* grid) {
  RunGuarded([&] {
    if (!dialog->Execute()) return;
    String ext = LowerCase(ExtractFileExt(dialog->FileName));
    if (ext == ".csv") {
      dialog->Title = "Save CSV File";
      if (frmAdmin) frmAdmin->ExportGridToCsv(grid, dialog->FileName);
      else WriteGridCsv(grid, dialog->FileName);
    } else if (ext == ".xml") {
      dialog->Title = "Save XML File";
      DataSetToXml(grid->DataSource()->DataSet(), dialog->FileName);
    } else {
      MessageDlg("Please choose a file name ending in .csv or .xml.", mtInformation, TMsgDlgButtons{mbOK});
    }
  });
}

static TClassRegistration adminClass{TfrmAdmin::StaticClass()};
