#include "library/DatReadInBackground.h"

#include "library/MetadataRead.h"

namespace zt::library {

DatReadInBackground::DatReadInBackground(std::string dat, std::vector<std::string> archives, ArchiveIndex present,
                                         Metadata base, Done done)
    : worker_([this, dat = std::move(dat), archives = std::move(archives), present = std::move(present),
               base = std::move(base), done = std::move(done)](std::stop_token stop) mutable {
        if (present.empty()) present = ArchiveIndex(archives);
        if (AddDat(base, dat, present, stop)) {
          // The title order of thousands of names is built here too.
          GameLibrary library(std::move(archives), std::move(base));
          if (!stop.stop_requested()) done(std::move(library));
        }
        finished_ = true;
      }) {}

} // namespace zt::library
