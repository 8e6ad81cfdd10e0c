#pragma once
// The program's six windows, made in their order and wired together.
#include <functional>
#include "app/CommandLine.h"

namespace fw { class TApplication; }

/// When the windows hidden at start (the snapshot viewer, About, setup and
/// the thumbnail assignment) are made.
enum class LaterWindows {
  Now,              // with the others, in the classic order
  AfterFirstPaint,  // once the main window is drawn, or when first used
};

/// Creates the main window, the snapshot viewer, About, setup, the thumbnail
/// assignment and the skin window, each running its creation handler once
/// the signals it may send reach their receivers. `beforeSkins` runs just
/// before the skin window, whose creation applies the saved skin.
///
/// With LaterWindows::AfterFirstPaint only the main window and the skin
/// window are made now; the four hidden ones follow the main window's first
/// paint, in their order, and take the skin applied meanwhile. But when a
/// path setting is wrong the setup window shows itself at start, and then
/// every window is made now, in the classic order.
///
/// `start` is what the command line asked of this run: a ROM folder shown
/// instead of the stored one, with an archive of it selected.
void CreateProgramWindows(fw::TApplication& app, const std::function<void()>& beforeSkins = {},
                          LaterWindows later = LaterWindows::Now, const zt::app::StartRequest& start = {});
