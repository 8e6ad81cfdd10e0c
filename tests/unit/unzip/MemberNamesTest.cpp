// The name and permission rules for members, on raw directory entries.
#include <gtest/gtest.h>

#include "components/unzip/MemberNames.h"

using zt::unzip::CentralEntry;

namespace {

TEST(MemberNames, LastComponentOnly) {
  // Both slashes separate, even when mixed: "a/b\c.bin" gives "c.bin". An empty result means that
  // no usable name is left, as for "." and "..", a trailing separator or a zero byte inside.
  // Blanks and other leading dots are kept, so "..." is an ordinary name.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"game.bin", "game.bin"},   {"a/b/c.bin", "c.bin"},      {"a\\b\\c.bin", "c.bin"},
      {"a/b\\c.bin", "c.bin"},    {"../../x.bin", "x.bin"},   {"/etc/passwd", "passwd"},
      {"C:\\x\\Y.BIN", "Y.BIN"},  {"", ""},                   {".", ""},
      {"..", ""},                 {"a/..", ""},               {"a\\.", ""},
      {"dir/", ""},               {"dir\\", ""},              {std::string("a\0b", 3), ""},
      {"...", "..."},             {".hidden", ".hidden"},     {"a/ b ", " b "},
  };
  for (const auto& [stored, flat] : cases) EXPECT_EQ(zt::unzip::FlatName(stored), flat) << stored;
}

CentralEntry Entry(const std::string& name, unsigned system, unsigned attrs) {
  CentralEntry e;
  e.name = name;
  e.system = std::uint8_t(system);
  e.externalAttrs = attrs;
  return e;
}

TEST(MemberNames, FolderEntries) {
  EXPECT_TRUE(zt::unzip::IsFolderEntry(Entry("d/", 0, 0)));
  EXPECT_TRUE(zt::unzip::IsFolderEntry(Entry("d\\", 0, 0)));
  // System 3 is Unix, whose mode sits in the upper 16 bits; 0040000 marks a folder. For system 0
  // the DOS attribute 0x10 does.
  EXPECT_TRUE(zt::unzip::IsFolderEntry(Entry("d", 3, 0040755u << 16)));
  EXPECT_TRUE(zt::unzip::IsFolderEntry(Entry("d", 0, 0x10)));
  EXPECT_FALSE(zt::unzip::IsFolderEntry(Entry("f", 3, (0100644u << 16) | 0x10))); // the Unix mode rules
  EXPECT_FALSE(zt::unzip::IsFolderEntry(Entry("f", 0, 0x20)));
}

TEST(MemberNames, Modes) {
  // Just the nine permission bits survive: 0104755 loses its set-user bit and becomes 0755. A
  // regular file with mode 0 keeps 0, but attributes of 0 mean no mode was stored and give 0644.
  // So do symbolic links and other systems, even when their upper bits look like a mode.
  const std::vector<std::tuple<unsigned, unsigned, unsigned>> cases = {
      // system, external attributes, expected bits
      {3, 0100755u << 16, 0755}, {3, 0104755u << 16, 0755}, {3, 0106777u << 16, 0777},
      {3, 0101700u << 16, 0700}, {3, 0100000u << 16, 0},    {3, 0000640u << 16, 0640},
      {3, 0120777u << 16, 0644}, {3, 0, 0644},              {0, 0x01, 0644},
      {0, 0100755u << 16, 0644}, {11, 0x20, 0644},
  };
  for (const auto& [system, attrs, mode] : cases)
    EXPECT_EQ(zt::unzip::FileMode(Entry("f", system, attrs)), mode) << std::oct << system << " " << attrs;
}

} // namespace
