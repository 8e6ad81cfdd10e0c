/*
 * Hands a link target to the desktop only after its scheme and its host or path have passed a
 * strict parse.
 */
#include "framework/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace fw {

bool IsOpenableTarget(const std::string& target) {
  const QUrl url(QString::fromStdString(target), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  // A mailto URL has no host; its address is the path.
  if (scheme == "mailto") return !url.path().isEmpty();
  return (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

bool ShellOpen(const std::string& target) {
  if (!IsOpenableTarget(target)) return false;
  QDesktopServices::openUrl(QUrl(QString::fromStdString(target)));
  return true;
}

} // namespace fw
