/*
 * Keeps a page of title labels in step with a list of archives, either as read from the folder or
 * as chosen and ordered by a view in rows_. A row is a position in what is shown, a game is an
 * index in FLB, and GameAt and RowOf translate between them. CurRom is the page's first row and
 * MaxRom its upper limit; both are -1 with nothing to show. Changes run from the rows to the page
 * limits, then FillPage, then ShowSelection, which tells listeners. Until CreateTitles has run the
 * label slots are null and get skipped.
 */
#include "app/GameColumn.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include "framework/FileListBox.h"
#include "support/C_ActLab.h"
#include "support/GameTitle.h"
#include "support/Kvbdelv1.h"
#include "support/SkinLook.h"
#include "support/VarConst.h"

namespace {

constexpr int kNotch = 120;  // one wheel notch in eighths of a degree

} // namespace

GameColumn::GameColumn(QWidget* host) : QObject(host), host_(host) {
  FLB = new fw::TFileListBox(host, "FLB");
  FLB->setGeometry(152, 40, 33, 33);
  FLB->SetItemHeight(13);
  FLB->SetMask("*.zip");
  FLB->hide();
  // TypeAhead without a time reads elapsed(), which is undefined on a timer that was never
  // started.
  typeClock_.start();
}

void GameColumn::CreateTitles(const QFont& font) {
  for (int i = 0; i < kSlots; ++i) {
    auto* label = new TKvbActiveLabel(host_);
    label->move(Interpolate(430, 330, static_cast<uint16_t>(i), 10) + 20, 45 + 20 * i);
    label->resize(200 - 3 * i, label->height());
    QFont bold = font;
    bold.setBold(true);
    label->setFont(bold);
    label->SetAutoSize(true);
    label->SetNotActiveColor(QColor(255, 0, 0));
    label->SetActiveColor(QColor(255, 255, 0));
    label->ShowNotActive();
    label->SetCaption("");
    label->SetTag(i);
    label->ReplaceClick(true);
    connect(label, &TKvbActiveLabel::Click, this, &GameColumn::TitleClicked);
    // The pointer on a title makes it the selection, so mouse and keys agree.
    connect(label, &TKvbActiveLabel::MouseMove, this,
            [this, i](QObject* sender, Qt::KeyboardModifiers shift, int x, int y) {
              emit TitlePointed(sender, shift, x, y);
              SelectSlot(i, false);
            });
    // The polling check runs also while a game has the window disabled.
    connect(label, &TKvbActiveLabel::Hot, this, [this, i] {
      if (host_->isEnabled()) SelectSlot(i, false);
    });
    label->show();
    titles_[i] = label;
    TitleLabels[i] = label;
  }
}

TKvbActiveLabel* GameColumn::Title(int slot) const {
  return slot >= 0 && slot < kSlots ? titles_[slot] : nullptr;
}

int GameColumn::Count() const {
  return rows_ ? int(rows_->games.size()) : FLB->Count();
}

// Without a view, row and game are the same number. With one, games {4, 9, 2} make row 1 game 9,
// and RowOf(9) gives 1 back.
int GameColumn::GameAt(int row) const {
  if (row < 0 || row >= Count()) return -1;
  return rows_ ? rows_->games[std::size_t(row)] : row;
}

int GameColumn::RowOf(int game) const {
  if (!rows_) return game >= 0 && game < FLB->Count() ? game : -1;
  const auto it = std::find(rows_->games.begin(), rows_->games.end(), game);
  return it == rows_->games.end() ? -1 : int(it - rows_->games.begin());
}

int GameColumn::SlotWidth(int slot) const {
  const TKvbActiveLabel* label = Title(slot);
  const int x = label ? label->x() : 0;
  // Slots narrow by 3 pixels each, from 200 at slot 0 to 164 at slot 12, and stop 8 pixels short
  // of the host's right edge. A narrow host gives 0, not a negative width.
  return std::max(0, std::min(200 - 3 * slot, host_->width() - 8 - x));
}

// rows_ has to be set first, because Count() and everything KeepPage works out depend on it.
void GameColumn::ShowRows(std::optional<Rows> rows) {
  rows_ = std::move(rows);
  ShowEmptyText();
  KeepPage();
}

void GameColumn::ShowEmptyText() {
  // Without titles_[0] there is no font or position to lay the text out with, so nothing is said
  // before CreateTitles.
  const bool empty = rows_ && rows_->games.empty() && !rows_->emptyText.empty() && titles_[0];
  QStringList words;
  if (empty) words = QString::fromStdString(rows_->emptyText).split(' ', Qt::SkipEmptyParts);
  for (int k = 0; k < kSlots; ++k) {
    // Word by word as far as the slot's width takes; a word too long for a
    // slot of its own, or the text beyond the last slot, ends in "…".
    QString line;
    if (titles_[k] && !words.isEmpty()) {
      const QFontMetrics metrics(titles_[k]->font());
      const int width = SlotWidth(k);
      // The first word is taken without measuring, so each pass uses up at least one word even
      // when none fits.
      line = words.takeFirst();
      while (!words.isEmpty() && metrics.horizontalAdvance(line + ' ' + words.first()) <= width)
        line += ' ' + words.takeFirst();
      // The last slot takes all remaining words at once, so that the elision below marks the cut.
      if (k == kSlots - 1 && !words.isEmpty()) line += ' ' + words.join(' ');
      line = metrics.elidedText(line, Qt::ElideRight, width);
    }
    QLabel*& label = emptyLines_[k];
    if (line.isEmpty()) {
      if (label) label->hide();
      continue;
    }
    if (!label) {
      label = new QLabel(host_);
      label->setObjectName("EmptyView");
      label->setTextFormat(Qt::PlainText);
      // The line lies on top of a title label, which would otherwise stop getting the pointer's
      // events.
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    label->setFont(titles_[k]->font());
    SetPaletteColor(label, QPalette::WindowText, titles_[k]->NotActiveColor());
    label->setText(line);
    label->setGeometry(titles_[k]->x(), titles_[k]->y(), SlotWidth(k), QFontMetrics(label->font()).height());
    label->show();
    label->raise();
  }
}

void GameColumn::KeepPage() {
  const int n = Count();
  if (n == 0) {
    CurRom = -1;
    MaxRom = -1;
    FillPage();
    ShowSelection();
    return;
  }
  // With 20 rows MaxRom is 7 and the last page shows rows 7 to 19; with 13 or fewer it is 0 and
  // the page cannot scroll.
  MaxRom = std::max(n - kSlots, 0);
  CurRom = std::clamp(CurRom, 0, MaxRom);
  FillPage();
  KeepSelection(std::string());
}

int GameColumn::ReadList(const std::string& dir) {
  const int before = SelectedIndex();
  const int game = GameAt(before);
  // The name is kept because an index may mean another archive after the read. SetDirectory may
  // throw, so rows_ and the page are not touched until it has returned.
  const std::string selectedName = game >= 0 && game < FLB->Count() ? FLB->Name(game) : std::string();
  if (!dir.empty()) FLB->SetDirectory(dir);
  else FLB->Update();
  // The rows of a view name games of the list read before.
  rows_.reset();
  ShowEmptyText();
  const int n = FLB->Count();
  if (n == 0) {
    CurRom = -1;
    MaxRom = -1;
    return 0;
  }
  MaxRom = std::max(n - kSlots, 0);
  CurRom = std::clamp(CurRom, 0, MaxRom);
  FillPage();
  KeepSelection(selectedName);
  return n;
}

void GameColumn::FillPage() {
  const int n = Count();
  for (int k = 0; k < kSlots; ++k) {
    const int i = CurRom + k;
    TKvbActiveLabel* slot = titles_[k];
    if (!slot) continue;
    if (i >= 0 && i < n) {
      const int game = GameAt(i);
      const std::string name = FLB->Name(game);
      std::string caption = rows_ ? rows_->caption(game) : GameTitle(name);
      if (rows_ && rows_->elide)
        caption = QFontMetrics(slot->font())
                      .elidedText(QString::fromStdString(caption), Qt::ElideRight, SlotWidth(k))
                      .toStdString();
      slot->SetCaption(caption);
      // The hint is more than a tooltip: ExecuteRom takes the archive's path from it, and an empty
      // hint marks a slot without a game.
      slot->SetHint(ReplaceText("//", "/", RomDir + "/" + name, false));
    } else {
      slot->SetCaption("");
      slot->SetHint("");
    }
  }
}

bool GameColumn::LineUp() {
  if (CurRom < 1) return false;
  --CurRom;
  FillPage();
  ShowSelection();
  return true;
}

bool GameColumn::LineDown() {
  // This also covers an empty list, where both values are -1.
  if (CurRom >= MaxRom) return false;
  ++CurRom;
  FillPage();
  ShowSelection();
  return true;
}

bool GameColumn::Turn(int angle) {
  // A turn the other way starts afresh; fine steps add up to whole notches.
  if ((angle > 0) != (wheelRest_ > 0)) wheelRest_ = 0;
  wheelRest_ += angle;
  bool scrolled = false;
  // Steps of 50, 50 and 50 add up to 150: one line up, with 30 kept for the next turn.
  for (; wheelRest_ >= kNotch; wheelRest_ -= kNotch, scrolled = true) LineUp();
  for (; wheelRest_ <= -kNotch; wheelRest_ += kNotch, scrolled = true) LineDown();
  return scrolled;
}

int GameColumn::SelectedIndex() const {
  return CurRom >= 0 && Count() > 0 ? selected_ : -1;
}

int GameColumn::SelectedSlot() const {
  const int slot = SelectedIndex() - CurRom;
  // The index needs its own test: with an empty list, -1 less a CurRom of -1 would give slot 0.
  return SelectedIndex() >= 0 && slot >= 0 && slot < kSlots ? slot : -1;
}

void GameColumn::ShowSelection() {
  const int selected = SelectedSlot();
  for (int k = 0; k < kSlots; ++k)
    if (titles_[k]) titles_[k]->SetSelected(k == selected);
  emit SelectionShown();
}

void GameColumn::KeepSelection(const std::string& selectedName) {
  const int n = Count();
  // Returning here also keeps the clamp below valid, since its upper bound would fall under CurRom
  // without rows.
  if (CurRom < 0 || n == 0) return;
  int index = -1;
  if (!selectedName.empty())
    for (int i = 0; i < n && index < 0; ++i)
      if (FLB->Name(GameAt(i)) == selectedName) index = i;
  // The first read, or a list without that game: the nearest title on the page.
  selected_ = index >= 0 ? index : std::clamp(selected_, CurRom, std::min(CurRom + kSlots, n) - 1);
  ShowSelection();
}

void GameColumn::SelectSlot(int slot, bool showThumb) {
  if (slot < 0 || slot >= kSlots || CurRom < 0 || CurRom + slot >= Count()) return;
  // Pointer moves and the polling check call this repeatedly for the same slot, so an unchanged
  // selection is not drawn again. A wanted thumbnail is still asked for.
  if (CurRom + slot != selected_) {
    selected_ = CurRom + slot;
    ShowSelection();
  }
  if (showThumb && titles_[slot]) emit ThumbWanted(titles_[slot]);
}

void GameColumn::SelectIndex(int index, bool showThumb) {
  const int n = Count();
  if (CurRom < 0 || n == 0) return;
  index = std::clamp(index, 0, n - 1);
  // The page moves just far enough: from CurRom 0, index 15 gives 3, which puts the game in the
  // last slot, while index 5 leaves the page alone.
  const int first = std::clamp(CurRom, index - (kSlots - 1), index);
  if (first != CurRom) {
    CurRom = std::clamp(first, 0, MaxRom);
    FillPage();
  }
  selected_ = index;
  ShowSelection();
  if (showThumb && SelectedTitle()) emit ThumbWanted(SelectedTitle());
}

void GameColumn::RestoreSelection(int index) {
  const int n = Count();
  if (CurRom < 0 || n == 0) return;
  selected_ = std::clamp(index, 0, n - 1);
  ShowSelection();
}

bool GameColumn::BringSelectionIntoView() {
  if (SelectedIndex() < 0 || SelectedSlot() >= 0) return false;
  SelectIndex(selected_);
  return true;
}

void GameColumn::MoveSelection(int delta) {
  // When the selection is out of view, the first move scrolls back to it and delta is dropped.
  // Otherwise SelectIndex clamps the target, so moving past either end stays there.
  if (CurRom < 0 || BringSelectionIntoView()) return;
  SelectIndex(SelectedIndex() + delta);
}

void GameColumn::TypeAhead(QChar typed, int64_t nowMs) {
  // The character joins the prefix before the list is checked, so typing over an empty list still
  // counts.
  const QString prefix = typeAhead_.Add(typed, nowMs);
  const int n = Count();
  if (CurRom < 0 || n == 0) return;
  // A new prefix looks from the next game on; a longer one may stay on this one.
  const int start = SelectedIndex() + (typeAhead_.Fresh() ? 1 : 0);
  const int found = FindTitleWithPrefix(n, start, prefix, [this](int i) {
    return rows_ ? rows_->title(GameAt(i)) : GameTitle(FLB->Name(i));
  });
  if (found >= 0) SelectIndex(found);
}

void GameColumn::SetColours(const QColor& title, const QColor& active) {
  for (TKvbActiveLabel* label : titles_) {
    if (!label) continue;
    label->SetNotActiveColor(title);
    label->SetActiveColor(active);
  }
  // Lines not made yet need nothing here, as ShowEmptyText copies the title's resting colour when
  // it lays them out.
  for (QLabel* line : emptyLines_)
    if (line) SetPaletteColor(line, QPalette::WindowText, title);
}
