#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/variants.h"

namespace {

class VariantTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = FormatSettings();
    SetFormatSettings(TFormatSettings());
  }
  void TearDown() override { SetFormatSettings(saved_); }
  TFormatSettings saved_;
};

TEST_F(VariantTest, KindsAndText) {
  const TDateTime day = EncodeDate(2024, 3, 5);
  const struct {
    Variant v;
    TVarType type;
    const char* text;
  } cases[] = {
      {Variant(), varEmpty, ""},
      {Null(), varNull, ""},
      {Variant(42), varInteger, "42"},
      {Variant(int64_t(1) << 40), varInt64, "1099511627776"},
      {Variant(2.5), varDouble, "2.5"},
      {Variant(Currency::FromRaw(19990)), varCurrency, "1.999"},
      {Variant::FromDate(day), varDate, "3/5/2024"},
      {Variant::FromDate(day + 0.5), varDate, "3/5/2024 12:00:00 PM"},
      {Variant(true), varBoolean, "True"},
      {Variant("Müller"), varString, "Müller"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VarType(c.v), c.type) << c.text;
    EXPECT_EQ(VarToStr(c.v), c.text) << c.text;
  }
  EXPECT_TRUE(VarIsNull(Null()));
  EXPECT_FALSE(VarIsNull(Variant()));
  EXPECT_TRUE(VarIsEmpty(Unassigned()));
  EXPECT_EQ(VarToStrDef(Null(), "n/a"), "n/a");
  EXPECT_THROW(Null().AsString(), EVariantError);
}

TEST_F(VariantTest, Conversions) {
  EXPECT_EQ(Variant("12").AsInteger(), 12);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // half to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_EQ(Variant(true).AsInteger(), 1);
  EXPECT_EQ(Variant().AsInteger(), 0);
  EXPECT_DOUBLE_EQ(Variant("1.25").AsFloat(), 1.25);
  EXPECT_EQ(Variant(1.23456).AsCurrency().Value, 12346);
  EXPECT_EQ(Variant("3/5/2024").AsDateTime(), EncodeDate(2024, 3, 5));
  EXPECT_EQ(VarToDateTime(Variant(45000)), 45000);
  EXPECT_TRUE(Variant("true").AsBoolean());
  EXPECT_TRUE(Variant("-1").AsBoolean());
  EXPECT_FALSE(Variant(0.0).AsBoolean());
  EXPECT_EQ(VarType(VarAsType(Variant("7"), varInteger)), varInteger);
  EXPECT_EQ(VarAsType(Variant(7), varString).AsString(), "7");

  try {
    Null().AsInteger();
    FAIL();
  } catch (const EVariantError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (Integer)");
  }
  EXPECT_THROW(Variant("abc").AsInteger(), EVariantError);
  EXPECT_THROW(Variant("abc").AsFloat(), EVariantError);
  EXPECT_THROW(Variant("abc").AsDateTime(), EVariantError);
  EXPECT_THROW(Variant("maybe").AsBoolean(), EVariantError);
  EXPECT_THROW(Variant(1e12).AsInteger(), EVariantError);
  EXPECT_THROW(Variant(1e300).AsCurrency(), EVariantError);
  EXPECT_THROW(Variant(NAN).AsInt64(), EVariantError);
}

TEST_F(VariantTest, EqualityAndArrays) {
  EXPECT_EQ(Null(), Null());
  EXPECT_NE(Null(), Variant());
  EXPECT_NE(Null(), Variant(0));
  EXPECT_EQ(Variant(2), Variant(2.0));
  EXPECT_EQ(Variant("2.50"), Variant(2.5));
  EXPECT_NE(Variant("abc"), Variant(0));
  EXPECT_EQ(Variant("abc"), Variant(String("abc")));
  EXPECT_NE(Variant("abc"), Variant("ABC"));
  EXPECT_EQ(Variant(Currency::FromRaw(25000)), Variant(2.5));

  Variant keys = VarArrayOf({Variant("Smith"), Variant(12)});
  EXPECT_TRUE(VarIsArray(keys));
  EXPECT_EQ(VarArrayHighBound(keys, 1), 1);
  EXPECT_EQ(keys.ArrayItem(1).AsInteger(), 12);
  EXPECT_EQ(keys, VarArrayOf({Variant("Smith"), Variant(12.0)}));
  EXPECT_THROW(keys.ArrayItem(2), EVariantError);
  EXPECT_THROW(keys.AsString(), EVariantError);
  EXPECT_THROW(VarArrayHighBound(Variant(1), 1), EVariantError);
}

}  // namespace
