// The hover look of the hot spots: lit from the highlighted picture under
// the pointer, put back from the normal picture when the pointer moves on.
#include <QTest>
#include "snapshots/SShot_U.h"
#include "support/C_MovLab.h"
#include "tests/gui/skins/SkinFixture.h"

using namespace zt::test;

namespace {

// Calls the main window's ShowActImg() with a chosen sender and samples pixels of the back picture
// to see which spot is lit. The skin's normal and highlighted pictures are flat in different
// colours, so a pixel tells which picture it was copied from. kMark occurs in neither, so a
// painted marker that survives a move proves that nothing was restored there. The tests steer the
// handler through the globals CurRom, MaxRom and MoveWin and read its state back from LastHotSpot
// and LastThumbGame.
constexpr QRgb kNormal = 0xFF204060, kLit = 0xFFE0C040, kTile = 0xFF103010, kMark = 0xFF00FF00;

class Hover : public SkinTest {
 protected:
  // The skin files and the stored setting must exist before Start(), because the saved skin is
  // looked up while the windows are made. The assertion stops a test whose pixel checks would
  // otherwise run against another background.
  void SetUp() override {
    SkinTest::SetUp();
    AddBitmapSkin("Spots", kNormal, kLit, kTile);
    PresetSetting("Skin", "Spots");
    Start();
    ASSERT_EQ(SkinName, "Spots");
  }
  void Move(QObject* sender) { F_ZTMAN->ShowActImg(sender, {}, 0, 0); }
  // Samples two opposite corners and the centre. QRect's right() and bottom() are the last pixels
  // inside, so kExit (482, 0, 30, 41) is read at (482, 0), (511, 40) and (496, 20). A half-painted
  // spot is neither Lit nor Dark, so a false Lit() does not imply Dark().
  bool Lit(const QRect& r) const {
    return BackAt(r.left(), r.top()) == kLit && BackAt(r.right(), r.bottom()) == kLit &&
           BackAt(r.center().x(), r.center().y()) == kLit;
  }
  bool Dark(const QRect& r) const {
    return BackAt(r.left(), r.top()) == kNormal && BackAt(r.right(), r.bottom()) == kNormal &&
           BackAt(r.center().x(), r.center().y()) == kNormal;
  }
  // Paints `r` of the background in a marker colour.
  void Mark(const QRect& r) {
    QImage marker(r.size(), QImage::Format_RGB32);
    marker.fill(kMark);
    F_ZTMAN->Canvas().back->CanvasBitmap().Draw(r.left(), r.top(), fw::TBitmap(marker));
  }
  void Scroll(int cur, int max) { CurRom = cur, MaxRom = max; }
};

TEST_F(Hover, SpotLightsUnderThePointerAndDarkensWhenItLeaves) {
  // One of five leaves room in both directions; without it the two arrow cases would not light.
  Scroll(1, 5);
  struct Case { fw::TImage* spot; QRect rect; };
  const Case cases[] = {{F_ZTMAN->Canvas().Img_Exit, kExit}, {F_ZTMAN->Canvas().Img_ZTO, kZto}, {F_ZTMAN->Canvas().Img_Setup, kSetup},
                        {F_ZTMAN->Canvas().Img_UP, kUp}, {F_ZTMAN->Canvas().Img_Down, kDown}};
  for (const Case& c : cases) {
    Move(F_ZTMAN->Canvas().back);
    Move(c.spot);
    EXPECT_TRUE(Lit(c.rect)) << c.spot->Name();
    // The pixel just left of the spot must keep the normal colour, so the copy has to stop at the
    // spot's own edge.
    EXPECT_EQ(BackAt(c.rect.left() - 1, c.rect.top() + 1), kNormal) << c.spot->Name();
    EXPECT_EQ(LastHotSpot, c.spot->Name());
    Move(F_ZTMAN->Canvas().back);
    EXPECT_TRUE(Dark(c.rect)) << c.spot->Name();
    EXPECT_EQ(LastHotSpot, "back");
  }
}

TEST_F(Hover, MovingFromSpotToSpotLeavesOnlyTheNewOneLit) {
  Move(F_ZTMAN->Canvas().Img_ZTO);
  Move(F_ZTMAN->Canvas().Img_Exit);
  EXPECT_TRUE(Dark(kZto));
  EXPECT_TRUE(Lit(kExit));
}

TEST_F(Hover, ArrowsLightOnlyWhenTheyCanScroll) {
  struct Case { int cur, max; bool up, down; };
  // At 0 of 5 only the down arrow lights, at 5 of 5 only the up arrow, at 2 of 5 both. A single
  // entry (0/0) and an empty list (-1/-1) light neither.
  const Case cases[] = {{0, 5, false, true}, {5, 5, true, false}, {2, 5, true, true}, {0, 0, false, false},
                        {-1, -1, false, false}};
  for (const Case& c : cases) {
    Scroll(c.cur, c.max);
    Move(F_ZTMAN->Canvas().back);
    Move(F_ZTMAN->Canvas().Img_UP);
    EXPECT_EQ(Lit(kUp), c.up) << c.cur << "/" << c.max;
    // Where the arrow must not light, it has to be wholly normal, which a failed Lit() alone would
    // not show.
    EXPECT_TRUE(Dark(kUp) || c.up);
    Move(F_ZTMAN->Canvas().back);
    Move(F_ZTMAN->Canvas().Img_Down);
    EXPECT_EQ(Lit(kDown), c.down) << c.cur << "/" << c.max;
    EXPECT_TRUE(Dark(kDown) || c.down);
  }
}

TEST_F(Hover, LitArrowStaysLitAfterTheListEndIsReached) {
  Scroll(4, 5);
  Move(F_ZTMAN->Canvas().Img_Down);
  ASSERT_TRUE(Lit(kDown));
  Scroll(5, 5);
  // The sender is the same as before, so nothing is restored, although at 5 of 5 a fresh visit
  // would not light this arrow.
  Move(F_ZTMAN->Canvas().Img_Down);
  EXPECT_TRUE(Lit(kDown));
  Move(F_ZTMAN->Canvas().back);
  EXPECT_TRUE(Dark(kDown));
}

TEST_F(Hover, DragAreaDarkensEverythingAndLightsNothing) {
  Move(F_ZTMAN->Canvas().Img_Setup);
  ASSERT_TRUE(Lit(kSetup));
  Move(F_ZTMAN->MoveAll);
  EXPECT_TRUE(Dark(kSetup));
  EXPECT_EQ(BackAt(280, 160), kNormal);  // inside the drag area
  EXPECT_EQ(LastHotSpot, "MoveAll");
}

TEST_F(Hover, NothingChangesWhileDragging) {
  Move(F_ZTMAN->Canvas().Img_Exit);
  MoveWin = true;
  Move(F_ZTMAN->Canvas().back);
  // While MoveWin is set, neither the restore nor the lighting happens, and LastHotSpot keeps the
  // spot from before the drag.
  Move(F_ZTMAN->Canvas().Img_ZTO);
  EXPECT_TRUE(Lit(kExit));
  EXPECT_TRUE(Dark(kZto));
  EXPECT_EQ(LastHotSpot, "Img_Exit");
  MoveWin = false;
  Move(F_ZTMAN->Canvas().back);
  EXPECT_TRUE(Dark(kExit));
}

TEST_F(Hover, RestoreRunsOnlyWhenTheControlChanges) {
  Move(F_ZTMAN->Canvas().Img_Exit);
  Mark(kZto);
  // Marks the lower right part of the snapshot area, (156, 225) to (375, 348), so its last pixel
  // can show whether that area was restored too.
  Mark(kSnap.adjusted(100, 100, 0, 0));
  Move(F_ZTMAN->Canvas().Img_Exit);
  EXPECT_EQ(BackAt(kZto.center().x(), kZto.center().y()), kMark);
  // A different sender triggers the restore, which also covers places the pointer never visited.
  Move(F_ZTMAN->Canvas().Img_Setup);
  EXPECT_EQ(BackAt(kZto.center().x(), kZto.center().y()), kNormal);
  EXPECT_EQ(BackAt(kSnap.right(), kSnap.bottom()), kNormal);
}

TEST_F(Hover, EmptiesTheThumbnailTitleEveryTime) {
  LastThumbGame = "Blue Moon";
  Move(F_ZTMAN->Canvas().back);
  EXPECT_EQ(LastThumbGame, "");
  LastThumbGame = "Blue Moon";
  // The title is emptied even during a drag, when the rest of the handler's work is held back.
  MoveWin = true;
  Move(F_ZTMAN->Canvas().back);
  EXPECT_EQ(LastThumbGame, "");
  MoveWin = false;
}

TEST_F(Hover, LaunchResetRestoresAllAndNamesTheMainWindow) {
  Move(F_ZTMAN->Canvas().Img_ZTO);
  Mark(kSnap.adjusted(0, 0, -200, -100));
  // The window itself as sender is recorded under its own name, so a following move over the
  // background counts as a change and restores again.
  Move(F_ZTMAN);
  EXPECT_EQ(LastHotSpot, "F_ZTMAN");
  EXPECT_TRUE(Dark(kZto));
  EXPECT_EQ(BackAt(kSnap.left(), kSnap.top()), kNormal);
  // The next move over the background restores everything again.
  Mark(kExit);
  Move(F_ZTMAN->Canvas().back);
  EXPECT_TRUE(Dark(kExit));
}

TEST_F(Hover, ViewerStaysOnlyWhileItIsTheSnapshotViewer) {
  F_PIC->SetCaption("SnapShot Viewer");
  F_PIC->show();
  Move(F_ZTMAN->Canvas().back);
  EXPECT_TRUE(F_PIC->isVisible());
  F_PIC->SetCaption("SnapShot");
  // Same sender as the move before, so the viewer's caption is checked even when the control has
  // not changed.
  Move(F_ZTMAN->Canvas().back);
  EXPECT_FALSE(F_PIC->isVisible());
}

TEST_F(Hover, ApplyingASkinWipesALitSpotButKeepsTheHoverState) {
  Move(F_ZTMAN->Canvas().Img_Exit);
  LastThumbGame = "x";
  Choose("Spots");
  EXPECT_TRUE(Dark(kExit));
  EXPECT_EQ(LastHotSpot, "Img_Exit");
  EXPECT_EQ(LastThumbGame, "x");
}

TEST_F(Hover, RealPointerMovesLightTheSpots) {
  F_ZTMAN->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F_ZTMAN));
  // Starts at a point below the snapshot area and clear of the spots, so the next move really
  // enters the exit spot.
  QTest::mouseMove(F_ZTMAN, QPoint(300, 380));
  QTest::mouseMove(F_ZTMAN, kExit.center());
  EXPECT_TRUE(Lit(kExit));
  QTest::mouseMove(F_ZTMAN, QPoint(300, 380));
  EXPECT_TRUE(Dark(kExit));
  F_ZTMAN->hide();
}

} // namespace
