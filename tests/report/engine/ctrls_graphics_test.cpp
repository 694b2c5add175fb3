// Shapes and pictures: device coordinates, physical size at any printer resolution, clipping,
// centring and pictures read from blob fields.

#include "platform/forms/printers.h"
#include "report/engine/qrshapes.h"
#include "tests/report/engine/ctrls_support.h"

using Records = std::vector<std::string>;

namespace {

// Geometry records of page 1 after the band's own fill.
Records Geometry(const Records& page) {
  Records out;
  bool bandFilled = false;
  for (const std::string& r : page) {
    bool shape = r.rfind("EMR_RECTANGLE", 0) == 0 || r.rfind("EMR_ELLIPSE", 0) == 0 ||
                 r.rfind("EMR_MOVETOEX", 0) == 0 || r.rfind("EMR_LINETO", 0) == 0;
    if (!shape) continue;
    if (!bandFilled) {
      bandFilled = true;
      continue;
    }
    out.push_back(r);
  }
  return out;
}

// Pictures drawn and clip changes ("clip"), in order.
Records Pictures(const Records& page) {
  Records out;
  for (const std::string& r : page) {
    if (r.rfind("EMR_STRETCHDIBITS", 0) == 0) out.push_back(r);
    else if (r.find("CLIP") != std::string::npos) out.push_back("clip");
  }
  return out;
}

TBitmap* bitmap(int w, int h) {
  auto* b = new TBitmap();
  b->SetPixelFormat(pf24bit);
  b->SetSize(w, h);
  return b;
}

}  // namespace

class GraphicControls : public ReportRun {
protected:
  // A report of one detail band at the top-left margin (100, 100) holding one control.
  TQuillRep* OneBand(TQRBand*& detail) {
    FillItems(1);
    TQuillRep* r = NewReport();
    r->SetDataSet(Query("SELECT * FROM Items"));
    detail = AddBand(r, rbDetail, 600, "Detail", false);
    return r;
  }
};

TEST_F(GraphicControls, ShapesInDeviceCoordinates) {
  // L = 100 + 100, T = 100 + 20, W = 300, H = 200 native; device = native * 96 / 254, halves even.
  struct Case {
    TQRShapeType shape;
    double height;
    Records records;
  } cases[] = {
      // The record keeps its box inclusive: right and bottom one less than the drawn edge.
      {qrsRectangle, 200, {"EMR_RECTANGLE 76,45,188,120"}},
      {qrsCircle, 200, {"EMR_ELLIPSE 76,45,188,120"}},
      {qrsVertLine, 200, {"EMR_MOVETOEX 132,45", "EMR_LINETO 132,121"}},
      {qrsHorLine, 200, {"EMR_MOVETOEX 76,83", "EMR_LINETO 189,83"}},
      {qrsHorLine, 0, {"EMR_MOVETOEX 76,45", "EMR_LINETO 189,45"}},  // height 0: at its top
      {qrsTopAndBottom, 200, {"EMR_MOVETOEX 76,45", "EMR_LINETO 189,45", "EMR_MOVETOEX 76,121", "EMR_LINETO 189,121"}},
      {qrsRightAndLeft, 200, {"EMR_MOVETOEX 76,45", "EMR_LINETO 76,121", "EMR_MOVETOEX 189,45", "EMR_LINETO 189,121"}},
  };
  for (const Case& c : cases) {
    TQRBand* detail = nullptr;
    TQuillRep* r = OneBand(detail);
    auto* s = AddControl<TQRShape>(detail, 100, 20, 300, c.height);
    s->SetShape(c.shape);
    Run(r);
    EXPECT_EQ(Geometry(PageRecords(r, 1)), c.records) << int(c.shape);
    r->Free();
    owned_.erase(std::find(owned_.begin(), owned_.end(), r));
    Exec("DELETE FROM Items");
  }
}

TEST_F(GraphicControls, PicturesPrintAtTheirPhysicalSizeOnAnyPrinter) {
  for (int dpi : {600, 300}) {
    TRecordingPrinterOptions o;
    o.XResolution = o.YResolution = dpi;
    o.OffsetX = o.OffsetY = 0;
    auto rec = std::make_shared<TRecordingPrinter>(o);
    TScopedPrinterDevices devices({rec});
    TQRBand* detail = nullptr;
    TQuillRep* r = OneBand(detail);
    r->ShowProgress = false;
    auto* img = AddControl<TQRImage>(detail, 0, 0, 500, 500);
    std::unique_ptr<TBitmap> b(bitmap(96, 48));
    img->Picture()->SetBitmap(b.get());
    r->Print();
    ASSERT_EQ(rec->Jobs().size(), 1u);
    TMetafile mf;
    mf.SetBytes(rec->Jobs()[0].Pages[0]);
    String dump = DumpMetafile(mf);
    // One inch wide whatever the resolution: 96 pixels on the 96-pixel-per-inch screen.
    String size = IntToStr(dpi) + "x" + IntToStr(dpi / 2);
    EXPECT_NE(dump.find(size), String::npos) << dump;
    r->Free();
    owned_.erase(std::find(owned_.begin(), owned_.end(), r));
    Exec("DELETE FROM Items");
  }
}

TEST_F(GraphicControls, PicturesAreClippedCentredStretchedOrSkipped) {
  // Control 100 x 100 native at (200, 100): device (76, 38)-(113, 76), 37 x 38 pixels.
  struct Case {
    bool stretch, center, graphic;
    Records records;
  } cases[] = {
      // 96 x 96 pixels: cut at the control's edges by the clip.
      {false, false, true, {"clip", "EMR_STRETCHDIBITS 76,38 96x96 rop $00CC0020"}},
      // Centred: moved up and left by half the excess.
      {false, true, true,
       {"clip", "EMR_STRETCHDIBITS 47,9 96x96 rop $00CC0020"}},
      {true, false, true, {"EMR_STRETCHDIBITS 76,38 37x38 rop $00CC0020"}},
      {false, false, false, {}},  // no graphic: nothing, and no failure
  };
  for (const Case& c : cases) {
    TQRBand* detail = nullptr;
    TQuillRep* r = OneBand(detail);
    auto* img = AddControl<TQRImage>(detail, 100, 0, 100, 100);
    img->SetStretch(c.stretch);
    img->SetCenter(c.center);
    std::unique_ptr<TBitmap> b(bitmap(96, 96));
    if (c.graphic) img->Picture()->SetBitmap(b.get());
    Run(r);
    Records pics = Pictures(PageRecords(r, 1));
    // The clip's removal follows the picture.
    if (!c.stretch && c.graphic) {
      ASSERT_EQ(pics.size(), 3u);
      pics.pop_back();
    }
    EXPECT_EQ(pics, c.records) << c.stretch << c.center << c.graphic;
    r->Free();
    owned_.erase(std::find(owned_.begin(), owned_.end(), r));
    Exec("DELETE FROM Items");
  }
}

TEST_F(GraphicControls, AutoSizeTakesThePicturesPixelSize) {
  auto* img = new TQRImage(nullptr);
  EXPECT_EQ(img->Width(), 105);
  img->SetAutoSize(true);
  std::unique_ptr<TBitmap> b(bitmap(40, 30));
  img->Picture()->SetBitmap(b.get());
  EXPECT_EQ(img->Width(), 40);
  EXPECT_EQ(img->Height(), 30);
  img->Free();
}

TEST_F(GraphicControls, DataImageFromABlobField) {
  Exec("CREATE TABLE Pics (name VARCHAR(10), pic BLOB)");
  std::unique_ptr<TBitmap> b(bitmap(96, 96));
  TStringStream bytes;
  b->SaveToStream(bytes);
  auto ins = std::make_unique<TQuery>(nullptr);
  ins->SetDatabaseName("ReportRun");
  ins->SQL()->SetText("INSERT INTO Pics VALUES ('bmp', :p), ('empty', :e)");
  ins->Params()->ParamByName("p")->SetAsBlob(bytes.DataString());
  ins->Params()->ParamByName("e")->SetAsBlob("");
  ins->ExecSQL();
  struct Case {
    const char* row;
    const char* field;
    bool stretch;
    Records records;
  } cases[] = {
      {"bmp", "pic", true, {"EMR_STRETCHDIBITS 76,38 37x38 rop $00CC0020"}},
      {"bmp", "name", true, {}},   // not a blob field: no picture
      {"empty", "pic", false, {}},  // an empty blob: no picture
  };
  for (const Case& c : cases) {
    TQuillRep* r = NewReport();
    TQuery* q = Query("SELECT * FROM Pics WHERE name = '" + String(c.row) + "'");
    r->SetDataSet(q);
    TQRBand* detail = AddBand(r, rbDetail, 600, "Detail", false);
    auto* img = AddControl<TQRDBImage>(detail, 100, 0, 100, 100);
    img->SetDataSet(q);
    img->SetDataField(c.field);
    img->SetStretch(c.stretch);
    Run(r);
    EXPECT_EQ(Pictures(PageRecords(r, 1)), c.records) << c.row << c.field;
  }
  // With Stretch, an empty blob fills the control in its colour.
  TQuillRep* r = NewReport();
  TQuery* q = Query("SELECT * FROM Pics WHERE name = 'empty'");
  r->SetDataSet(q);
  TQRBand* detail = AddBand(r, rbDetail, 600, "Detail", false);
  auto* img = AddControl<TQRDBImage>(detail, 100, 0, 100, 100);
  img->SetDataSet(q);
  img->SetDataField("pic");
  img->SetStretch(true);
  img->SetColor(clRed);
  Run(r);
  Records page = PageRecords(r, 1);
  EXPECT_NE(std::find(page.begin(), page.end(), "EMR_CREATEBRUSHINDIRECT 2 style 0 $0000FF"), page.end());
  EXPECT_EQ(page[page.size() - 2], "EMR_RECTANGLE 76,38,113,76");
}
