#include "library/XmlFile.h"

#include <cerrno>
#include <cstring>

namespace zt::library {

std::string ReadProblem::Text() const {
  std::string text = file;
  if (line > 0) text += ", line " + std::to_string(line) + ", column " + std::to_string(column);
  return text + ": " + what;
}

XmlFile::XmlFile(const std::string& path) : path_(path), fd_(platform::OpenFileForReading(path)) {
  if (!fd_) {
    openError_ = std::string("cannot be opened: ") + std::strerror(errno);
    return;
  }
  if (!file_.open(fd_.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
    openError_ = "cannot be read: " + file_.errorString().toStdString();
    return;
  }
  reader_.setDevice(&file_);
  ok_ = true;
}

ReadProblem XmlFile::problem() const {
  if (!ok_) return {path_, 0, 0, openError_};
  return {path_, reader_.lineNumber(), reader_.columnNumber(), reader_.errorString().toStdString()};
}

ReadProblem XmlFile::ProblemHere(const std::string& what) const {
  return {path_, reader_.lineNumber(), reader_.columnNumber(), what};
}

std::optional<ReadProblem> ReadChildren(const std::string& path, QStringView root, QStringView otherRoot,
                                        const std::string& kind, const std::function<void(QXmlStreamReader&)>& child) {
  XmlFile file(path);
  if (!file.ok()) return file.problem();
  QXmlStreamReader& r = file.reader();
  if (r.readNextStartElement() && r.name() != root && (otherRoot.isEmpty() || r.name() != otherRoot)) {
    std::string expected = "<" + root.toString().toStdString() + ">";
    if (!otherRoot.isEmpty()) expected += " or <" + otherRoot.toString().toStdString() + ">";
    return file.ProblemHere("the root element is <" + r.name().toString().toStdString() + ">, not the " +
                            expected + " of " + kind);
  }
  while (!r.hasError() && r.readNextStartElement()) child(r);
  // What follows the root element must be well-formed too.
  while (!r.hasError() && !r.atEnd()) r.readNext();
  if (r.hasError()) return file.problem();
  return std::nullopt;
}

std::string ElementText(QXmlStreamReader& reader) {
  return reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toStdString();
}

} // namespace zt::library
