#pragma once
// Start-up read-ahead: the ROM folder and the default skin's pictures are
// read on worker threads while the windows are being made.

/// Starts the read-ahead the stored settings call for. Call it once the
/// application object exists: the picture read-ahead goes through Qt's
/// resources, and Qt takes the first thread that uses it for its main thread.
void StartReadAhead();
