#include "library/XmlFile.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/Cores.h"
#include "platform/PosixFiles.h"

namespace zt::library {
namespace {

// Parts of a few megabytes: large enough that the head each part repeats
// costs nothing, small enough that the workers' buffers stay small.
constexpr std::size_t kPartBytes = 512u << 10;
constexpr std::size_t kWindow = 64u << 10;
constexpr int kMaxWorkers = 8;

using Child = std::function<void(std::size_t, QXmlStreamReader&)>;

constexpr const char* kStopped = "the read was stopped";

std::string Expected(const XmlKind& kind) {
  std::string text;
  for (const QString& root : kind.roots) text += (text.empty() ? "<" : " or <") + root.toStdString() + ">";
  return text;
}

// Reads the root element and what follows it; an error message, or nothing
// when the document is well-formed and of the kind.
std::optional<std::string> ReadDocument(QXmlStreamReader& r, const XmlKind& kind, std::size_t part,
                                        const Child& child, const std::stop_token& stop) {
  if (r.readNextStartElement()) {
    bool known = false;
    for (const QString& root : kind.roots) known = known || r.name() == root;
    if (!known)
      return "the root element is <" + r.name().toString().toStdString() + ">, not the " + Expected(kind) + " of " +
             kind.name;
  }
  while (!r.hasError() && !stop.stop_requested() && r.readNextStartElement()) child(part, r);
  if (stop.stop_requested()) return std::string(kStopped);
  // What follows the root element must be well-formed too.
  while (!r.hasError() && !r.atEnd()) r.readNext();
  if (r.hasError()) return r.errorString().toStdString();
  return std::nullopt;
}

std::optional<ReadProblem> ReadWhole(const std::string& path, const XmlKind& kind, const Child& child,
                                     const std::stop_token& stop) {
  const platform::UniqueFd fd = platform::OpenFileForReading(path);
  if (!fd) return ReadProblem{path, 0, 0, std::string("cannot be opened: ") + std::strerror(errno)};
  QFile file;
  if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
    return ReadProblem{path, 0, 0, "cannot be read: " + file.errorString().toStdString()};
  QXmlStreamReader r(&file);
  if (std::optional<std::string> what = ReadDocument(r, kind, 0, child, stop))
    return ReadProblem{path, r.lineNumber(), r.columnNumber(), std::move(*what)};
  return std::nullopt;
}

// Where the next element of `kind` starts at or after `from`, or `limit` when
// none does before it. A "<machine" inside a comment or a CDATA section is found too:
// the part it ends then fails, and the file is read as one.
std::uint64_t NextCut(int fd, std::uint64_t from, std::uint64_t limit, const XmlKind& kind) {
  std::string window;
  for (std::uint64_t at = from; at < limit; at += kWindow) {
    if (!platform::ReadAt(fd, at, kWindow + 64, window)) return limit;
    std::size_t best = std::string::npos;
    for (const std::string& element : kind.elements) {
      const std::string tag = "<" + element;
      for (std::size_t i = window.find(tag); i != std::string::npos && i < kWindow; i = window.find(tag, i + 1)) {
        const char next = i + tag.size() < window.size() ? window[i + tag.size()] : '\0';
        if (next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '>' || next == '/') {
          best = std::min(best, i);
          break;
        }
      }
    }
    if (best != std::string::npos) return std::min(limit, at + best);
  }
  return limit;
}

// The read in parts; false when it cannot be done so (a small file, one
// processor, no element to cut before) or a part met a fault.
bool ReadInParts(const std::string& path, const XmlKind& kind, const std::function<void(std::size_t)>& parts,
                 const Child& child, const std::stop_token& stop) {
  const int workers = std::min(platform::UsableCores(), kMaxWorkers);
  if (workers < 2 || kind.elements.empty()) return false;
  const platform::UniqueFd fd = platform::OpenFileForReading(path);
  if (!fd) return false;
  QFile sizer;
  if (!sizer.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return false;
  const std::uint64_t size = std::uint64_t(sizer.size());
  if (size < 2 * kPartBytes) return false;

  // Every part repeats the head (the prolog, the DTD and the root's start
  // tag) and, but for the last, gets the root's end tag.
  const std::uint64_t first = NextCut(fd.get(), 0, kPartBytes, kind);
  if (first >= kPartBytes) return false;
  std::string head;
  if (!platform::ReadAt(fd.get(), 0, std::size_t(first), head)) return false;
  QXmlStreamReader probe(QByteArray::fromStdString(head));
  if (!probe.readNextStartElement()) return false;
  const QByteArray tail = "</" + probe.qualifiedName().toUtf8() + ">";

  std::vector<std::uint64_t> cuts{first};
  while (cuts.back() < size && !stop.stop_requested())
    cuts.push_back(NextCut(fd.get(), std::min(size, cuts.back() + kPartBytes), size, kind));
  if (stop.stop_requested()) return false;
  const std::size_t count = cuts.size() - 1;
  parts(count);

  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto work = [&] {
    std::string body;
    for (std::size_t part; !failed && (part = next++) < count;) {
      if (!platform::ReadAt(fd.get(), cuts[part], std::size_t(cuts[part + 1] - cuts[part]), body)) {
        failed = true;
        break;
      }
      QByteArray data;
      data.reserve(qsizetype(head.size() + body.size() + tail.size()));
      data.append(head.data(), qsizetype(head.size())).append(body.data(), qsizetype(body.size()));
      if (part + 1 < count) data.append(tail);
      QXmlStreamReader r(data);
      if (ReadDocument(r, kind, part, child, stop)) failed = true;
    }
  };
  std::vector<std::thread> pool;
  for (int i = 1; i < std::min<int>(workers, int(count)); ++i) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return !failed;
}

} // namespace

std::string ReadProblem::Text() const {
  std::string text = file;
  if (line > 0) text += ", line " + std::to_string(line) + ", column " + std::to_string(column);
  return text + ": " + what;
}

std::optional<ReadProblem> ReadXmlFile(const std::string& path, const XmlKind& kind,
                                       const std::function<void(std::size_t parts)>& parts, const Child& child,
                                       std::stop_token stop) {
  if (ReadInParts(path, kind, parts, child, stop)) return std::nullopt;
  // A stopped read is not read again as one part.
  if (stop.stop_requested()) return ReadProblem{path, 0, 0, kStopped};
  parts(1);
  return ReadWhole(path, kind, child, stop);
}

std::string ElementText(QXmlStreamReader& reader) {
  return reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toStdString();
}

} // namespace zt::library
