// The program's own resources: the extender is lent as it is stored, and a
// missing one is refused by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/Exceptions.h"
#include "framework/Resources.h"

namespace {

std::string SourceFile(const std::string& relative) {
  const char* source = std::getenv("ZT_SOURCE_DIR");
  std::ifstream in(std::string(source ? source : ".") + "/resources/" + relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LendResource, GivesTheStoredExtenderBytes) {
  const std::string expected = SourceFile("EXE/DOS4GW");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(std::string(fw::LendResource("EXE", "DOS4GW")), expected);
  // Lent, not copied: the same bytes each time.
  EXPECT_EQ(fw::LendResource("EXE", "DOS4GW").data(), fw::LendResource("EXE", "DOS4GW").data());
  EXPECT_EQ(fw::LoadResource("EXE", "DOS4GW").toStdString(), expected);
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
