// The extender payload: the generator's output is the file in the tree, byte
// for byte, and that file is compiled in as the resource "EXE" "DOS4GW".
#include <gtest/gtest.h>

#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "platform/Process.h"
#include "unit/appexec/TestSupport.h"

using namespace test_support;

namespace {

// With ZT_SOURCE_DIR unset this gives an empty string, since building a std::string from a null
// pointer is undefined. Paths made from it then start at the root of the disk.
std::string SourceDir() {
  const char* dir = std::getenv("ZT_SOURCE_DIR");
  return dir ? dir : "";
}

// Reads a little-endian word: the bytes "MZ" give 0x4D | 0x5A << 8 = 0x5A4D. The casts to uint8_t
// matter where char is signed, because a byte such as 0x90 would otherwise widen to a negative
// number and set the high bits. The caller makes sure that at + 1 lies inside the string.
uint16_t Word(const std::string& s, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
}

TEST(Dos4gw, TheCommittedFileIsTheGeneratorsOutput) {
  TempFolder dir;
  const std::string out = dir / "DOS4GW";
  zt::platform::SpawnOptions o;
  o.program = std::string(std::getenv("ZT_BIN_DIR")) + "/zt-gen-dos4gw";
  o.args = {o.program, out};
  zt::platform::ChildProcess child;
  int err = 0;
  ASSERT_TRUE(zt::platform::ChildProcess::Spawn(o, child, err)) << err;
  int code = -1;
  ASSERT_TRUE(child.Wait(code, err));
  ASSERT_EQ(code, 0);
  const std::string generated = ReadFile(out);
  EXPECT_EQ(generated.size(), 265396u);
  // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 265396 bytes.
  EXPECT_TRUE(generated == ReadFile(SourceDir() + "/resources/EXE/DOS4GW"))
      << "resources/EXE/DOS4GW is stale: rebuild it with the zt-dos4gw-update target";
}

TEST(Dos4gw, IsAWellFormedMzFileThatSaysWhatItIs) {
  const std::string data = ReadFile(SourceDir() + "/resources/EXE/DOS4GW");
  // An ASSERT, because the reads below need the header to be there. For this size, 519 pages with
  // 180 bytes in the last one fit: 518 * 512 + 180 = 265396.
  ASSERT_EQ(data.size(), 265396u);
  EXPECT_EQ(data.substr(0, 2), "MZ");
  // Pages and bytes in the last page describe the whole file.
  EXPECT_EQ((Word(data, 4) - 1) * 512u + Word(data, 2), data.size());
  EXPECT_NE(data.substr(0, 64).find("Zentrox Manager stand-in payload"), std::string::npos);
  EXPECT_NE(data.find("stand-in extender payload of Zentrox Manager"), std::string::npos);
}

TEST(Dos4gw, IsCompiledInAsTheExeResource) {
  QFile resource(":/zt/EXE/DOS4GW");
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
  const QByteArray bytes = resource.readAll();
  const std::string data = ReadFile(SourceDir() + "/resources/EXE/DOS4GW");
  EXPECT_EQ(static_cast<size_t>(bytes.size()), data.size());
  EXPECT_TRUE(std::string(bytes.constData(), static_cast<size_t>(bytes.size())) == data);
}

} // namespace
