/*
 * Finds compiled-in resources by a path made of type and name, and either copies them out or lends
 * a view of the program's own data.
 */
#include "framework/Resources.h"

#include <QFile>
#include <QResource>
#include "framework/Exceptions.h"

namespace fw {
namespace {

QString ResourcePath(const std::string& type, const std::string& name) {
  return QStringLiteral(":/zt/%1/%2").arg(QString::fromStdString(type), QString::fromStdString(name));
}

} // namespace

QByteArray LoadResource(const std::string& type, const std::string& name) {
  QFile file(ResourcePath(type, name));
  if (!file.open(QIODevice::ReadOnly)) throw Exception("Resource " + name + " not found");
  return file.readAll();
}

std::string_view LendResource(const std::string& type, const std::string& name) {
  const QResource resource(ResourcePath(type, name));
  // For a compressed resource data() points at the packed bytes, so lending it would give the
  // wrong content; LoadResource reads through QFile, which unpacks.
  if (!resource.isValid() || !resource.data() || resource.compressionAlgorithm() != QResource::NoCompression)
    throw Exception("Resource " + name + " not found");
  return std::string_view(reinterpret_cast<const char*>(resource.data()), std::size_t(resource.size()));
}

bool HasResource(const std::string& type, const std::string& name) {
  return QFile::exists(ResourcePath(type, name));
}

} // namespace fw
