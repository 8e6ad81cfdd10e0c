// The main window's hover handlers: a hot spot under the pointer is lit,
// moving onto another control puts every spot and the thumbnail area back,
// and a title under the pointer shows its game's thumbnail.
#include <QLabel>
#include <utility>
#include "app/ZtMan_U.h"
#include "framework/Application.h"
#include "framework/Image.h"
#include "snapshots/SShot_U.h"
#include "support/C_ActLab.h"
#include "support/GameTitle.h"
#include "support/VarConst.h"

void TF_ZTMAN::ShowActImg(QObject* sender, Qt::KeyboardModifiers, int, int) {
  LastThumbGame.clear();
  if (F_PIC && F_PIC->Caption() != "SnapShot Viewer") F_PIC->hide();
  if (MoveWin) return;

  const std::string name = sender ? sender->objectName().toStdString() : std::string();
  if (LastHotSpot != name) canvas_->PutBackSpots();
  const BackgroundCanvas& c = *canvas_;
  const bool lit = sender == c.Img_ZTO || sender == c.Img_Setup || sender == c.Img_Exit ||
                   (sender == c.Img_UP && CurRom > 0) || (sender == c.Img_Down && CurRom < MaxRom);
  if (lit) canvas_->LightSpot(*static_cast<fw::TImage*>(sender));
  LastHotSpot = name;
}

void TF_ZTMAN::ShowThumb4Game(QObject* sender, Qt::KeyboardModifiers, int, int) {
  const auto* label = qobject_cast<const QLabel*>(sender);
  const auto* titleLabel = qobject_cast<const TKvbActiveLabel*>(sender);
  // A title slot's game is named by its archive: the caption may show a full
  // name, a favourite's mark or an elided end.
  const int game = titleLabel ? column_->GameAt(CurRom + titleLabel->Tag()) : -1;
  const std::string title = game >= 0   ? GameTitle(column_->FLB->Name(game))
                            : titleLabel ? titleLabel->Caption()
                            : label      ? label->text().toStdString()
                                         : std::string();
  if (title == LastThumbGame) return;
  LastThumbGame = title;
  LastHotSpot = sender ? sender->objectName().toStdString() : std::string();
  // Looked up by the archive's title first, then by the full name.
  const std::string fullName = game >= 0 && game < shelf_->Size() ? shelf_->Title(game) : title;

  // A file that cannot be read is reported once: the title is already noted.
  fw::Guarded([&] { ShowThumbOf(title, fullName); });
}

void TF_ZTMAN::ShowThumbOf(const std::string& title, const std::string& fullName, bool quiet) {
  using Thumb = BackgroundCanvas::Thumb;
  pendingThumb_.reset();
  Thumb shown = canvas_->ShowThumbnail(ThumbDir, title);
  if (shown == Thumb::None && !fullName.empty() && fullName != title) shown = canvas_->ShowThumbnail(ThumbDir, fullName);
  if (shown == Thumb::Shown) return;
  // A game without one shows none, not the game's before; nor does one
  // whose thumbnail is known only once the folder's names are in.
  canvas_->ClearThumbnail();
  if (shown == Thumb::NamesPending) {
    pendingThumb_ = PendingThumb{title, fullName, quiet};
    return;
  }
  if (F_PIC) F_PIC->hide();
}

void TF_ZTMAN::ShowThumbQuietly(const std::string& title, const std::string& fullName) {
  try {
    ShowThumbOf(title, fullName, true);
  } catch (const std::exception&) {
    // No box before the window: the thumbnail is left out, and its error
    // shows when the user points at or selects the game.
    LastThumbGame.clear();
    canvas_->ClearThumbnail();
  }
}

void TF_ZTMAN::ShowPendingThumb() {
  if (!pendingThumb_) return;
  const PendingThumb pending = *std::exchange(pendingThumb_, std::nullopt);
  // The pointer has moved on meanwhile: that thumbnail is wanted no more.
  if (pending.title != LastThumbGame) return;
  if (pending.quiet) ShowThumbQuietly(pending.title, pending.fullName);
  else fw::Guarded([&] { ShowThumbOf(pending.title, pending.fullName); });
}

void TF_ZTMAN::ShowStartThumb() {
  const TKvbActiveLabel* title = column_->SelectedTitle();
  if (!title) return;
  const int game = SelectedGame();
  LastThumbGame = game >= 0 ? GameTitle(column_->FLB->Name(game)) : title->Caption();
  LastHotSpot.clear();
  const std::string fullName = game >= 0 && game < shelf_->Size() ? shelf_->Title(game) : std::string();
  // The thumbnail folder is not read before the first paint: the thumbnail
  // follows it (AfterFirstPaint), as soon as the folder's names are in.
  if (!painted_) pendingThumb_ = PendingThumb{LastThumbGame, fullName, true};
  else ShowThumbQuietly(LastThumbGame, fullName);
}
