#pragma once
// The program's start before its windows: its name, icon and desktop id,
// and the welcome window of a first start.

/// Gives the application its desktop file name (the reverse-DNS id that the
/// desktop entry, the AppStream metadata and the icons carry) and its icon,
/// which every window then shows in its title bar and the task bar.
void SetProgramIdentity();

/// Whether this is a first start: no settings file yet. Asked before
/// anything reads a setting, since the first read makes the file.
bool IsFirstStart();

/// The welcome window of a first start; its "Try the demo games" makes the
/// demo set and the settings that point at it, its "Set up" the folders the
/// setup window will propose (a failure is shown, and the start goes on).
void ShowWelcome();
