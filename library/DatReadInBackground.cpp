#include "library/DatReadInBackground.h"

#include "library/DatKeptCopy.h"
#include "library/MetadataRead.h"

namespace zt::library {
namespace {

// What the DAT says of `archives`: kept since the last read while neither
// has changed, else read (and kept); nothing when the read was stopped.
std::optional<MetadataRead> ReadOrKept(const std::string& dat, const std::vector<std::string>& archives,
                                       ArchiveIndex& present, const std::stop_token& stop) {
  const std::optional<DatStamp> stamp = StampOfDat(dat);
  if (stamp)
    if (std::optional<MetadataRead> kept = LoadKeptDat(dat, *stamp, archives)) return kept;
  if (present.empty()) present = ArchiveIndex(archives);
  MetadataRead read = ReadDat(dat, present, stop);
  if (read.stopped || stop.stop_requested()) return std::nullopt;
  if (stamp) KeepDat(dat, *stamp, archives, read);
  return read;
}

} // namespace

DatReadInBackground::DatReadInBackground(std::string dat, std::vector<std::string> archives, ArchiveIndex present,
                                         Metadata base, Done done)
    : worker_([this, dat = std::move(dat), archives = std::move(archives), present = std::move(present),
               base = std::move(base), done = std::move(done)](std::stop_token stop) mutable {
        if (std::optional<MetadataRead> read = ReadOrKept(dat, archives, present, stop)) {
          AddDatRead(base, std::move(*read));
          // The title order of thousands of names is built here too.
          GameLibrary library(std::move(archives), std::move(base));
          if (!stop.stop_requested()) done(std::move(library));
        }
        finished_ = true;
      }) {}

} // namespace zt::library
