// The windows hidden at start made after the main window's first paint:
// wired as when made at once, made at once when asked for earlier, and not
// put off when a wrong path must be reported at start.
#include <gtest/gtest.h>
#include <algorithm>
#include "tests/gui/app/RomFolderFixture.h"
#include "tests/support/RunLoop.h"

using namespace zt::test;

namespace {

class LaterWindows : public RomFolderTest {
 protected:
  void SetUp() override {
    RomFolderTest::SetUp();
    paths = PresetValidPaths();
  }
  ValidPaths paths;
};

std::vector<fw::TForm*> Expected(std::initializer_list<fw::TForm*> forms) { return forms; }

TEST_F(LaterWindows, FollowTheFirstPaintWiredAsTheOthers) {
  AddRom("one.zip");
  ProgramWindows windows(false);
  windows.Create(::LaterWindows::AfterFirstPaint);
  EXPECT_EQ(TestApp().Forms(), Expected({F_ZTMAN, F_Skin}));
  for (const void* later : {(void*)F_PIC, (void*)F_About, (void*)F_Setup, (void*)F_PIC_SEL}) EXPECT_EQ(later, nullptr);
  const auto made = [] { return F_PIC && F_About && F_Setup && F_PIC_SEL; };
  EXPECT_FALSE(RunLoopUntil(made, 50)) << "made before the main window was drawn";

  F_ZTMAN->show();
  ASSERT_TRUE(RunLoopUntil(made, 5000));
  EXPECT_EQ(TestApp().Forms(), Expected({F_ZTMAN, F_Skin, F_PIC, F_About, F_Setup, F_PIC_SEL}));
  // The setup window's request to read the ROM folder again reaches the main window.
  AddRom("two.zip");
  emit F_Setup->ReadRomList(F_Setup);
  EXPECT_EQ(F_ZTMAN->L_T->text(), "2 Roms");
  EXPECT_TRUE(windows.dialogs->Texts("error").empty());
  EXPECT_TRUE(windows.dialogs->Texts("message").empty());
}

TEST_F(LaterWindows, AreMadeAtOnceWhenAskedForBeforeThePaint) {
  struct Case {
    const char* what;
    void (TF_ZTMAN::*ask)(QObject*);
    fw::TForm** shown;
  };
  const Case cases[] = {{"setup", &TF_ZTMAN::ShowSetup, reinterpret_cast<fw::TForm**>(&F_Setup)},
                        {"snapshot viewer", &TF_ZTMAN::ShowSSView, reinterpret_cast<fw::TForm**>(&F_PIC)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramWindows windows(false);
    windows.Create(::LaterWindows::AfterFirstPaint);
    ASSERT_EQ(*c.shown, nullptr);
    (F_ZTMAN->*c.ask)(F_ZTMAN);
    ASSERT_NE(*c.shown, nullptr);
    EXPECT_TRUE((*c.shown)->isVisible());
    EXPECT_EQ(TestApp().Forms(), Expected({F_ZTMAN, F_Skin, F_PIC, F_About, F_Setup, F_PIC_SEL}));
    (*c.shown)->hide();
    // Made once: the first paint makes no second copy.
    const std::vector<fw::TForm*> forms = TestApp().Forms();
    F_ZTMAN->show();
    RunLoopUntil([] { return false; }, 100);
    EXPECT_EQ(TestApp().Forms(), forms);
  }
}

TEST_F(LaterWindows, AreNotPutOffWhenAPathMustBeReportedAtStart) {
  PresetSetting("BiosZip", paths.romDir + "/missing.zip");
  ProgramWindows windows(false);
  windows.dialogs->onDialog = [](QDialog&) { return int(QDialog::Accepted); };
  windows.Create(::LaterWindows::AfterFirstPaint);
  EXPECT_EQ(TestApp().Forms(), Expected({F_ZTMAN, F_PIC, F_About, F_Setup, F_PIC_SEL, F_Skin}));
  const std::vector<std::string> messages = windows.dialogs->Texts("message");
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.find("Bios Archive") != std::string::npos; }));
}

TEST_F(LaterWindows, AreNotMadeForTheShutdown) {
  {
    ProgramWindows windows(false);
    windows.Create(::LaterWindows::AfterFirstPaint);
  }
  EXPECT_TRUE(TestApp().Forms().empty());
  EXPECT_EQ(F_Setup, nullptr);
  // A later start still makes them after its first paint.
  ProgramWindows windows(false);
  windows.Create(::LaterWindows::AfterFirstPaint);
  F_ZTMAN->show();
  EXPECT_TRUE(RunLoopUntil([] { return F_PIC && F_About && F_Setup && F_PIC_SEL; }, 5000));
}

} // namespace
