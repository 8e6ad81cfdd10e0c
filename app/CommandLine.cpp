#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <iostream>
#include <string_view>
#include "library/LibraryList.h"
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

// Options that the GUI application object reads itself, with or without a
// value; given with one dash or two.
constexpr std::string_view kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "display", "geometry", "style", "stylesheet", "session", "title", "name"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// `arguments` without Qt's own window-system options.
QStringList WithoutQtOptions(const QStringList& arguments) {
  QStringList kept;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& word = arguments[i];
    QString name = word;
    if (name.startsWith("--")) name.remove(0, 2);
    else if (name.startsWith('-')) name.remove(0, 1);
    else {
      kept << word;
      continue;
    }
    const std::string key = name.toStdString();
    bool known = false;
    for (std::string_view o : kQtOptionsWithValue)
      if (key == o) {
        known = true;
        ++i;  // its value
      }
    for (std::string_view o : kQtFlags) known = known || key == o;
    if (!known) kept << word;
  }
  return kept;
}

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
  const QCommandLineOption list("list", "Print the game library as tab-separated text, a header line first:\n" +
                                            QString::fromLatin1(zt::library::kListColumns).replace('\t', ", ") +
                                            ". Needs no display.");
  parser.addOption(list);
  if (!parser.parse(WithoutQtOptions(arguments))) {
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
  if (parser.isSet(list)) return zt::library::ListLibrary(out, err);
  return std::nullopt;
}

std::optional<int> HandleCommandLine(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;  // a plain start makes no extra object
  int consoleArgc = argc;
  const QCoreApplication console(consoleArgc, argv);
  const std::optional<int> code = HandleCommandLine(QCoreApplication::arguments(), std::cout, std::cerr);
  std::cout.flush();
  return code;
}

} // namespace zt::app
