#pragma once
// Finding a game's thumbnail files by the file-name rules without reading
// the thumbnail folder on every pointer move.
#include <QObject>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zt::skins {

/// The thumbnail files of a title as stored on disk; empty when missing.
struct ThumbFiles {
  std::string bmp, jpg, gif;
  bool Any() const { return !bmp.empty() || !jpg.empty() || !gif.empty(); }
};

/// The picture names of one thumbnail folder, read ahead on a worker or
/// when first needed, and read again whenever the folder has changed since.
class ThumbFolderIndex final : public QObject {
  Q_OBJECT
 public:
  explicit ThumbFolderIndex(QObject* owner);
  /// Waits for a read ahead.
  ~ThumbFolderIndex() override;

  /// Starts reading `dir` on a worker, so that the first Find need not read
  /// a large folder itself; that Find takes the listing up (waiting for it
  /// when it is not done yet) when it is of the same folder and still fresh.
  void ReadAhead(const std::string& dir);

  /// The files `dir` + `title` + ".bmp", ".jpg" and ".gif": a name that does
  /// not exist exactly is looked up without regard to ASCII case (of several
  /// such names, the first in byte order). `dir` is empty or ends in '/'.
  ThumbFiles Find(const std::string& dir, const std::string& title);
  /// Find without reading the folder on this thread: while the names it
  /// needs are still being read, or must be read afresh, it starts that read
  /// on a worker and returns nothing; NamesIn follows once they are in, and
  /// the next call answers from them.
  std::optional<ThumbFiles> FindReady(const std::string& dir, const std::string& title);

  /// How often the folder was read (for tests).
  int Reads() const { return reads_; }
  /// How long a folder must have been unchanged before its listing is kept
  /// (2 seconds; tests shorten it).
  void SetSettleTime(qint64 ms) { settleMs_ = ms; }

  /// The index that `owner` holds, made on first use.
  static ThumbFolderIndex& Of(QObject* owner);

 signals:
  /// A read of a folder's names has ended.
  void NamesIn();

 private:
  /// The picture names of one folder that match a mask, from one listing.
  struct Listing {
    std::string dir;   // the folder as given
    std::string real;  // the folder as stored on disk, ending in '/' (or empty)
    std::int64_t modified = 0, changed = 0;  // the folder's stamps when read (ns)
    bool valid = false;  // the whole folder, settled when read: kept for later calls
    // Upper-case name -> the names as stored that have it.
    std::unordered_map<std::string, std::vector<std::string>> names;
  };
  /// Reads the picture names of `dir` that match `mask` (touches no Qt).
  static Listing ReadListing(const std::string& dir, const std::string& mask, qint64 settleMs);

  bool Fresh(const std::string& dir) const;
  bool Settled(const std::string& dir) const;
  /// Takes up the listing read ahead, when it is of `dir` and still fresh;
  /// true when it may answer this call (also when not kept for later ones).
  bool TakeReadAhead(const std::string& dir);
  /// Whether a read ahead is under way.
  bool Reading() const;
  /// Brings the names of `dir` in for a lookup of `title`, reading them here
  /// when `wait`; false when they are not known yet.
  bool NamesOf(const std::string& dir, const std::string& title, bool wait);
  std::optional<ThumbFiles> Lookup(const std::string& dir, const std::string& title, bool wait);
  /// Starts reading `dir` on a worker; `asked` when a lookup waits for it.
  void StartRead(const std::string& dir, bool asked);
  /// The worker's read number `read` has ended (on this object's thread).
  void ReadEnded(int read);

  Listing listing_;
  std::future<Listing> ahead_;
  bool aheadAsked_ = false;  // the read ahead began after a lookup asked for it
  int readNumber_ = 0;       // of the last read started
  qint64 settleMs_ = 2000;
  int reads_ = 0;
};

} // namespace zt::skins
