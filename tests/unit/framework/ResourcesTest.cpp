// The program's own resources: those stored as they are are lent, and a
// missing one is refused by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "framework/Exceptions.h"
#include "framework/Resources.h"

namespace {

std::string SourceFile(const std::string& relative) {
  const char* source = std::getenv("ZT_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/resources/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LendResource, GivesTheStoredBytesOfEachOneKeptAsItIs) {
  // The extender (written at every launch) and the thumbnail mask (read at
  // every start) are stored uncompressed, so that they can be lent.
  const std::pair<const char*, const char*> lent[] = {{"EXE", "DOS4GW"}, {"BITMAP", "SnapMask"}};
  for (auto [type, name] : lent) {
    SCOPED_TRACE(name);
    const std::string expected = SourceFile(std::string(type) + "/" + name);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(std::string(fw::LendResource(type, name)), expected);
    // Lent, not copied: the same bytes each time.
    EXPECT_EQ(fw::LendResource(type, name).data(), fw::LendResource(type, name).data());
    EXPECT_EQ(fw::LoadResource(type, name).toStdString(), expected);
  }
}

TEST(LendResource, RefusesAMissingOne) {
  try {
    fw::LendResource("EXE", "NOSUCH");
    ADD_FAILURE() << "a missing resource was lent";
  } catch (const fw::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Resource NOSUCH not found");
  }
}

} // namespace
