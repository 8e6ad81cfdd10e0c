#pragma once
// Start-up read-ahead: the font set-up, the ROM folder and the default
// skin's pictures are read on worker threads while Qt starts and the windows
// are being made.
#include <future>

/// Starts loading the font configuration and the font caches (fontconfig's,
/// which Qt asks for its first font). No Qt, so it may start before the
/// application object. The returned future ends with the loading.
[[nodiscard]] std::future<void> StartFontReadAhead();

/// Starts reading the stored ROM folder's listing, when there is one. Plain
/// file work that touches no Qt, so it may start before the application
/// object, and does in the program: the read then overlaps Qt's own start.
void StartFolderReadAhead();

/// Starts decoding the default skin's pictures when the stored settings will
/// apply that skin. Call it once the application object exists: the decoding
/// goes through Qt's resources, and Qt takes the first thread that uses it
/// for its main thread (without the object it starts nothing).
void StartPictureReadAhead();
