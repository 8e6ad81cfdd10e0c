#include "app/GameShelf.h"

#include "framework/Dialogs.h"
#include "support/GameTitle.h"
#include "support/VarConst.h"

namespace lib = zt::library;

namespace {

std::string ProblemText(const lib::ReadProblem& problem) {
  return "The game list " + problem.Text() + "\nThe games are listed by their archive names.";
}

} // namespace

GameShelf::GameShelf(std::string recordPath, std::function<std::vector<std::string>()> archives)
    : writes_(std::move(recordPath), [this] { ReportRecord(); }), archives_(std::move(archives)) {}

void GameShelf::ReportOnce(const std::string& text) {
  if (reported_.insert(text).second) fw::ShowMessage(text);
}

void GameShelf::ReportRecord() {
  if (const std::optional<std::string> problem = writes_.Record().TakeProblem()) ReportOnce(*problem);
}

void GameShelf::Read(const std::vector<std::string>& archives, const std::string& romDir, const std::string& datFile) {
  StopReading();
  romDir_ = romDir;
  biosZip_ = BiosZip;
  // At start-up the files were looked for, and the gamelist.xml read, while Qt started.
  std::optional<lib::MetadataAhead> ahead = lib::TakeMetadataReadAhead(romDir, datFile);
  const lib::MetadataFiles files = ahead ? ahead->files : lib::FindMetadataFiles(romDir, datFile);
  // A plain list of thousands of archives shows their own titles: the
  // library's copy of them waits until something needs it.
  pending_ = files.gameList.empty() && files.dat.empty() && view_ == lib::View::All && !writes_.Record().Present();
  if (pending_) {
    shelf_ = lib::Shelf();
    return;
  }
  // Made ahead for these very archives, the library is ready as it is.
  if (ahead)
    if (std::optional<lib::GameLibrary> made = lib::LibraryAheadFor(*ahead, archives)) {
      shelf_ = lib::Shelf(std::move(*made), writes_.Record().Favourites(), writes_.Record().Stats());
      return ReportRecord();
    }
  Fill(archives, files, std::move(ahead));
}

void GameShelf::Build() {
  if (!pending_) return;
  pending_ = false;
  Fill(archives_(), {}, std::nullopt);
}

void GameShelf::SetView(lib::View view) {
  if (view != lib::View::All) Build();
  view_ = view;
}

void GameShelf::Fill(const std::vector<std::string>& archives, const lib::MetadataFiles& files,
                     std::optional<lib::MetadataAhead> ahead) {
  // The index of names is for a file still to be read here (a DAT's worker
  // makes its own when none is made here).
  const bool toRead = !files.gameList.empty() && (!files.dat.empty() || !(ahead && ahead->gameList));
  lib::ArchiveIndex present = toRead ? lib::ArchiveIndex(archives) : lib::ArchiveIndex();
  lib::Metadata meta =
      lib::ReadGameListMetadata(files, romDir_, present, ahead ? std::move(ahead->gameList) : std::nullopt);
  for (const lib::ReadProblem& p : meta.problems) ReportOnce(ProblemText(p));
  meta.problems.clear();
  const lib::GameLibrary& before = shelf_.Library();
  if (!files.dat.empty()) {
    // The same archives again (F5 with nothing new) keep what they show as
    // it is until the DAT's names come; others keep the titles shown.
    if (before.Archives() == archives) {
      StartDatRead(files.dat, archives, std::move(present), std::move(meta));
      return;
    }
    lib::Metadata shown = meta;
    lib::KeepShownFacts(shown, before);
    StartDatRead(files.dat, archives, std::move(present), std::move(meta));
    meta = std::move(shown);
  }
  lib::GameLibrary library(archives, std::move(meta));
  auto favourites = writes_.Record().Favourites();
  auto stats = writes_.Record().Stats();
  ReportRecord();
  shelf_ = lib::Shelf(std::move(library), std::move(favourites), std::move(stats));
}

void GameShelf::StartDatRead(const std::string& dat, const std::vector<std::string>& archives,
                             lib::ArchiveIndex present, lib::Metadata base) {
  const std::uint64_t read = ++reads_;
  QObject* receiver = receiver_.get();
  datRead_ = std::make_unique<lib::DatReadInBackground>(
      dat, archives, std::move(present), std::move(base), [this, receiver, read](lib::GameLibrary&& library) {
        // On the worker: the library is handed over; the shelf takes it on its own thread.
        auto held = std::make_shared<lib::GameLibrary>(std::move(library));
        QMetaObject::invokeMethod(
            receiver, [this, read, held] { NamesArrived(read, std::move(*held)); }, Qt::QueuedConnection);
      });
}

void GameShelf::NamesArrived(std::uint64_t read, lib::GameLibrary library) {
  // A later read (or a stop) made this one's names stale.
  if (read != reads_ || !datRead_) return;
  datRead_.reset();
  const bool wasInUse = InUse();
  for (const lib::ReadProblem& p : library.Problems()) unshown_.push_back(ProblemText(p));
  // Thousands of titles and facts: the library shown before goes on a
  // worker, not in the block that shows the names.
  auto old = std::make_shared<lib::GameLibrary>(shelf_.ExchangeLibrary(std::move(library)));
  retired_ = std::async(std::launch::async, [old = std::move(old)]() mutable { old.reset(); });
  if (arrived_) arrived_(wasInUse);
}

void GameShelf::StopReading() {
  ++reads_;
  datRead_.reset();
}

void GameShelf::ShowProblems() {
  std::vector<std::string> problems = std::move(unshown_);
  unshown_.clear();
  for (const std::string& text : problems) ReportOnce(text);
}

bool GameShelf::InUse() const {
  return view_ != lib::View::All || shelf_.InUse();
}

std::optional<GameColumn::Rows> GameShelf::Rows() const {
  if (!InUse()) return std::nullopt;
  GameColumn::Rows rows;
  for (std::size_t g : shelf_.Rows(view_)) rows.games.push_back(int(g));
  rows.caption = [this](int game) { return shelf_.Caption(std::size_t(game)); };
  rows.title = [this](int game) { return shelf_.Library().Title(std::size_t(game)); };
  rows.elide = true;
  rows.emptyText = lib::EmptyViewText(view_);
  return rows;
}

int GameShelf::Find(const std::string& archive) {
  Build();
  const std::optional<std::size_t> i = shelf_.Library().Find(archive);
  return i ? int(*i) : -1;
}

void GameShelf::ToggleFavourite(int game) {
  Build();
  if (game < 0 || game >= Size()) return;
  const bool on = !shelf_.IsFavourite(std::size_t(game));
  shelf_.SetFavourite(std::size_t(game), on);
  writes_.Record().SetFavourite(Archive(game), on);
  ReportRecord();
}

void GameShelf::RecordLaunch(const std::string& archive, const EmulatorRun& run) {
  Build();
  // On a worker: the window takes input meanwhile; a problem is shown after.
  writes_.Write({archive, run.started, run.seconds, run.shots});
  if (const int game = Find(archive); game >= 0) shelf_.AddPlay(std::size_t(game), run.started, run.seconds);
}

std::string GameShelf::ShownTitle(const std::string& archive) const {
  const std::optional<std::size_t> game = shelf_.Library().Find(archive);
  return game ? Title(int(*game)) : GameTitle(archive);
}

std::string GameShelf::GameOfShot(const std::string& path) {
  const std::optional<std::string> game = writes_.Record().GameOfShot(path);
  ReportRecord();
  return game.value_or(std::string());
}

std::string GameShelf::DetailsText(int game) {
  if (game < 0 || game >= Size()) return {};
  lib::LibrarySetCheck check(shelf_.Library(), romDir_, biosZip_);
  const std::string summary = check.Summary(std::size_t(game));
  std::string text;
  for (const std::string& line : shelf_.Details(std::size_t(game), summary)) text += (text.empty() ? "" : "\n") + line;
  return text;
}
