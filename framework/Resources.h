#pragma once
// The program's own resources by type and name ("EXE" "DOS4GW", "GIF"
// "DEFMAIN", "BITMAP" "SnapMask"), compiled in through Qt's resource system
// under ":/zt/<TYPE>/<NAME>".
#include <QByteArray>
#include <string>
#include <string_view>

namespace fw {

/// The resource's bytes; raises fw::Exception("Resource NAME not found").
QByteArray LoadResource(const std::string& type, const std::string& name);

/// The bytes of a resource stored uncompressed, lent from the program for
/// its whole run: nothing is copied onto the heap. Raises fw::Exception
/// ("Resource NAME not found") when it is missing or stored compressed.
std::string_view LendResource(const std::string& type, const std::string& name);

/// True when the resource exists.
bool HasResource(const std::string& type, const std::string& name);

} // namespace fw
