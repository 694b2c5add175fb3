// What the dialogs rely on of the engine: band links that refuse a chain back to the band, the
// page's paper, orientation and columns, group bands retyped by their owners, and a function
// library that keeps whatever is registered.
#include <gtest/gtest.h>

#include "platform/forms/forms.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrfunctions.h"
#include "report/engine/qrpage.h"
#include "report/engine/quillrep.h"

namespace {

class EngineContract : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    Report = new TQuillRep(nullptr);
  }
  void TearDown() override { Report->Free(); }
  template <class B> B* Band(TQRBandType type = rbDetail) {
    auto* b = new B(Report);
    b->SetParent(Report);
    if constexpr (std::is_base_of_v<TQRBand, B>) b->SetBandType(type);
    return b;
  }
  TQuillRep* Report = nullptr;
};

}  // namespace

TEST_F(EngineContract, LinksThatLeadBackToTheBandAreRefused) {
  auto* a = Band<TQRBand>();
  auto* b = Band<TQRBand>();
  auto* c = Band<TQRBand>();
  a->SetLinkBand(b);
  b->SetLinkBand(c);
  c->SetLinkBand(a);  // c -> a -> b -> c
  EXPECT_EQ(c->LinkBand(), nullptr);
  a->SetLinkBand(a);
  EXPECT_EQ(a->LinkBand(), b);

  auto* child1 = Band<TQRChildBand>();
  auto* child2 = Band<TQRChildBand>();
  child1->SetParentBand(a);
  child2->SetParentBand(child1);
  child1->SetParentBand(child2);
  EXPECT_EQ(child1->ParentBand(), a);

  auto* sub1 = Band<TQRSubDetail>();
  auto* sub2 = Band<TQRSubDetail>();
  sub1->SetMaster(Report);
  sub2->SetMaster(sub1);
  sub1->SetMaster(sub2);
  EXPECT_EQ(sub1->Master(), Report);
  sub1->SetMaster(sub1);
  EXPECT_EQ(sub1->Master(), Report);
}

TEST_F(EngineContract, GroupsAcceptOnlyTheReportOrAControllerAsMaster) {
  auto* group = Band<TQRGroup>();
  auto* sub = Band<TQRSubDetail>();
  auto* plain = Band<TQRBand>();
  group->SetMaster(sub);
  EXPECT_EQ(group->Master(), sub);
  group->SetMaster(plain);
  EXPECT_EQ(group->Master(), sub);
  group->SetMaster(nullptr);
  EXPECT_EQ(group->Master(), sub);
  group->SetMaster(Report);
  EXPECT_EQ(group->Master(), Report);

  auto* header = Band<TQRBand>(rbDetail);
  auto* footer = Band<TQRBand>(rbDetail);
  sub->SetHeaderBand(header);
  sub->SetFooterBand(footer);
  EXPECT_EQ(header->BandType(), rbGroupHeader);
  EXPECT_EQ(footer->BandType(), rbGroupFooter);
  auto* groupFooter = Band<TQRBand>(rbDetail);
  group->SetFooterBand(groupFooter);
  EXPECT_EQ(groupFooter->BandType(), rbGroupFooter);
}

TEST_F(EngineContract, PaperSizeOrientationAndColumns) {
  TQRPage* page = Report->Page();
  Report->SetUnits(TQRUnit::MM);
  page->SetPaperSize(TQRPaperSize::A5);
  EXPECT_NEAR(page->Width(), 148, 1e-6);
  EXPECT_NEAR(page->Length(), 210, 1e-6);
  page->SetWidth(100);  // not a custom size: ignored
  EXPECT_NEAR(page->Width(), 148, 1e-6);
  page->SetOrientation(poLandscape);
  EXPECT_NEAR(page->Width(), 210, 1e-6);
  EXPECT_NEAR(page->Length(), 148, 1e-6);
  page->SetPaperSize(TQRPaperSize::Custom);
  page->SetWidth(100);
  EXPECT_NEAR(page->Width(), 100, 1e-6);
  EXPECT_EQ(QRPaperSizeName(TQRPaperSize::Default), "Default size");
  EXPECT_EQ(QRPaperSizeName(TQRPaperSize::Letter), "Letter 8 1/2 x 11 in");

  page->SetColumns(2);
  page->SetColumns(0);
  page->SetColumns(-3);
  EXPECT_EQ(page->Columns(), 2);
}

TEST(LibraryContract, RegisteringANameTwiceKeepsBothEntriesAndTheFirstAnswers) {
  TQRFunctionLibrary* lib = QRFunctionLibrary();
  int before = lib->Entries->Count();
  RegisterQRFunction(TQREvTrue::StaticClass(), "ZZTWICE", "ZZTWICE|first", "T", "5");
  RegisterQRFunction(TQREvFalse::StaticClass(), "zztwice", "ZZTWICE|second", "T", "5");
  EXPECT_EQ(lib->Entries->Count(), before + 2);
  EXPECT_EQ(lib->GetEntry(lib->IndexOf("ZZTWICE"))->Description, "ZZTWICE|first");
  TQREvaluator ev;
  EXPECT_EQ(ev.Calculate("ZZTWICE").BooResult, true);
  for (int i; (i = lib->IndexOf("ZZTWICE")) >= 0;) {
    delete lib->GetEntry(i);
    lib->Entries->Delete(i);
  }
  EXPECT_EQ(lib->Entries->Count(), before);
}
