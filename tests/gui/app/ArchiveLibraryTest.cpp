// The archive library is not loaded with the program: it would cost every
// start its loading. The main window has it loaded on a worker once it has
// been drawn, before a launch needs it. A binary of its own, so that nothing
// else in the process has used the library first.
#include <QTest>
#include <gtest/gtest.h>
#include "app/ZtMan_U.h"
#include "components/unzip/VCLUnZip.h"
#include "tests/support/AppFixture.h"

using namespace zt::test;

namespace {

TEST(ArchiveLibrary, IsLoadedOnceTheMainWindowHasBeenDrawnNotWithTheProgram) {
  ProgramWindows windows;
  EXPECT_FALSE(TVCLUnZip::ArchiveLibraryLoaded());
  QTest::qWait(20);
  EXPECT_FALSE(TVCLUnZip::ArchiveLibraryLoaded()) << "loaded before the window was shown";
  F_ZTMAN->show();
  EXPECT_TRUE(QTest::qWaitFor([] { return TVCLUnZip::ArchiveLibraryLoaded(); }, 5000));
}

} // namespace
