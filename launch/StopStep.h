#pragma once
// The stop step: a running extraction is cancelled and the game folder emptied.
class TVCLUnZip;

/// Empties the work folder's "Jashugan" and makes it again, private.
void EmptyGameFolder();

/// Cancels `unzip`'s extraction when one runs; it ends at its next dispatch
/// of messages, which follows here.
void CancelExtraction(TVCLUnZip* unzip);

/// Cancels `unzip`'s extraction when one runs (it ends at its next dispatch
/// of messages, which follows here), then empties the game folder.
void StopLaunch(TVCLUnZip* unzip);
