#pragma once
// An XML file read by Qt's streaming reader, opened by the exact bytes of its
// path, and the place of a fault in it.
#include <QFile>
#include <QXmlStreamReader>
#include <functional>
#include <optional>
#include <string>

#include "library/GameFacts.h"
#include "platform/PosixFiles.h"

namespace zt::library {

class XmlFile final {
 public:
  /// Opens `path` (its folders found without regard to case); ok() says
  /// whether it could be, problem() why not.
  explicit XmlFile(const std::string& path);
  XmlFile(const XmlFile&) = delete;
  XmlFile& operator=(const XmlFile&) = delete;

  bool ok() const { return ok_; }
  QXmlStreamReader& reader() { return reader_; }

  /// The reader's fault with its line and column, or the file's own when it
  /// could not be opened.
  ReadProblem problem() const;

  /// A fault of the content found by the caller, at the reader's place.
  ReadProblem ProblemHere(const std::string& what) const;

 private:
  std::string path_;
  platform::UniqueFd fd_;
  QFile file_;
  QXmlStreamReader reader_;
  bool ok_ = false;
  std::string openError_;
};

/// Reads the XML file at `path` whose root element is named `root` (or
/// `otherRoot` when given), handing each element within the root to
/// `child`, which reads it to its end. The file's fault, or a root of
/// another name (`kind` says what the file was to be), comes back.
std::optional<ReadProblem> ReadChildren(const std::string& path, QStringView root, QStringView otherRoot,
                                        const std::string& kind, const std::function<void(QXmlStreamReader&)>& child);

/// The element's text as UTF-8, with child elements skipped; the reader is
/// left on the element's end.
std::string ElementText(QXmlStreamReader& reader);

} // namespace zt::library
