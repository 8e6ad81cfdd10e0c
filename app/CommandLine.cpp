#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string_view>
#include <vector>
#include "library/LibraryList.h"
#include "platform/FileNames.h"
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
  // The program name has no leading dash, so it is kept as the first word, which the parser
  // expects.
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
    // A match also skips the following word: "-platform offscreen --version" leaves just
    // "--version". The listed names must stay distinct, or one option would skip two words. An
    // option in last place merely ends the loop.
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

// The help text, its usage line naming the command rather than the path
// the program was started by.
std::string HelpText(const QCommandLineParser& parser) {
  QString help = parser.helpText();
  const qsizetype options = help.indexOf(QStringLiteral(" [options]"));
  if (help.startsWith(QStringLiteral("Usage: ")) && options > 0)
    help.replace(0, options, QStringLiteral("Usage: ") + QString::fromLatin1(CommandName));
  return help.toStdString();
}

// The usage line of the help text.
std::string UsageLine(const QCommandLineParser& parser) {
  const std::string help = HelpText(parser);
  return help.substr(0, help.find('\n'));
}

int UsageFailure(const QCommandLineParser& parser, std::ostream& err, const std::string& why) {
  err << CommandName << ": " << why << "\n" << UsageLine(parser) << "\n"
      << "Try '" << CommandName << " --help' for the options.\n";
  return UsageError;
}

bool EndsWithZip(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return ext == ".zip";
}

// A ROM archive opens its folder with it selected; a folder opens as the ROM
// folder. False with `why` for anything else.
bool StartFromPath(std::string path, StartRequest& start, std::string& why) {
  if (!path.empty() && path[0] != '/') {
    std::error_code ec;
    const std::string here = std::filesystem::current_path(ec).string();
    if (!ec) path = here + "/" + path;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  if (zt::platform::DirExists(path)) {
    start.romDir = path == "/" ? path : path + "/";
    start.game.clear();
    return true;
  }
  if (zt::platform::FileExists(path) && EndsWithZip(path)) {
    const size_t slash = path.rfind('/');
    start.romDir = path.substr(0, slash + 1);
    start.game = path.substr(slash + 1);
    return true;
  }
  why = zt::platform::FileExists(path) ? "is not a ROM archive (a .zip file) or a folder" : "no such file or folder";
  return false;
}

} // namespace

const char* ProgramVersion() {
  return ZT_VERSION;
}

std::optional<int> HandleCommandLine(const QStringList& arguments, std::ostream& out, std::ostream& err,
                                     StartRequest* start, const std::vector<std::string>* bytes) {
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
  parser.addPositionalArgument("archive-or-folder",
                               "A ROM archive to open with that game selected, or a ROM folder to show, "
                               "for this run only.",
                               "[ROM-archive-or-folder]");
  if (!parser.parse(WithoutQtOptions(arguments))) return UsageFailure(parser, err, parser.errorText().toStdString());
  if (parser.isSet(help)) {
    out << HelpText(parser);
    return 0;
  }
  if (parser.isSet(version)) {
    out << CommandName << " " << ProgramVersion() << "\n"
        << "Copyright (c) 2026 " << zt::product::Author << " and the Zentrox Manager developers.\n"
        << zt::product::Licence << ": you may copy, change and pass it on.\n";
    return 0;
  }
  if (parser.isSet(list)) return zt::library::ListLibrary(out, err);
  const QStringList words = parser.positionalArguments();
  if (words.size() > 1) return UsageFailure(parser, err, "one ROM archive or folder at most");
  if (words.size() == 1) {
    std::string path = QFile::encodeName(words[0]).toStdString();
    // A name that is not text in the locale does not come back from its
    // QString: take the bytes it was given as.
    if (bytes)
      for (size_t i = bytes->size(); i-- > 1;)
        if (QString::fromLocal8Bit((*bytes)[i]) == words[0]) {
          path = (*bytes)[i];
          break;
        }
    StartRequest asked;
    std::string why;
    if (!StartFromPath(path, asked, why)) return UsageFailure(parser, err, "'" + path + "': " + why);
    if (start) *start = asked;
  }
  return std::nullopt;
}

std::optional<int> HandleCommandLine(int argc, char** argv, StartRequest& start) {
  if (argc <= 1) return std::nullopt;  // a plain start makes no extra object
  // The parse needs an application object (for the help text).
  int consoleArgc = argc;
  std::optional<QCoreApplication> console;
  if (!QCoreApplication::instance()) console.emplace(consoleArgc, argv);
  // The arguments as QCoreApplication::arguments() reads them, and as bytes.
  QStringList arguments;
  std::vector<std::string> bytes;
  for (int i = 0; i < argc; ++i) {
    arguments << QString::fromLocal8Bit(argv[i]);
    bytes.emplace_back(argv[i]);
  }
  const std::optional<int> code = HandleCommandLine(arguments, std::cout, std::cerr, &start, &bytes);
  std::cout.flush();
  return code;
}

namespace {

// What Qt said about its platform while the application object was being made.
std::mutex displayMutex;
std::string displayReason;
QtMessageHandler previousHandler = nullptr;

void DisplayFailureHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::string category = context.category ? context.category : "";
  if (type != QtFatalMsg) {
    // The platform plugin's own words name the display it could not reach.
    if (category.rfind("qt.qpa", 0) == 0) {
      const std::lock_guard lock(displayMutex);
      if (displayReason.empty()) displayReason = message.toStdString();
      return;
    }
    if (previousHandler) previousHandler(type, context, message);
    return;
  }
  std::string reason;
  {
    const std::lock_guard lock(displayMutex);
    reason = displayReason.empty() ? message.section('\n', 0, 0).toStdString() : displayReason;
  }
  // Qt names the display it tried; with none set that name is empty.
  const QString said = QString::fromStdString(reason).trimmed();
  if (said.endsWith("display") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    reason = "no display is set (DISPLAY and WAYLAND_DISPLAY are unset)";
  std::cerr << CommandName << ": cannot open a display: " << reason << std::endl;
  std::_Exit(1);
}

} // namespace

DisplayFailureGuard::DisplayFailureGuard() {
  previousHandler = qInstallMessageHandler(DisplayFailureHandler);
}

DisplayFailureGuard::~DisplayFailureGuard() {
  qInstallMessageHandler(previousHandler);
  const std::lock_guard lock(displayMutex);
  displayReason.clear();
}

} // namespace zt::app
