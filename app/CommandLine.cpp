#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <iostream>
#include <string_view>
#include "support/Product.h"

#ifndef ZT_VERSION
#error "ZT_VERSION is set by the build from the project version"
#endif

// The About box and the GIF comments carry the product's version text.
static_assert(std::string_view(ZT_VERSION) == zt::product::Version,
              "support/Product.h and the CMake project version differ");

namespace zt::app {

namespace {

constexpr const char* CommandName = "zentrox-manager";
constexpr int UsageError = 2;

} // namespace

const char* ProgramVersion() {
  return ZT_VERSION;
}

std::optional<int> HandleCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "A skinned launcher for the Zentrox Neo Geo emulator. Settings are kept in\n"
      "$XDG_CONFIG_HOME/zentrox-manager/registry.reg; skins of your own go into\n"
      "$XDG_DATA_HOME/zentrox-manager/Skins/ (~/.config and ~/.local/share when unset).");
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  if (!parser.parse(arguments)) {
    err << CommandName << ": " << parser.errorText().toStdString() << "\n"
        << "Try '" << CommandName << " --help' for the options.\n";
    return UsageError;
  }
  if (parser.isSet(help)) {
    out << parser.helpText().toStdString();
    return 0;
  }
  if (parser.isSet(version)) {
    out << CommandName << " " << ProgramVersion() << "\n";
    return 0;
  }
  return std::nullopt;
}

std::optional<int> HandleCommandLine() {
  const std::optional<int> code = HandleCommandLine(QCoreApplication::arguments(), std::cout, std::cerr);
  std::cout.flush();
  return code;
}

} // namespace zt::app
