#pragma once
// Start-up read-ahead: the font set-up and the ROM folder are read on worker
// threads while Qt starts and the windows are being made.
#include <QObject>
#include <functional>
#include <future>
#include <thread>

/// Starts loading the font configuration and the font caches (fontconfig's,
/// which Qt asks for its first font). No Qt, so it may start before the
/// application object. The returned future ends with the loading.
[[nodiscard]] std::future<void> StartFontReadAhead();

/// Starts reading the stored ROM folder's listing, and its gamelist.xml,
/// when there is one. Plain
/// file work that touches no Qt, so it may start before the application
/// object, and does in the program: the read then overlaps Qt's own start.
void StartFolderReadAhead();

/// Runs `then` on the thread of `context` (queued) once the ROM folder's
/// read-ahead is done, so the GUI thread never waits for a large folder.
/// Waits for its own thread when it goes.
class WhenListed final {
 public:
  WhenListed(QObject* context, std::function<void()> then);
  ~WhenListed();
  WhenListed(const WhenListed&) = delete;
  WhenListed& operator=(const WhenListed&) = delete;

 private:
  std::thread waiter_;
};
