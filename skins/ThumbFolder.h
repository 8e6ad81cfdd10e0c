#pragma once
// Finding a game's thumbnail files by the file-name rules without reading
// the thumbnail folder on every pointer move.
#include <QObject>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zt::skins {

/// The thumbnail files of a title as stored on disk; empty when missing.
struct ThumbFiles {
  std::string bmp, jpg, gif;
  bool Any() const { return !bmp.empty() || !jpg.empty() || !gif.empty(); }
};

/// The picture names of one thumbnail folder, read when first needed and
/// read again whenever the folder has changed since.
class ThumbFolderIndex final : public QObject {
  Q_OBJECT
 public:
  explicit ThumbFolderIndex(QObject* owner);

  /// The files `dir` + `title` + ".bmp", ".jpg" and ".gif": a name that does
  /// not exist exactly is looked up without regard to ASCII case (of several
  /// such names, the first in byte order). `dir` is empty or ends in '/'.
  ThumbFiles Find(const std::string& dir, const std::string& title);

  /// How often the folder was read (for tests).
  int Reads() const { return reads_; }
  /// How long a folder must have been unchanged before its listing is kept
  /// (2 seconds; tests shorten it).
  void SetSettleTime(qint64 ms) { settleMs_ = ms; }

  /// The index that `owner` holds, made on first use.
  static ThumbFolderIndex& Of(QObject* owner);

 private:
  bool Fresh(const std::string& dir) const;
  bool Settled(const std::string& dir) const;
  /// Reads the picture names of `dir` that match `mask`.
  void Read(const std::string& dir, const std::string& mask);

  std::string dir_;   // the folder as given
  std::string real_;  // the folder as stored on disk, ending in '/' (or empty)
  std::int64_t modified_ = 0, changed_ = 0;  // the folder's stamps when read (ns)
  bool valid_ = false;
  qint64 settleMs_ = 2000;
  int reads_ = 0;
  // Upper-case name -> the names as stored that have it.
  std::unordered_map<std::string, std::vector<std::string>> names_;
};

} // namespace zt::skins
