#pragma once
// Start-up read-ahead: the ROM folder and the default skin's pictures are
// read on worker threads while the windows are being made.

/// Starts reading the stored ROM folder's listing, when there is one. Plain
/// file work that touches no Qt, so it may start before the application
/// object, and does in the program: the read then overlaps Qt's own start.
void StartFolderReadAhead();

/// Starts decoding the default skin's pictures when the stored settings will
/// apply that skin. Call it once the application object exists: the decoding
/// goes through Qt's resources, and Qt takes the first thread that uses it
/// for its main thread (without the object it starts nothing).
void StartPictureReadAhead();
