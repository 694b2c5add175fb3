#include <gtest/gtest.h>

#include "report/engine/qrmessages.h"

TEST(QRMessages, TextsWhoseSpacingMatters) {
  // The callers append the value or the percentage straight after these.
  EXPECT_EQ(QRMessage(SqrErrorPrefix), "ERROR: ");
  EXPECT_EQ(QRMessage(SqrNoErrors), "There are no errors. The result is : ");
  EXPECT_EQ("%" + String(" ") + QRMessage(SqrCompleted), "%  Completed");
  EXPECT_EQ(Format(QRMessage(SqrIllegalNumericChar), {"1x"}), "Illegal character in numeric contant \"1x\"");
  EXPECT_EQ(Format(QRMessage(SqrEnterParameter), {2, "IF"}), "Enter 2. parameter for IF");
}

TEST(QRMessages, TableHasEveryTextInItsPlace) {
  for (int i = 0; i < SqrMessageCount; ++i) EXPECT_NE(String(QRDefaultMessage(TQRMsg(i))), "") << i;
  EXPECT_STREQ(QRDefaultMessage(SqrConversionError), "Conversion error");
  EXPECT_STREQ(QRDefaultMessage(SqrUnknownType), "Unknown type");
  EXPECT_STREQ(QRDefaultMessage(SqrDescFormatNumeric), "Formats numeric <N> using the mask in <F>");
  EXPECT_STREQ(QRDefaultMessage(SqrCircularLinking), "Circular linking not allowed");
  EXPECT_STREQ(QRDefaultMessage(SqrOf), "of");
  EXPECT_STREQ(QRDefaultMessage(SqrPaperFirst), "Default size");
  EXPECT_STREQ(QRDefaultMessage(TQRMsg(SqrPaperFirst + 22)), "Envelope #12 4 \\276 x 11");
  EXPECT_STREQ(QRDefaultMessage(SqrPaperLast), "Custom Size");
}

TEST(QRMessages, BandCaptionsAndNamesByBandType) {
  EXPECT_EQ(QRBandCaption(0), "Title");
  EXPECT_EQ(QRBandCaption(8), "Column Header");
  EXPECT_EQ(QRBandCaption(10), "Child");
  EXPECT_EQ(QRBandName(1), "PageHeaderBand");
  EXPECT_EQ(QRBandName(10), "ChildBand");
  EXPECT_EQ(QRBandCaption(11), "");
  EXPECT_EQ(QRBandName(-1), "");
}

TEST(QRMessages, TranslationReplacesTextUntilReset) {
  SetQRMessage(SqrPage, "Seite");
  EXPECT_EQ(QRMessage(SqrPage), "Seite");
  EXPECT_EQ(QRBandCaption(2), "Detail");
  SetQRMessage(SqrDetailCaption, "Detalle");
  EXPECT_EQ(QRBandCaption(2), "Detalle");
  ResetQRMessages();
  EXPECT_EQ(QRMessage(SqrPage), "Page");
  EXPECT_EQ(QRBandCaption(2), "Detail");
}
