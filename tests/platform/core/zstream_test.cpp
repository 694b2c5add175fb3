#include <gtest/gtest.h>

#include "platform/core/zstream.h"

namespace {

String Inflate(const String& packed) {
  TMemoryStream src(packed);
  TDecompressionStream z(src);
  String out;
  char buf[1000];
  for (int64_t n; (n = z.Read(buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  return out;
}

TEST(CompressionStream, DeflatesInTheZlibFormat) {
  String text;
  for (int i = 0; i < 5000; ++i) text += "BT /F1 12 Tf " + std::to_string(i) + " Td (Invoice) Tj ET\n";
  TMemoryStream packed;
  {
    TCompressionStream z(packed);
    z.WriteBuffer(text.data(), 10);  // several writes of odd sizes
    z.WriteBuffer(text.data() + 10, int64_t(text.size()) - 10);
    EXPECT_EQ(z.Position(), int64_t(text.size()));
  }  // the destructor writes the end
  const String& bytes = packed.Bytes();
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(uint8_t(bytes[0]), 0x78);  // zlib header: deflate, default level
  EXPECT_EQ(uint8_t(bytes[1]), 0x9C);
  EXPECT_LT(bytes.size(), text.size() / 5);
  EXPECT_EQ(Inflate(bytes), text);
}

TEST(CompressionStream, EmptyInputFinishAndMisuse) {
  TMemoryStream packed;
  TCompressionStream z(TCompressionLevel::clMax, packed);
  z.Finish();
  EXPECT_EQ(Inflate(packed.Bytes()), "");
  EXPECT_THROW(z.WriteBuffer("x", 1), ECompressionError);
  char c;
  EXPECT_THROW(z.Read(&c, 1), ECompressionError);
  EXPECT_THROW(z.Seek(0, soBeginning), ECompressionError);
}

TEST(DecompressionStream, CorruptOrCutDataRaises) {
  TMemoryStream packed;
  {
    TCompressionStream z(packed);
    z.WriteString(String(10000, 'a') + "tail");
  }
  String cut = packed.Bytes().substr(0, packed.Bytes().size() / 2);
  EXPECT_THROW(Inflate(cut), EDecompressionError);
  EXPECT_THROW(Inflate("not zlib at all"), EDecompressionError);
  EXPECT_THROW(Inflate(""), EDecompressionError);
}

}  // namespace

namespace {

// A decompression stream cannot tell its size: reading it to its end takes what is left as it
// comes, from wherever the reading stands.
TEST(DecompressionStream, ReadsToItsEndLikeAnyStream) {
  String text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  TMemoryStream packed;
  {
    TCompressionStream z(packed);
    z.WriteString(text);
  }
  packed.SetPosition(0);
  TDecompressionStream whole(packed);
  EXPECT_EQ(whole.ReadAll(), text);
  EXPECT_EQ(whole.ReadAll(), "");  // at its end

  packed.SetPosition(0);
  TDecompressionStream rest(packed);
  char head[7];
  rest.ReadBuffer(head, sizeof head);
  EXPECT_EQ(rest.ReadAll(), text.substr(sizeof head));
}

}  // namespace
