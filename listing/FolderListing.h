#pragma once
// A folder's listing as the file lists show it: the plain files that match a
// mask, sorted without regard to case. A ROM folder may hold tens of
// thousands of names, so a listing can be read ahead on a worker thread and
// kept from one run to the next. No widgets, no Qt.
#include <chrono>
#include <optional>
#include <string>
#include "listing/NameList.h"

namespace zt::listing {

/// `dir` as the lists take it: trailing slashes dropped, each part's case
/// resolved against the folders that exist.
std::string NormalFolder(const std::string& dir);

/// The plain files of `dir` (no folders, hidden or system files) that match
/// any of the ";"-separated `masks`, sorted without regard to ASCII case, one
/// of each spelling, from one read of the folder; a folder that cannot be
/// read lists nothing. `lookedAt`, when given, says whether an entry had to be
/// looked at beyond its name (a link, an entry of unknown kind).
NameList ReadFolder(const std::string& dir, const std::string& masks, bool* lookedAt = nullptr);

/// The plain files of `dir` that match `masks`, as ReadFolder finds them,
/// but every spelling kept and in natural order (NaturalLess): for a list
/// of numbered files that the user tells apart, such as screenshots.
NameList ReadFolderNatural(const std::string& dir, const std::string& masks);

/// The listing kept in `keptIn` by an earlier run when the folder is the
/// same one, unchanged since; else a fresh read, kept there for the next run
/// when it depends on the folder alone. Nothing when `dir` is no folder.
std::optional<NameList> ReadKeptOrFresh(const std::string& dir, const std::string& masks,
                                        const std::string& keptIn);

/// Starts reading `dir` for `masks` on a worker thread, the kept listing
/// first (see ReadKeptOrFresh), for a large folder that a list will read soon
/// (the ROM folder at start-up). One read-ahead at a time: a second start
/// waits for the first one's read and drops it.
void StartReadAhead(const std::string& dir, const std::string& masks);

/// True when no read-ahead runs, or the one started last is done within `wait`.
bool ReadAheadDoneWithin(std::chrono::milliseconds wait);

/// Returns once the read-ahead started last is done (at once when there is
/// none); for a thread that waits to tell the GUI thread, which then takes it.
void WaitForReadAhead();

/// Uses up the read-ahead: its listing when it was of `dir` (as NormalFolder
/// gives it) and `masks` and the folder could be read, else nothing.
std::optional<NameList> TakeReadAhead(const std::string& dir, const std::string& masks);

/// The listing of `dir` for `masks`: the read-ahead's when it answers
/// (TakeReadAhead), else a fresh read (ReadFolder).
NameList ListFolder(const std::string& dir, const std::string& masks);

} // namespace zt::listing
