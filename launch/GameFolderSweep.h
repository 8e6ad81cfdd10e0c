#pragma once
// The game folder emptied after a game without keeping the window waiting:
// the folder is moved aside at once, made again empty, and what it held is
// removed on a worker.
#include <string>
#include <atomic>
#include <thread>

/// Name the game folder's old contents have inside the work folder while a
/// worker removes them.
inline constexpr const char* kSweptGameFolder = ".Jashugan.swept";

class GameFolderSweep final {
 public:
  GameFolderSweep() = default;
  /// Waits for the worker.
  ~GameFolderSweep() { Join(); }
  GameFolderSweep(const GameFolderSweep&) = delete;
  GameFolderSweep& operator=(const GameFolderSweep&) = delete;

  /// Moves `workDir`/"Jashugan" aside, makes it again, empty and private
  /// (the check before the next launch reports a folder that cannot be
  /// made), and removes what it held on a worker. A game folder that cannot
  /// be moved aside is emptied here.
  void Start(const std::string& workDir);

  /// Returns once nothing that the game folder held is left in `workDir`:
  /// the worker done, and a folder moved aside by a run that was cut short
  /// removed here.
  void Wait(const std::string& workDir);

  /// True while the worker removes a folder (for tests).
  bool Busy() const;

 private:
  void Join();

  std::thread worker_;
  std::atomic<bool> busy_{false};
};
