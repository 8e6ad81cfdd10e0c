#pragma once
// XML files of one kind (a root element, the elements within it) read by
// Qt's streaming reader, opened by the exact bytes of their path; a large
// file is read in parts on worker threads.
#include <QXmlStreamReader>
#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "library/GameFacts.h"

namespace zt::library {

/// What a kind of file looks like.
struct XmlKind {
  std::vector<QString> roots;            // the root element's possible names
  std::string name;                      // what the file is, for a fault: "a DAT"
  std::vector<std::string> elements;     // the elements within the root that a large file may be cut before
};

/// Reads the file at `path` (its folders found without regard to case),
/// handing each element within the root to `child` with the number of the
/// part it is in; `child` reads the element to its end. `parts` is told the
/// number of parts before any element comes, so that each part may be kept
/// apart and the parts joined in order. A file of many megabytes is cut
/// before its elements and the parts read at once on workers; when a part
/// meets a fault the file is read again as one part (`parts` is told 1), so
/// that the fault comes back with its exact line and column. A stop asked
/// for through `stop` ends the read at the next element (of every part) with
/// a problem that says so; the caller drops what it has then.
std::optional<ReadProblem> ReadXmlFile(const std::string& path, const XmlKind& kind,
                                       const std::function<void(std::size_t parts)>& parts,
                                       const std::function<void(std::size_t part, QXmlStreamReader&)>& child,
                                       std::stop_token stop = {});

/// The element's text as UTF-8, with child elements skipped; the reader is
/// left on the element's end.
std::string ElementText(QXmlStreamReader& reader);

} // namespace zt::library
