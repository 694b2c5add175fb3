#include <gtest/gtest.h>

#include "report/engine/pagestore.h"

namespace {

String bytes(std::initializer_list<int> b) {
  String s;
  for (int v : b) s.push_back(char(v));
  return s;
}

String hex(const String& s) {
  static const char* digits = "0123456789ABCDEF";
  String out;
  for (unsigned char c : s) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

}  // namespace

// Expected codes worked out on paper from the fresh tree (node i has children 2i+1 and 2i+2,
// byte b is leaf 256 + b) and the semi-splay after each byte; bits fill bytes from bit 0 up.
TEST(QRCompress, CodesFollowTheTreeByteForByte) {
  struct Case {
    const char* what;
    String plain;
    String coded;
  };
  String thousandZeros(1000, '\0');
  String longCode = bytes({0x80, 0xCF}) + String(124, char(0xFF)) + bytes({0x07});
  const Case cases[] = {
      {"empty", "", ""},
      // A fresh byte b lies 8 levels deep: its code is b + 1 in binary, sent root first.
      {"byte 0", bytes({0x00}), bytes({0x80})},
      {"byte 'A'", "A", bytes({0x42})},
      // Byte 255 is the left child of node 255, one level deeper: nine 0 bits.
      {"byte 255", bytes({0xFF}), bytes({0x00, 0x00})},
      // A run: the repeated byte climbs to 4, 2, then 1 bit.
      {"run of 2", String(2, '\0'), bytes({0x80, 0x0F})},
      {"run of 3", String(3, '\0'), bytes({0x80, 0x0F})},
      {"run of 4", String(4, '\0'), bytes({0x80, 0x4F})},
      {"run of 5 fills two bytes exactly", String(5, '\0'), bytes({0x80, 0xCF})},
      {"run of 6", String(6, '\0'), bytes({0x80, 0xCF, 0x01})},
      {"run of 10", String(10, '\0'), bytes({0x80, 0xCF, 0x1F})},
      // Literals: after 'A' the splay brings its neighbour 'B' up to 5 bits (all right turns).
      {"literals AB", "AB", bytes({0x42, 0x1F})},
      // Mixed: splaying byte 0 leaves the subtree holding 'A' as it was.
      {"mixed 0 A", bytes({0x00}) + "A", bytes({0x80, 0x42})},
      {"long run", thousandZeros, longCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(hex(QRCompressBytes(c.plain)), hex(c.coded));
    EXPECT_EQ(hex(QRDecompressBytes(c.coded, int64_t(c.plain.size()))), hex(c.plain));
  }
}

TEST(QRCompress, EncoderWritesPartialByteOnlyWhenBitsRemain) {
  // Five zeros make 16 bits: no extra byte. Six make 17: one more byte, high bits clear.
  TMemoryStream out;
  {
    TQRCompress coder(&out, true);
    for (int i = 0; i < 6; ++i) coder.CompressByte(0);
    EXPECT_EQ(out.Bytes().size(), 0u) << "nothing is written before the coder is done";
  }  // the destructor writes the last byte
  EXPECT_EQ(hex(out.Bytes()), "80CF01");

  // A decoder on a stream takes just the bytes its code needs and leaves the rest.
  TMemoryStream in(out.Bytes() + "rest");
  TQRCompress decoder(&in, false);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(decoder.DecompressByte(), 0);
  EXPECT_EQ(in.Position(), 3);
}

TEST(QRCompress, RoundTripsEveryByteValueAndIsDeterministic) {
  String plain;
  for (int round = 0; round < 40; ++round)
    for (int b = 0; b < 256; ++b) plain.push_back(char((b * 37 + round * 11) & 0xFF));
  plain += String(3000, 'x') + plain;
  String coded = QRCompressBytes(plain);
  EXPECT_EQ(coded, QRCompressBytes(plain));
  EXPECT_EQ(QRDecompressBytes(coded, int64_t(plain.size())), plain);
  // A run gets cheap quickly: 3000 repeats cost far fewer than 3000 bytes.
  EXPECT_LT(QRCompressBytes(String(3000, 'x')).size(), 400u);
}

TEST(QRCompress, DamagedCodeIsRefused) {
  String coded = QRCompressBytes(String(5, '\0'));
  // Asking for more bytes than the code holds runs out of code bytes.
  EXPECT_THROW(QRDecompressBytes(coded, 6), EQRPFileError);
  EXPECT_THROW(QRDecompressBytes(coded.substr(0, 1), 3), EQRPFileError);
  // A length no code of this size could carry is refused before anything is allocated.
  EXPECT_THROW(QRDecompressBytes(coded, 17), EQRPFileError);
  EXPECT_THROW(QRDecompressBytes(coded, -1), EQRPFileError);
  EXPECT_THROW(QRDecompressBytes(coded, int64_t(1) << 40), EQRPFileError);
  // Left-over code bytes mean the length and the data disagree.
  EXPECT_THROW(QRDecompressBytes(coded + "\x01", 5), EQRPFileError);
}
