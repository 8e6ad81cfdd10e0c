/*
 * Keeps launches, their screenshots and favourite marks in an SQLite database opened at first use.
 * Reads and writes go through Open, which loads the library, opens and checks the file and creates
 * the tables; writers let it create the file, while readers take a missing one as empty. An SQLite
 * error leads to Fail, which notes a text for TakeProblem, closes the database and sets failed_,
 * after which this object opens nothing more; a damaged file is first moved away by SetAside.
 * Statement wraps one piece of prepared SQL and carries its error code.
 */
#include "library/PlayRecord.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include "platform/ExactFiles.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/SharedLibrary.h"

namespace zt::library {
namespace {

// SQLite, loaded when a record is first opened rather than with the program,
// which would map and relocate it at every start, also where no record is kept.
constexpr const char* kLibrary = "libsqlite3.so.0";

// The functions used here, as pointers typed by decltype from the SQLite header. The operand is
// not evaluated, so naming a function this way does not make the program link against the library.
// A new SQLite call needs a field here and a line in Load.
struct SqliteLib {
  decltype(&::sqlite3_bind_blob) bind_blob = nullptr;
  decltype(&::sqlite3_bind_int64) bind_int64 = nullptr;
  decltype(&::sqlite3_busy_timeout) busy_timeout = nullptr;
  decltype(&::sqlite3_clear_bindings) clear_bindings = nullptr;
  decltype(&::sqlite3_close_v2) close_v2 = nullptr;
  decltype(&::sqlite3_column_blob) column_blob = nullptr;
  decltype(&::sqlite3_column_bytes) column_bytes = nullptr;
  decltype(&::sqlite3_column_int64) column_int64 = nullptr;
  decltype(&::sqlite3_errmsg) errmsg = nullptr;
  decltype(&::sqlite3_errstr) errstr = nullptr;
  decltype(&::sqlite3_exec) exec = nullptr;
  decltype(&::sqlite3_finalize) finalize = nullptr;
  decltype(&::sqlite3_open_v2) open_v2 = nullptr;
  decltype(&::sqlite3_prepare_v2) prepare_v2 = nullptr;
  decltype(&::sqlite3_reset) reset = nullptr;
  decltype(&::sqlite3_step) step = nullptr;
  std::string problem;  // why it could not be loaded, else ""
};

SqliteLib Load() {
  SqliteLib lib;
  platform::SharedLibrary handle;
  platform::Error error;
  if (!handle.Open(kLibrary, &error)) {
    lib.problem = error.message;
    return lib;
  }
  handle.LeaveLoaded();  // its functions are used for the rest of the process
  // The chain stops at the first name not found, so `error` tells of that one.
  const bool found =
      handle.Find(lib.bind_blob, "sqlite3_bind_blob", &error) &&
      handle.Find(lib.bind_int64, "sqlite3_bind_int64", &error) &&
      handle.Find(lib.busy_timeout, "sqlite3_busy_timeout", &error) &&
      handle.Find(lib.clear_bindings, "sqlite3_clear_bindings", &error) &&
      handle.Find(lib.close_v2, "sqlite3_close_v2", &error) &&
      handle.Find(lib.column_blob, "sqlite3_column_blob", &error) &&
      handle.Find(lib.column_bytes, "sqlite3_column_bytes", &error) &&
      handle.Find(lib.column_int64, "sqlite3_column_int64", &error) &&
      handle.Find(lib.errmsg, "sqlite3_errmsg", &error) &&
      handle.Find(lib.errstr, "sqlite3_errstr", &error) &&
      handle.Find(lib.exec, "sqlite3_exec", &error) &&
      handle.Find(lib.finalize, "sqlite3_finalize", &error) &&
      handle.Find(lib.open_v2, "sqlite3_open_v2", &error) &&
      handle.Find(lib.prepare_v2, "sqlite3_prepare_v2", &error) &&
      handle.Find(lib.reset, "sqlite3_reset", &error) &&
      handle.Find(lib.step, "sqlite3_step", &error);
  // A half-filled table is not handed out: the caller gets either all functions or none of them
  // and a problem.
  if (!found) {
    SqliteLib none;
    none.problem = error.message;
    return none;
  }
  return lib;
}

// Loaded by the first call from any thread.
const SqliteLib& Sql() {
  // A static local is initialised once, with other threads waiting for it. A failed load is kept
  // too and is not tried again in this process.
  static const SqliteLib lib = Load();
  return lib;
}


constexpr int kSchemaVersion = 1;
constexpr int kBusyMs = 5000;  // another copy of the program writing its own launch

// Names are bytes: stored as blobs, compared as they are.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS plays(archive BLOB NOT NULL, started INTEGER NOT NULL, seconds INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS plays_by_archive ON plays(archive);"
    "CREATE TABLE IF NOT EXISTS shots(path BLOB PRIMARY KEY, archive BLOB NOT NULL, started INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS favourites(archive BLOB PRIMARY KEY);";

// One prepared statement, finalized when it goes.
class Statement final {
 public:
  // If preparing fails, stmt_ stays null and code_ holds the error; Bind and Step then do nothing,
  // and finalizing null is harmless.
  Statement(sqlite3* db, const char* sql) { code_ = Sql().prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { Sql().finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int code() const { return code_; }
  // Parameters count from 1. The first error sticks, so a chain of Bind calls needs one check at
  // its end. SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go before the
  // statement runs.
  Statement& Bind(int i, const std::string& bytes) {
    if (code_ == SQLITE_OK) code_ = Sql().bind_blob(stmt_, i, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, std::int64_t v) {
    if (code_ == SQLITE_OK) code_ = Sql().bind_int64(stmt_, i, v);
    return *this;
  }
  /// Steps once: true on a row; code() tells an error.
  bool Step() {
    if (code_ != SQLITE_OK && code_ != SQLITE_ROW) return false;
    const int rc = Sql().step(stmt_);
    // A row and the normal end both count as SQLITE_OK. False from Step therefore means either the
    // end or an error, and callers have to look at code() after their loop.
    code_ = rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
    return rc == SQLITE_ROW;
  }
  /// Runs to the end, resetting for the next binding; the error code or SQLITE_OK.
  int Run() {
    while (Step()) {
    }
    const int rc = code_;
    // SQLite refuses new bindings on a statement that has run until it is reset; RecordLaunch
    // binds one statement again for each screenshot. code_ is not cleared, so after an error
    // further runs return that same error.
    Sql().reset(stmt_);
    Sql().clear_bindings(stmt_);
    return rc;
  }
  std::string Blob(int col) const {
    const void* p = Sql().column_blob(stmt_, col);
    // SQLite gives a null pointer for an empty blob as well as for NULL; both become "". The bytes
    // are copied because the pointer holds only until the next step.
    return p ? std::string(static_cast<const char*>(p), std::size_t(Sql().column_bytes(stmt_, col))) : std::string();
  }
  std::int64_t Int(int col) const { return Sql().column_int64(stmt_, col); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int code_ = SQLITE_OK;
};

bool Damaged(int code) {
  // Extended codes keep the primary one in the low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
  // SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// The first free name beside `path` for a damaged record: ".damaged", then ".damaged-2", ...
std::string AsideName(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string name = path + ".damaged" + (n == 1 ? std::string() : "-" + std::to_string(n));
    // The log's name has to be free as well, since SetAside moves the log there next to the file.
    if (!platform::EntryExists(name) && !platform::EntryExists(name + "-wal")) return name;
  }
}

} // namespace

std::string PlayRecordPath() {
  return platform::DataDir() + "/play-record.sqlite";
}

PlayRecord::PlayRecord(std::string path) : path_(std::move(path)) {}

PlayRecord::~PlayRecord() {
  Close();
}

void PlayRecord::Close() {
  // close_v2 and not close: Fail can run while a Statement of the caller is still alive, and
  // close_v2 puts off the release until that statement is finalized.
  if (db_) Sql().close_v2(db_);
  db_ = nullptr;
}

// Ends the use of the record after an SQLite error; returns false so that callers can return its
// result directly. `doing` is the participle for the message, such as "opened".
bool PlayRecord::Fail(int code, const std::string& doing) {
  // Fetched before anything closes the database, because the message belongs to the connection.
  const std::string reason = db_ ? Sql().errmsg(db_) : Sql().errstr(code);
  if (Damaged(code)) {
    SetAside(reason);
  } else if (!failed_) {
    problem_ = "The play record " + path_ + " could not be " + doing + " (" + reason +
               "); games are not recorded until the program is started again.";
  }
  Close();
  // Set last: SetAside and the branch above write their text only while it is still false, so the
  // first problem is the one reported.
  failed_ = true;
  return false;
}

void PlayRecord::SetAside(const std::string& reason) {
  Close();
  const std::string aside = AsideName(path_);
  std::string done;
  if (platform::RenameNoReplace(path_, aside)) {
    // The log of changes belongs to the damaged file: it goes with it.
    for (const char* part : {"-wal", "-shm"})
      if (platform::EntryExists(path_ + part)) platform::RenameNoReplace(path_ + part, aside + part);
    done = "it was set aside as " + aside;
  } else {
    done = std::string("it could not be set aside (") + std::strerror(errno) + ")";
  }
  if (!failed_)
    problem_ = "The play record " + path_ + " is damaged (" + reason + "); " + done +
               ", and games are not recorded until the program is started again.";
}

bool PlayRecord::Present() const {
  return db_ || platform::ExactEntry(path_).exists;
}

bool PlayRecord::Open(bool create) {
  if (db_) return true;
  if (failed_) return false;
  // Not a failure: failed_ stays false, so a later write can still create the file.
  if (!create && !platform::ExactEntry(path_).exists) return false;
  if (create) {
    const std::size_t slash = path_.rfind('/');
    // "/a/b.sqlite" makes the folder "/a"; a bare file name, or a file directly under "/", needs
    // none.
    if (slash != std::string::npos && slash > 0 && !platform::CreateDirs(path_.substr(0, slash))) {
      problem_ = "The folder of the play record " + path_ + " could not be made (" + std::strerror(errno) +
                 "); games are not recorded until the program is started again.";
      failed_ = true;
      return false;
    }
  }
  // The text is set here and not through Fail, which would call errstr through a null pointer when
  // the library did not load.
  if (!Sql().problem.empty()) {
    problem_ = "The play record " + path_ + " could not be opened (" + Sql().problem +
               "); games are not recorded until the program is started again.";
    failed_ = true;
    return false;
  }
  // With NOMUTEX SQLite does not lock the connection, and neither does this class: callers must
  // not use one record from two threads at once.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  int rc = Sql().open_v2(path_.c_str(), &db_, flags, nullptr);
  // A failed open usually leaves a handle as well, which supplies the message and is then closed
  // by Fail.
  if (rc != SQLITE_OK) return Fail(rc, "opened");
  Sql().busy_timeout(db_, kBusyMs);
  // WAL: a commit is one append to the log; FULL: the log is synced at each
  // commit, so a finished launch survives a power cut as well as a kill.
  rc = Sql().exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(rc, "opened");
  {
    // A damaged page shows here rather than in the middle of a launch.
    Statement check(db_, "PRAGMA quick_check");
    // A sound file gives the single row "ok", other rows describe damage, so the first row
    // decides. SQLITE_CORRUPT is passed on so that Fail sets the file aside.
    if (check.Step() && check.Blob(0) != "ok") return Fail(SQLITE_CORRUPT, "read");
    if (check.code() != SQLITE_OK) return Fail(check.code(), "read");
  }
  rc = Sql().exec(db_, kSchema, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(rc, "opened");
  rc = Sql().exec(db_, ("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(rc, "opened");
  return true;
}

bool PlayRecord::RecordLaunch(const Launch& launch) {
  if (!Open(true)) return false;
  // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not halfway
  // through the inserts.
  int rc = Sql().exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return Fail(rc, "written");
  {
    Statement play(db_, "INSERT INTO plays(archive, started, seconds) VALUES(?, ?, ?)");
    rc = play.Bind(1, launch.archive).Bind(2, launch.started).Bind(3, launch.seconds).Run();
    // The path is the key: a path recorded before now belongs to this launch's game.
    Statement shot(db_, "INSERT OR REPLACE INTO shots(path, archive, started) VALUES(?, ?, ?)");
    for (const std::string& path : launch.shots) {
      // The first error ends the loop and leads to the rollback, so a launch is not stored with
      // only some of its screenshots.
      if (rc != SQLITE_OK) break;
      rc = shot.Bind(1, path).Bind(2, launch.archive).Bind(3, launch.started).Run();
    }
  }
  if (rc == SQLITE_OK) rc = Sql().exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Sql().exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return Fail(rc, "written");
  }
  return true;
}

bool PlayRecord::SetFavourite(const std::string& archive, bool favourite) {
  if (!Open(true)) return false;
  // Marking twice and unmarking a game without a mark both succeed and change nothing.
  Statement mark(db_, favourite ? "INSERT OR IGNORE INTO favourites(archive) VALUES(?)"
                                : "DELETE FROM favourites WHERE archive = ?");
  const int rc = mark.Bind(1, archive).Run();
  return rc == SQLITE_OK || Fail(rc, "written");
}

std::unordered_map<std::string, PlayStats> PlayRecord::Stats() {
  std::unordered_map<std::string, PlayStats> stats;
  if (!Open(false)) return stats;
  // Launches started at 100 and 200 that ran 600 and 900 seconds give {2, 200, 1500}. A game
  // without launches has no entry.
  Statement all(db_, "SELECT archive, count(*), max(started), sum(seconds) FROM plays GROUP BY archive");
  while (all.Step()) stats[all.Blob(0)] = {int(all.Int(1)), all.Int(2), all.Int(3)};
  if (all.code() != SQLITE_OK) {
    Fail(all.code(), "read");
    // Rows read before the error are dropped, so the caller sees an empty result and not a partial
    // one.
    stats.clear();
  }
  return stats;
}

std::set<std::string> PlayRecord::Favourites() {
  std::set<std::string> marked;
  if (!Open(false)) return marked;
  Statement all(db_, "SELECT archive FROM favourites");
  while (all.Step()) marked.insert(all.Blob(0));
  if (all.code() != SQLITE_OK) {
    Fail(all.code(), "read");
    marked.clear();
  }
  return marked;
}

std::optional<std::string> PlayRecord::GameOfShot(const std::string& path) {
  if (!Open(false)) return std::nullopt;
  Statement one(db_, "SELECT archive FROM shots WHERE path = ?");
  if (one.Bind(1, path).Step()) return one.Blob(0);
  if (one.code() != SQLITE_OK) Fail(one.code(), "read");
  return std::nullopt;
}

std::optional<std::string> PlayRecord::TakeProblem() {
  std::optional<std::string> p;
  // The swap leaves problem_ empty but does not touch failed_, so kept() stays false.
  p.swap(problem_);
  return p;
}

} // namespace zt::library
