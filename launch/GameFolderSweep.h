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

  /// Moves `workDir`/"Jashugan" aside and makes it again, empty and private
  /// (the check before the next launch reports a folder that cannot be
  /// made); RemoveAside or Wait removes what it held. A game folder that
  /// cannot be moved aside is emptied here.
  void MoveAside(const std::string& workDir);

  /// Starts removing what MoveAside moved aside on a worker, once the
  /// window takes input again (the worker would slow what comes before).
  void RemoveAside();

  /// MoveAside, then RemoveAside.
  void Start(const std::string& workDir) {
    MoveAside(workDir);
    RemoveAside();
  }

  /// Returns once nothing that the game folder held is left in `workDir`:
  /// the worker done, and a folder moved aside by a run that was cut short
  /// removed here.
  void Wait(const std::string& workDir);

  /// True while the worker removes a folder (for tests).
  bool Busy() const;

 private:
  void Join();

  std::string aside_;  // moved aside, not yet given to the worker
  std::thread worker_;
  std::atomic<bool> busy_{false};
};
