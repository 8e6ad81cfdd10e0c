// The folder listing kept between runs: used only for the very folder, mask
// and stamps it was read at, never kept for a folder changed too recently,
// and a damaged file is a miss, not a wrong list.
#include "platform/ListingCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include "platform/FileNames.h"
#include "unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
using namespace zt::platform;
using zt::test::ReadFile;
using zt::test::ScratchDir;
using zt::test::WriteFile;

namespace {

using Names = std::vector<std::string>;
// Stamps and times here are in nanoseconds, so 100 * kSecond is 100 s.
constexpr std::int64_t kSecond = 1'000'000'000;

// A folder entry as ExactEntry gives it, last changed at 100 s.
EntryInfo Folder() {
  EntryInfo e;
  e.exists = e.isDir = true;
  e.device = 2049;
  e.inode = 77;
  e.modifiedNs = 100 * kSecond;
  // Five nanoseconds apart, so that taking one stamp for the other would show.
  e.changedNs = 100 * kSecond + 5;
  return e;
}

// Names that a line-based or text-only format would spoil: bytes that are not valid UTF-8 and a
// line break inside a name. They must come back byte for byte.
const Names kNames = {"Game One.zip", "b\xff\xfe.zip", "line\nbreak.zip", "z.ZIP"};

TEST(ListingCache, GivesBackTheNamesForTheSameFolderMaskAndStamps) {
  ScratchDir dir;
  const std::string file = dir / "kept";
  ASSERT_TRUE(StoreListing(file, "/roms", "*.zip", Folder(), 200 * kSecond, kNames));
  EXPECT_EQ(LoadListing(file, "/roms", "*.zip", Folder()), kNames);
  // An empty folder's listing is kept too.
  ASSERT_TRUE(StoreListing(file, "/roms", "*.zip", Folder(), 200 * kSecond, {}));
  // A hit without names is an empty list, which is not equal to the nullopt of a miss.
  EXPECT_EQ(LoadListing(file, "/roms", "*.zip", Folder()), Names{});
}

TEST(ListingCache, AnyOtherFolderMaskOrStampIsAMiss) {
  ScratchDir dir;
  const std::string file = dir / "kept";
  ASSERT_TRUE(StoreListing(file, "/roms", "*.zip", Folder(), 200 * kSecond, kNames));
  // Each row differs from what was stored in one thing only, so a failing row names the part that
  // was not compared.
  struct Case { const char* what; std::string dir, masks; std::function<void(EntryInfo&)> change; };
  const Case cases[] = {
      {"other folder", "/roms2", "*.zip", [](EntryInfo&) {}},
      {"folder named in other case", "/ROMS", "*.zip", [](EntryInfo&) {}},
      {"other mask", "/roms", "*.ZIP", [](EntryInfo&) {}},
      {"other device", "/roms", "*.zip", [](EntryInfo& e) { ++e.device; }},
      {"other inode", "/roms", "*.zip", [](EntryInfo& e) { ++e.inode; }},
      {"modified since", "/roms", "*.zip", [](EntryInfo& e) { ++e.modifiedNs; }},
      {"status changed since", "/roms", "*.zip", [](EntryInfo& e) { ++e.changedNs; }},
      {"no longer a folder", "/roms", "*.zip", [](EntryInfo& e) { e.isDir = false; }},
  };
  for (const Case& c : cases) {
    EntryInfo now = Folder();
    c.change(now);
    EXPECT_EQ(LoadListing(file, c.dir, c.masks, now), std::nullopt) << c.what;
  }
  // No file at all is a plain miss too.
  EXPECT_EQ(LoadListing(dir / "missing", "/roms", "*.zip", Folder()), std::nullopt);
}

// The time given to StoreListing plays the part of now, so ages are exact without waiting: 101 s
// against a change at 100 s is about one second, too recent, while the 200 s of the tests above
// leaves about a hundred.
TEST(ListingCache, AFolderChangedTooRecentlyIsNotKept) {
  ScratchDir dir;
  const std::string file = dir / "kept";
  // Within two seconds of the folder's last change another change could
  // leave its stamps as they are.
  EXPECT_FALSE(StoreListing(file, "/roms", "*.zip", Folder(), 101 * kSecond, kNames));
  // A refusal must also leave no file behind.
  EXPECT_FALSE(fs::exists(file));
  EntryInfo statusLater = Folder();
  // The modified stamp is 100 s old but the status stamp only one second: either one being recent
  // is enough to refuse.
  statusLater.changedNs = 199 * kSecond;
  EXPECT_FALSE(StoreListing(file, "/roms", "*.zip", statusLater, 200 * kSecond, kNames));
  EntryInfo future = Folder();  // a clock ahead of ours
  // Now minus this stamp is -100 s. A negative age must count as too recent, not as long past.
  future.modifiedNs = 300 * kSecond;
  EXPECT_FALSE(StoreListing(file, "/roms", "*.zip", future, 200 * kSecond, kNames));
  EXPECT_FALSE(fs::exists(file));
}

TEST(ListingCache, ADamagedOrForgedFileIsAMiss) {
  ScratchDir dir;
  const std::string file = dir / "kept";
  ASSERT_TRUE(StoreListing(file, "/roms", "*.zip", Folder(), 200 * kSecond, {"a.zip", "b.zip"}));
  const std::string good = ReadFile(file);
  ASSERT_EQ(LoadListing(file, "/roms", "*.zip", Folder()), (Names{"a.zip", "b.zip"}));
  // Offsets of the two names in the stored bytes. The cases below cut and splice there, so they
  // rely on names being stored as plain text.
  const size_t names = good.find("a.zip");
  const size_t last = good.find("b.zip");
  ASSERT_NE(names, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  struct Case { const char* what; std::string data; };
  // Each name takes six bytes, five of text and a closing NUL, so dropping six removes b.zip and
  // still ends on a whole name. The path and hidden-name rows keep the file's length, so the size
  // gives nothing away: "a.zi" becomes "../x", for instance, which leaves "../xp" as the name.
  const Case cases[] = {
      {"empty", ""},
      {"other format", "x" + good.substr(1)},
      {"cut short", good.substr(0, good.size() - 1)},
      {"a name less", good.substr(0, good.size() - 6)},
      {"a name more", good + "c.zip" + std::string(1, '\0')},
      {"a path for a name", good.substr(0, names) + "../x" + good.substr(names + 4)},
      {"a hidden name", good.substr(0, names) + ".zip." + good.substr(names + 5)},
      {"an empty name", good.substr(0, names) + std::string(1, '\0') + good.substr(names + 6)},
      {"header cut", good.substr(0, names - 3)},
      {"a path for the last name", good.substr(0, last) + "../zi" + good.substr(last + 5)},
  };
  for (const Case& c : cases) {
    WriteFile(file, c.data);
    EXPECT_EQ(LoadListing(file, "/roms", "*.zip", Folder()), std::nullopt) << c.what;
    // Handed on as a block, none of a damaged file's names is handed on.
    bool taken = false;
    EXPECT_FALSE(LoadListing(file, "/roms", "*.zip", Folder(), [&](std::string_view, size_t) { taken = true; }))
        << c.what;
    // The last row matters most here: its first name is good, so handing names on while still
    // checking the rest would set taken.
    EXPECT_FALSE(taken) << c.what;
  }
  // The loop left a damaged file behind, so the good bytes go back first.
  WriteFile(file, good);
  std::string block;
  size_t count = 0;
  EXPECT_TRUE(LoadListing(file, "/roms", "*.zip", Folder(), [&](std::string_view names, size_t n) {
    block = names;
    count = n;
  }));
  // Two names of six bytes each. The length is given because a string made from the literal alone
  // would end at its first NUL.
  EXPECT_EQ(block, std::string("a.zip\0b.zip\0", 12));
  EXPECT_EQ(count, 2u);
  // Never read through a link.
  fs::remove(file);
  // The link leads to the good bytes, so being a link is the only reason left for a miss.
  WriteFile(dir / "elsewhere", good);
  fs::create_symlink(dir / "elsewhere", file);
  EXPECT_EQ(LoadListing(file, "/roms", "*.zip", Folder()), std::nullopt);
}

TEST(ListingCache, ARealFolderChangedAfterItsListingWasKeptIsAMiss) {
  ScratchDir dir;
  fs::create_directory(dir / "roms");
  WriteFile(dir / "roms/a.zip", "x");
  const std::string roms = dir / "roms";
  // Kept outside roms, since creating it in there would itself change the folder's stamps.
  const std::string file = dir / "cache/kept";  // its folder is made
  const EntryInfo before = ExactEntry(roms);
  // The folder was changed a moment ago, so the real time would fall within the two seconds and be
  // refused. Ten seconds are added instead of waited for.
  ASSERT_TRUE(StoreListing(file, roms, "*.zip", before, WallClockNs() + 10 * kSecond, {"a.zip"}));
  EXPECT_EQ(LoadListing(file, roms, "*.zip", ExactEntry(roms)), Names{"a.zip"});
  // A file that is only written to leaves the folder as it was.
  WriteFile(dir / "roms/a.zip", "changed");
  EXPECT_EQ(LoadListing(file, roms, "*.zip", ExactEntry(roms)), Names{"a.zip"});
  struct Step { const char* what; std::function<void()> change; };
  // The steps build on each other and must stay in this order: b.zip is added, renamed to c.zip,
  // then removed. The last one changes only the folder's mode, which moves its status stamp and
  // not its modified stamp.
  const Step steps[] = {
      {"a file added", [&] { WriteFile(dir / "roms/b.zip", "x"); }},
      {"a file renamed", [&] { fs::rename(dir / "roms/b.zip", dir / "roms/c.zip"); }},
      {"a file removed", [&] { fs::remove(dir / "roms/c.zip"); }},
      {"the folder made unreadable", [&] { fs::permissions(roms, fs::perms::owner_write | fs::perms::owner_exec); }},
  };
  for (const Step& s : steps) {
    // Stored anew with the current stamps before each step, so a miss can only come from that step
    // and not from an earlier one.
    const EntryInfo was = ExactEntry(roms);
    ASSERT_TRUE(StoreListing(file, roms, "*.zip", was, WallClockNs() + 10 * kSecond, {"kept.zip"}));
    s.change();
    EXPECT_EQ(LoadListing(file, roms, "*.zip", ExactEntry(roms)), std::nullopt) << s.what;
  }
}

} // namespace
