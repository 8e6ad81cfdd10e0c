/*
 * Checks that EncodeText and DecodeText undo each other and pins the exact encoded form. Encoding
 * first adds the repeated key to the data, byte by byte, then writes each sum as two characters if
 * the alphabet has exactly 16. Decoding takes the same steps backwards, so both calls need the
 * same key and alphabet.
 */
#include <gtest/gtest.h>

#include <random>

#include "support/Kvbdelv1.h"

namespace {

const std::string kHex = "0123456789abcdef";
const std::string kAlpha = "QWERTYUIOPASDFGH";

// Builds the text value by value because a string literal would end at its first zero byte.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

TEST(Scrambler, RoundTripIsByteExact) {
  // The fixed seed gives the same samples on every run, so a failure can be repeated.
  std::mt19937 rng(1234);
  std::vector<std::string> samples = {std::string(), Bytes({0}), Bytes({0, 0, 0, 0, 0, 0}),
                                      Bytes({0xFF, 0x80, 0x7F, 0x00, 0x01, 0xFE})};
  for (size_t n : {1u, 4u, 5u, 6u, 257u, 4096u}) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    samples.push_back(s);
  }
  for (const std::string& key : {std::string("Zt#5k"), std::string("k"), std::string("a longer key \xFF\x01")})
    for (const std::string& alphabet : {kHex, kAlpha, std::string("short")})
      for (const std::string& data : samples) {
        const std::string encoded = EncodeText(data, key, alphabet);
        EXPECT_EQ(DecodeText(encoded, key, alphabet), data) << "key " << key << " size " << data.size();
        // "short" has five characters, so the alphabet step is skipped and the size stays the
        // same.
        if (alphabet.size() == 16) {
          EXPECT_EQ(encoded.size(), 2 * data.size());
          EXPECT_EQ(encoded.find_first_not_of(alphabet), std::string::npos);
        }
      }
}

// The last key position adds zero in place of the key's character. Six zero bytes become 41 42 43
// 44 00 41, so the high halves are 444404 and the low halves 123401.
TEST(Scrambler, FiveCharacterKeyPairsEveryFifthByteWithZero) {
  // Without the 16-character alphabet the shifted bytes come out as they are.
  EXPECT_EQ(EncodeText(std::string(11, '\0'), "ABCDE", ""), Bytes({'A', 'B', 'C', 'D', 0, 'A', 'B', 'C', 'D', 0, 'A'}));
  // High halves of all bytes first, then the low halves.
  EXPECT_EQ(EncodeText(std::string(6, '\0'), "ABCDE", kHex), "444404123401");
  EXPECT_EQ(DecodeText("444404123401", "ABCDE", kHex), std::string(6, '\0'));
}

// In the second alphabet the halves 1, 10, 15 and 2, 11, 0 pick W, A, H and E, S, Q.
TEST(Scrambler, ThreeBytesGiveSixCharactersHighHalvesFirst) {
  EXPECT_EQ(EncodeText(Bytes({0x12, 0xAB, 0xF0}), "k", kHex), "1af2b0");
  EXPECT_EQ(EncodeText(Bytes({0x12, 0xAB, 0xF0}), "k", kAlpha), "WAHESQ");
}

// 0xFF + 0x02 is 0x101, cut to 0x01. The second byte is paired with zero, so the x has no effect.
TEST(Scrambler, SumsWrapAround) {
  EXPECT_EQ(EncodeText(Bytes({0xFF, 0xFF}), "\x02x", ""), Bytes({0x01, 0xFF}));
  EXPECT_EQ(DecodeText(Bytes({0x01, 0x00}), "\x02x", ""), Bytes({0xFF, 0x00}));
}

// An empty key skips the alphabet step as well, even with 16 characters given.
TEST(Scrambler, EmptyKeyChangesNothing) {
  const std::string data = Bytes({0, 1, 0xFF});
  EXPECT_EQ(EncodeText(data, "", kHex), data);
  EXPECT_EQ(DecodeText("not hex at all", "", kHex), "not hex at all");
}

TEST(Scrambler, OneCharacterKeyLeavesOnlyTheAlphabetStep) {
  const std::string data = Bytes({0, 'a', 0xFF, 0x10});
  EXPECT_EQ(EncodeText(data, "Q", "no alphabet"), data);
  EXPECT_EQ(EncodeText(data, "Q", kHex), "06f1" "01f0");
}

// Seven characters make 7 / 2 = 3 pairs, with the low halves starting at index 3. A single
// character makes no pair.
TEST(Scrambler, OddLengthDecodeIgnoresTheLastCharacter) {
  EXPECT_EQ(DecodeText("1af2b0", "k", kHex), Bytes({0x12, 0xAB, 0xF0}));
  EXPECT_EQ(DecodeText("1af2b0X", "k", kHex), Bytes({0x12, 0xAB, 0xF0}));
  EXPECT_EQ(DecodeText("5", "k", kHex), "");
}

TEST(Scrambler, CharactersOutsideTheAlphabetKeepTheirCode) {
  // 'g' (0x67) stands for itself: (0 + 16 * 0x67) mod 256 = 0x70.
  EXPECT_EQ(DecodeText("g0", "k", kHex), Bytes({0x70}));
}

} // namespace
