#pragma once
// The main window's game column: thirteen titles on the slant showing one
// page of the ROM folder's archives, the selected game, paging by a line,
// the wheel and type-ahead. It works on any host widget, so it is tested
// without the program's windows.
#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "app/TypeAhead.h"

class QLabel;
class QWidget;
class TKvbActiveLabel;
namespace fw {
class TFileListBox;
}

class GameColumn final : public QObject {
  Q_OBJECT
 public:
  static constexpr int kSlots = 13;

  /// Makes the hidden list of archives in `host`; the titles follow with CreateTitles.
  explicit GameColumn(QWidget* host);

  /// The archives of the ROM folder, in the column's order.
  fw::TFileListBox* FLB;

  /// Makes the thirteen title labels on the slant, bold in `font`.
  void CreateTitles(const QFont& font);
  /// The title label of `slot` (null before CreateTitles or outside 0 to 12).
  TKvbActiveLabel* Title(int slot) const;
  /// What the column shows instead of the plain list: the games of a view
  /// of the library (list indexes of FLB), in its order, with their
  /// captions, and what it says when there are none.
  struct Rows {
    std::vector<int> games;
    std::function<std::string(int game)> caption;  // as drawn
    std::function<std::string(int game)> title;    // what type-ahead matches
    bool elide = false;     // a caption too long for its slot ends in "…"
    std::string emptyText;  // said in the titles' place when `games` is empty
  };
  /// Shows `rows`, or with nothing the plain list (every archive in the
  /// list's order, captioned with its game title); the page is kept within
  /// the rows and filled.
  void ShowRows(std::optional<Rows> rows);
  /// The list index (of FLB) of the game on row `row`, -1 when there is none.
  int GameAt(int row) const;
  /// The row that shows the list's game `game`, -1 when none does.
  int RowOf(int game) const;
  /// The width a caption of `slot` may take: its slot's, within the window.
  int SlotWidth(int slot) const;

  /// The number of games listed (rows shown).
  int Count() const;
  /// Reads the list again from `dir` (the process's folder when empty): the
  /// page is kept within the list and filled; throws when the folder cannot
  /// be read, the list then as it was. Returns the number of games.
  int ReadList(const std::string& dir);

  /// Puts the page's game titles (and archive paths) into the thirteen labels.
  void FillPage();
  /// Scrolls the page one line up; false at the top.
  bool LineUp();
  /// Scrolls the page one line down; false at the bottom.
  bool LineDown();
  /// A wheel turn of `angle` eighths of a degree: one line per whole notch,
  /// finer steps added up; returns whether the page moved.
  bool Turn(int angle);

  // The selection belongs to a game: scrolling the page leaves it on its
  // game, also when that game leaves the thirteen slots.

  /// The selection's list index, -1 without games.
  int SelectedIndex() const;
  /// The slot that shows the selection, 0 to 12; -1 when it is scrolled out of view.
  int SelectedSlot() const;
  /// The title label that shows the selection (null when out of view).
  TKvbActiveLabel* SelectedTitle() const { return Title(SelectedSlot()); }
  /// Makes the game in `slot` the selection when it shows one; with `showThumb`, asks for its thumbnail.
  void SelectSlot(int slot, bool showThumb);
  /// Selects list index `index` (brought into the list), scrolling as little as needed.
  void SelectIndex(int index, bool showThumb = true);
  /// Selects list index `index` (brought into the list) as stored, the page left where it is.
  void RestoreSelection(int index);
  /// Brings a selection scrolled out of view back into it; false when it was in view.
  bool BringSelectionIntoView();
  /// Moves the selection by `delta` entries; a selection out of view is only brought back.
  void MoveSelection(int delta);
  /// Draws the selection in the active colour.
  void ShowSelection();
  /// A typed character of the type-ahead at `nowMs` (milliseconds).
  void TypeAhead(QChar typed, int64_t nowMs);
  /// The same at the column's own clock.
  void TypeAhead(QChar typed) { TypeAhead(typed, typeClock_.elapsed()); }

  /// The titles' colours: resting and lit.
  void SetColours(const QColor& title, const QColor& active);

 signals:
  /// The selection was drawn anew (it may have moved to another game).
  void SelectionShown();
  /// A title was clicked.
  void TitleClicked(QObject* title);
  /// The pointer moved on a title (before that title is selected).
  void TitlePointed(QObject* title, Qt::KeyboardModifiers shift, int x, int y);
  /// The selection moved to `title` and its thumbnail is wanted.
  void ThumbWanted(QObject* title);

 private:
  /// After a list read: the selection stays on its game when the list still
  /// has it, else it goes to the nearest title on the page.
  void KeepSelection(const std::string& selectedName);

  /// Puts the page, the counters and the selection within Count() rows.
  void KeepPage();

  QWidget* host_;
  std::optional<Rows> rows_;
  /// Lays the empty view's text line by line into the slots, each line
  /// within its slot's width; hides the lines when there is none.
  void ShowEmptyText();

  std::array<QLabel*, kSlots> emptyLines_{};  // the empty view's text, a line a slot
  std::array<TKvbActiveLabel*, kSlots> titles_{};
  int selected_ = -1;  // the selected game's list index; -1 until a list is read
  int wheelRest_ = 0;  // wheel movement short of a whole notch
  TypeAheadBuffer typeAhead_;
  QElapsedTimer typeClock_;
};
