#pragma once
// The program's six windows, made in their fixed order and wired together.
#include <functional>

namespace fw { class TApplication; }

/// Creates the main window, the snapshot viewer, About, setup, the thumbnail
/// assignment and the skin window, each running its creation handler once
/// the signals it may send reach their receivers. `beforeSkins` runs just
/// before the skin window, whose creation applies the saved skin.
void CreateProgramWindows(fw::TApplication& app, const std::function<void()>& beforeSkins = {});
