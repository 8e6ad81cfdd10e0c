// A failure's reason is filled in only for a caller that asks for it, and
// replaces whatever an earlier failure left there.
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace {

using zt::platform::Error;
using zt::platform::Fail;

TEST(Error, FailJoinsItsPartsForACallerThatAsksAndIsFalse) {
  Error error{"an earlier failure", EIO};
  const std::string folder = "/roms";
  EXPECT_FALSE(Fail(&error, ENOENT, "Cannot use folder ", folder, ": ", std::string_view("No such file")));
  EXPECT_EQ(error.message, "Cannot use folder /roms: No such file");
  EXPECT_EQ(error.code, ENOENT);
  EXPECT_FALSE(Fail(&error, 0, folder, " belongs to another user"));
  EXPECT_EQ(error.message, "/roms belongs to another user");
  EXPECT_EQ(error.code, 0);
  EXPECT_FALSE(Fail(nullptr, ENOENT, "nobody reads this"));
}

} // namespace
