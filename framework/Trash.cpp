#include "framework/Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace fw {
namespace {

// A folder of a trash as the freedesktop rules place them: the home trash
// ".../Trash", or a volume's ".Trash-<uid>" or ".Trash/<uid>".
bool IsTrashFolder(const QDir& trash) {
  const QString name = trash.dirName();
  if (name == QLatin1String("Trash") || name.startsWith(QLatin1String(".Trash-"))) return true;
  QDir parent = trash;
  return parent.cdUp() && parent.dirName() == QLatin1String(".Trash");
}

// The home trash can take files: its two folders exist or can be made. Qt
// would otherwise put a file that it cannot trash into "files" and "info"
// folders beside the current folder.
bool HomeTrashUsable() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (data.isEmpty()) return false;
  const QString trash = data + QLatin1String("/Trash");
  for (const char* sub : {"/files", "/info"}) {
    const QString folder = trash + QLatin1String(sub);
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) return false;
  }
  return true;
}

} // namespace

bool MoveToTrash(const std::string& path) {
  const QString name = QFile::decodeName(QByteArray::fromStdString(path));
  if (QFile::encodeName(name).toStdString() != path || !HomeTrashUsable()) return false;
  QString inTrash;
  if (!QFile::moveToTrash(name, &inTrash)) return false;
  const QFileInfo trashed(inTrash);
  QDir files = trashed.dir();
  QDir trash = files;
  if (files.dirName() == QLatin1String("files") && trash.cdUp() && IsTrashFolder(trash)) return true;
  // Put somewhere that is no trash: back where it was, and no record of it kept.
  QFile::rename(inTrash, name);
  QDir info = files;
  if (info.cdUp() && info.cd(QLatin1String("info"))) QFile::remove(info.filePath(trashed.fileName() + ".trashinfo"));
  return false;
}

} // namespace fw
