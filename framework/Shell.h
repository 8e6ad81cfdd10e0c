#pragma once
// The shell's open action for link targets.
#include <string>

namespace fw {

/// True for the targets a link may open: http://, https:// and mailto:.
bool IsOpenableTarget(const std::string& target);

/// Opens an http, https or mailto target with the desktop's default program;
/// any other target is refused. Returns whether the open was attempted.
bool ShellOpen(const std::string& target);

} // namespace fw
