// Runs that would go on for ever or fill the disk: a Cancel is seen within the pump interval,
// and a page store that cannot write ends the run with a message and the pages made so far.
#include <cerrno>

#include "platform/core/sysutils.h"
#include "platform/forms/messages.h"
#include "platform/forms/testdriver.h"
#include "report/engine/pagestore.h"
#include "report/engine/qrbands.h"
#include "report/engine/qrctrls.h"
#include "report/engine/qrprinter.h"
#include "tests/report/engine/run_support.h"

namespace {

uint32_t ticks = 0;
uint32_t nextTick() { return ++ticks; }  // one millisecond per look at the clock

struct TickOverride {
  TickOverride() { SetTickCountOverride(nextTick); }
  ~TickOverride() { SetTickCountOverride(nullptr); }
};

// A temporary page file on a disk with room for capacity bytes.
class TFullDiskStream : public TFileStream {
public:
  TFullDiskStream(const String& name, int64_t capacity) : TFileStream(name, fmCreate), room_(capacity) {}
  int64_t Write(const void* buffer, int64_t count) override {
    if (count > room_) {
      errno = ENOSPC;
      return 0;
    }
    room_ -= count;
    return TFileStream::Write(buffer, count);
  }

private:
  int64_t room_;
};

TEST_F(ReportRun, ALoopOfAThousandMillionPassesStopsWithinTheIntervalOfACancel) {
  TickOverride clock;
  TQuillRep* r = NewReport();
  auto* loop = AddBandOf<TQRLoopBand>(r, 10, "Loop");
  loop->SetPrintCount(1000000000);
  int passes = 0;
  loop->AfterPrint = [&](TQRCustomBand*, bool) {
    // The preview's Cancel arrives as a window message, seen only when the run pumps.
    if (++passes == 100) PostMessage(r, CM_QRPREVIEWCLOSE, 0, reinterpret_cast<intptr_t>(r->QRPrinter));
  };
  r->OnPreview = [](TObject*) {};
  r->Preview();
  EXPECT_TRUE(r->Cancelled);
  // The clock moves a millisecond per look and the run looks once a pass: within the 15 ms
  // interval (and a pass or two of slack), however long the loop.
  EXPECT_GE(passes, 100);
  EXPECT_LE(passes, 100 + 15 + 2);
}

// One band over many pages (a stretching memo of megabytes) lets the preview's messages through
// between its pages: its Cancel stops the band within the interval, not at its end.
TEST_F(ReportRun, ABandOverManyPagesStopsWithinTheIntervalOfACancel) {
  TickOverride clock;
  TQuillRep* r = NewReport();
  TQRBand* title = AddBand(r, rbTitle, 100, "Title", false);
  auto* memo = new TQRMemo(r);
  memo->SetParent(title);
  memo->Size()->SetUnits(TQRUnit::Native);
  memo->Size()->SetWidth(1000);
  memo->Size()->SetHeight(100);
  memo->SetAutoSize(false);
  memo->SetAutoStretch(true);
  for (int i = 0; i < 20000; ++i) memo->Lines()->Add("Line " + IntToStr(i));
  r->SetPrintIfEmpty(true);
  int pages = 0;
  r->OnStartPage = [&](TObject*) {
    if (++pages == 3) PostMessage(r, CM_QRPREVIEWCLOSE, 0, reinterpret_cast<intptr_t>(r->QRPrinter));
  };
  r->OnPreview = [](TObject*) {};
  r->Preview();
  EXPECT_TRUE(r->Cancelled);
  EXPECT_GE(pages, 3);
  EXPECT_LE(pages, 3 + 15 + 2);
}

TEST_F(ReportRun, AFullPageStoreEndsTheRunWithAMessageAndKeepsThePagesMade) {
  // Room for less than what a run keeps in memory (the move to the file fails), and for more.
  for (int64_t room : {int64_t(40000), int64_t(3 * QRPageStreamMemoryLimit)}) {
    SCOPED_TRACE(room);
    SetQRPageFileFactory([room](const String& name) { return std::make_unique<TFullDiskStream>(name, room); });
    struct Restore {
      ~Restore() { SetQRPageFileFactory(nullptr); }
    } restore;
    TUiScript ui;
    TQuillRep* r = NewReport();
    auto* loop = AddBandOf<TQRLoopBand>(r, 10, "Loop");
    loop->SetPrintCount(1000000000);
    r->OnPreview = [](TObject*) {};
    r->Preview();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.LastMessage().find("could not all be stored"), String::npos) << ui.LastMessage();
    EXPECT_NE(ui.LastMessage().find("No space left on device"), String::npos) << ui.LastMessage();
    TQRPrinter* p = r->QRPrinter;
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Status(), mpFinished);
    EXPECT_NE(p->StoreError(), "");
    // Only stored pages count, and every one of them reads back.
    ASSERT_GT(p->PageCount(), 1);
    EXPECT_EQ(p->PageCount(), p->PageList()->PageCount());
    EXPECT_NE(ui.LastMessage().find(IntToStr(p->PageCount()) + " pages"), String::npos) << ui.LastMessage();
    for (int n : {1, p->PageCount()}) {
      std::unique_ptr<TMetafile> page(p->GetPage(n));
      EXPECT_TRUE(page) << n;
    }
    EXPECT_EQ(p->GetPage(p->PageCount() + 1), nullptr);
    // A file that could not take the first move is gone at once; one in use has no name left.
    const String temp = p->PageList()->Stream()->TempFileName();
    EXPECT_EQ(temp.empty(), room < QRPageStreamMemoryLimit);
    EXPECT_FALSE(FileExists(temp));
    SendMessage(r, CM_QRPREVIEWCLOSE, 0, 0);
    EXPECT_EQ(r->QRPrinter, nullptr);
  }
}

}  // namespace
