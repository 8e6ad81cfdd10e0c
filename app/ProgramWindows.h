#pragma once
// The program's six windows, made in their fixed order.
namespace fw { class TApplication; }

/// Creates the main window, the snapshot viewer, About, setup, the thumbnail
/// assignment and the skin window, each running its creation handler.
void CreateProgramWindows(fw::TApplication& app);
