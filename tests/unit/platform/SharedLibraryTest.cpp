// A library loaded at run time: closed with its object unless left loaded,
// once only when moved, and each failure named.
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace {

using zt::platform::Error;
using zt::platform::SharedLibrary;

// Installed with the program's own dependencies, and loaded by nothing here.
constexpr const char* kLibrary = "libarchive.so.13";

TEST(SharedLibrary, IsClosedWithItsObjectUnlessLeftLoaded) {
  ASSERT_FALSE(SharedLibrary::InProcess(kLibrary));
  {
    SharedLibrary lib;
    ASSERT_TRUE(lib.Open(kLibrary));
    EXPECT_TRUE(SharedLibrary::InProcess(kLibrary));
    SharedLibrary moved = std::move(lib);  // one owner, one close
    EXPECT_FALSE(lib.IsOpen());
    EXPECT_TRUE(moved.IsOpen());
  }
  EXPECT_FALSE(SharedLibrary::InProcess(kLibrary));
  {
    SharedLibrary lib;
    ASSERT_TRUE(lib.Open(kLibrary));
    lib.LeaveLoaded();
  }
  EXPECT_TRUE(SharedLibrary::InProcess(kLibrary));
}

TEST(SharedLibrary, FindsItsFunctionsAndNamesWhatIsMissing) {
  SharedLibrary lib;
  ASSERT_TRUE(lib.Open("libm.so.6"));
  double (*cosine)(double) = nullptr;
  ASSERT_TRUE(lib.Find(cosine, "cos"));
  EXPECT_EQ(cosine(0.0), 1.0);

  Error error;
  void (*missing)() = reinterpret_cast<void (*)()>(&std::abort);
  EXPECT_FALSE(lib.Find(missing, "zt_no_such_function", &error));
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(error.message, "libm.so.6 has no zt_no_such_function");
  EXPECT_FALSE(lib.Find(missing, "zt_no_such_function"));  // no error asked for: none made

  SharedLibrary absent;
  EXPECT_FALSE(absent.Open("libzt-no-such-library.so.0", &error));
  EXPECT_FALSE(absent.IsOpen());
  EXPECT_EQ(error.message.rfind("libzt-no-such-library.so.0 could not be loaded: ", 0), 0u) << error.message;
  EXPECT_FALSE(absent.Find(missing, "cos"));
}

} // namespace
