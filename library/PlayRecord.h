#pragma once
// The play record: each launch that reached the emulator (by archive name),
// when it started and how long the emulator ran, the screenshots it left,
// and the games marked as favourites. An SQLite database in WAL mode, one
// transaction per change, so a kill loses at most the change under way.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;

namespace zt::library {

/// What the record knows of one game.
struct PlayStats {
  int plays = 0;
  std::int64_t lastStarted = 0;  // seconds since the epoch; 0 for never
  std::int64_t seconds = 0;      // the emulator's running time, in all
};

/// One launch as it is recorded.
struct Launch {
  std::string archive;           // the archive's name within the ROM folder
  std::int64_t started = 0;      // seconds since the epoch
  std::int64_t seconds = 0;
  std::vector<std::string> shots;  // the paths the harvest gave its screenshots
};

/// Where the program keeps its record: $XDG_DATA_HOME/zentrox-manager/play-record.sqlite.
std::string PlayRecordPath();

class PlayRecord final {
 public:
  /// The record at `path`. Nothing is created until something is recorded:
  /// a record that does not exist reads as empty.
  explicit PlayRecord(std::string path);
  ~PlayRecord();
  PlayRecord(const PlayRecord&) = delete;
  PlayRecord& operator=(const PlayRecord&) = delete;

  /// Records one launch with its screenshots in one transaction; false when
  /// the record is not kept (see TakeProblem).
  bool RecordLaunch(const Launch& launch);

  /// Marks or unmarks a favourite; false when the record is not kept.
  bool SetFavourite(const std::string& archive, bool favourite);

  /// The counts of every game played, by archive name.
  std::unordered_map<std::string, PlayStats> Stats();

  /// The archives marked as favourites.
  std::set<std::string> Favourites();

  /// The game whose launch left the screenshot at `path`, if recorded.
  std::optional<std::string> GameOfShot(const std::string& path);

  /// True when the record is open or its file is there to read.
  bool Present() const;

  /// False once the record could not be opened or was damaged: the program
  /// runs on without it.
  bool kept() const { return !failed_; }

  /// What went wrong, once: the first call after a failure gives the text
  /// for the user, later calls nothing.
  std::optional<std::string> TakeProblem();

 private:
  bool Open(bool create);
  bool Fail(int code, const std::string& doing);
  void SetAside(const std::string& reason);
  void Close();

  std::string path_;
  sqlite3* db_ = nullptr;
  bool failed_ = false;
  std::optional<std::string> problem_;
};

} // namespace zt::library
