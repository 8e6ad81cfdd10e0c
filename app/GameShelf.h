#pragma once
// The main window's game library: the full names and facts of the ROM
// folder's games, the favourites, the play record and the view the column
// shows. Games are numbered as the window's archive list (FLB) numbers them.
#include <QObject>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/GameColumn.h"
#include "app/RecordWrites.h"
#include "launch/Pipeline.h"
#include "library/DatReadInBackground.h"
#include "library/LibraryView.h"
#include "library/PlayRecord.h"
#include "library/SetCheck.h"

class GameShelf final {
 public:
  /// The play record at `recordPath` (opened when first needed); `archives`
  /// gives the list's names in its order when the library is built later.
  GameShelf(std::string recordPath, std::function<std::vector<std::string>()> archives);

  /// Reads the metadata files of `romDir` for `archives` (the list's names in
  /// its order) and the record; each problem is shown once a session. With
  /// neither metadata files nor a record, and all games shown, nothing is
  /// built until a favourite, a launch or another view asks for it.
  /// A DAT is read on a worker: until its names come, the shelf keeps the
  /// titles it showed (by archive name), with the gamelist.xml's names of
  /// the rest. A read still under way is stopped first.
  void Read(const std::vector<std::string>& archives, const std::string& romDir, const std::string& datFile);

  /// `arrived` runs on the GUI thread once a DAT's names are in the shelf,
  /// told whether the shelf was in use before them.
  void WhenNamesArrive(std::function<void(bool wasInUse)> arrived) { arrived_ = std::move(arrived); }
  /// True while a DAT is read for the list.
  bool Reading() const { return bool(datRead_); }
  /// True when a DAT's read is done on its worker, its names not yet taken.
  bool ReadFinished() const { return datRead_ && datRead_->Finished(); }
  /// Stops a DAT's read under way: its names never come.
  void StopReading();
  /// Shows what the last DAT's read found wrong (each text once a session).
  void ShowProblems();

  zt::library::View View() const { return view_; }
  void SetView(zt::library::View view);

  /// True when the column shows more than the archives' names: full names,
  /// a favourite, or a view other than all games.
  bool InUse() const;

  /// The rows for the column, or nothing for the plain list.
  std::optional<GameColumn::Rows> Rows() const;
  /// The count label for `n` rows.
  std::string CountCaption(int n) const { return zt::library::CountCaption(view_, std::size_t(n)); }

  /// The list's game of that archive name (exactly, else without regard to case); -1 when none.
  int Find(const std::string& archive);
  /// The archive name of a game.
  const std::string& Archive(int game) const { return shelf_.Library().Archive(std::size_t(game)); }
  /// The title shown for a game (its full name, else the archive's title).
  const std::string& Title(int game) const { return shelf_.Library().Title(std::size_t(game)); }
  /// The games known to the library: none while nothing is built (the plain
  /// list's titles are then its archives' own).
  int Size() const { return int(shelf_.Library().size()); }

  /// Marks or unmarks a favourite, in the record too.
  void ToggleFavourite(int game);
  bool IsFavourite(int game) const { return game >= 0 && game < Size() && shelf_.IsFavourite(std::size_t(game)); }
  /// Records a launch of the game with archive name `archive` (written to
  /// the record on a worker).
  void RecordLaunch(const std::string& archive, const EmulatorRun& run);

  /// The title shown for the archive `archive`: its full name, else its GameTitle.
  std::string ShownTitle(const std::string& archive) const;
  /// The archive of the game whose launch left the screenshot at `path`, "" when not recorded.
  std::string GameOfShot(const std::string& path);

  /// The details panel's text of a game.
  std::string DetailsText(int game);

 private:
  /// Builds the library put off by Read.
  void Build();
  /// Reads the metadata files found and the record for `archives`.
  void Fill(const std::vector<std::string>& archives, const zt::library::MetadataFiles& files,
            std::optional<zt::library::MetadataAhead> ahead);
  /// Hands the DAT's read to a worker; `base` is the gamelist.xml's part.
  void StartDatRead(const std::string& dat, const std::vector<std::string>& archives, zt::library::ArchiveIndex present,
                    zt::library::Metadata base);
  /// The library of the read numbered `read` is in (on the GUI thread).
  void NamesArrived(std::uint64_t read, zt::library::GameLibrary library);
  /// Shows `text` when this session has not shown it yet.
  void ReportOnce(const std::string& text);
  /// Shows the record's problem, if it has one to tell.
  void ReportRecord();

  RecordWrites writes_;  // the play record
  std::function<std::vector<std::string>()> archives_;
  bool pending_ = false;  // nothing built yet: a plain list
  zt::library::Shelf shelf_;
  zt::library::View view_ = zt::library::View::All;
  std::string romDir_;
  std::string biosZip_;
  std::set<std::string> reported_;
  std::vector<std::string> unshown_;  // the last DAT read's problems, for ShowProblems
  std::function<void(bool)> arrived_;
  std::uint64_t reads_ = 0;  // numbers the DAT reads: only the latest one's names are taken
  // The worker hands its library to this object's thread; what it queued
  // goes with it. Made before the read, so the read (joined) goes first.
  std::unique_ptr<QObject> receiver_ = std::make_unique<QObject>();
  std::unique_ptr<zt::library::DatReadInBackground> datRead_;
  std::future<void> retired_;  // frees the library the last names replaced (waited for when replaced or gone)
};
