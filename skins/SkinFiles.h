#pragma once
// The files of a skin folder: where they are, the description file
// "ztman.txt" and its colour lines, the list of installed skins, and the
// random pick of a skin.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zt::skins {

/// The list entry of the built-in default skin.
inline constexpr const char* NoSkinName = "<none>";

/// The names of the files a skin folder may hold.
inline constexpr const char* NormalBmp = "main.bmp";
inline constexpr const char* NormalJpg = "main.jpg";
inline constexpr const char* HighlightBmp = "main_on.bmp";
inline constexpr const char* HighlightJpg = "main_on.jpg";
inline constexpr const char* DescriptionFile = "ztman.txt";

/// The author shown for a skin without a description file.
inline constexpr const char* UnnamedAuthor = "No Name";

/// The folder of skin `name` under `skinsDir` (which ends in '/'), with its trailing '/'.
std::string SkinFolder(const std::string& skinsDir, const std::string& name);

/// The Skins folder of the user's own skins, read after the one beside the
/// program: $XDG_DATA_HOME (else ~/.local/share) + "/zentrox-manager/Skins/".
std::string UserSkinsDir();

/// The folder of skin `name`: the user's own when `userSkinsDir` holds a
/// skin of that name (letter case aside), else the one under `skinsDir`.
std::string SkinFolder(const std::string& skinsDir, const std::string& userSkinsDir, const std::string& name);

/// A colour in the classic form red + 256 * green + 65536 * blue.
using TColor = uint32_t;

/// The colour of a colour line: three fields separated by blanks, each read
/// leniently as a number, only its low 8 bits kept.
TColor ColorFromLine(const std::string& line);

/// The text of a description file split into lines: CR LF, LF and CR end a
/// line, a last line without an end counts, a NUL ends the text.
std::vector<std::string> SplitLines(const std::string& text);

/// What a description file sets.
struct SkinDescription {
  std::string author;
  std::string mail;
  std::string url;
  TColor romCount = 0;       // line 3: the ROM-count label
  TColor title = 0;          // line 4: the game titles at rest
  TColor titleActive = 0;    // line 5: the game titles under the pointer
  TColor about = 0;          // line 6: the About window, the heading of the thumbnail window
  TColor link = 0;           // line 7: the About links at rest
  TColor linkActive = 0;     // line 8: the About links under the pointer
};

/// Reads a description text: "//" comment lines removed, the first nine of
/// the remaining lines in their fixed meanings, missing lines empty.
SkinDescription ParseDescription(const std::string& text);

/// Reads a description file (see ParseDescription); an unreadable file reads as empty.
SkinDescription ReadDescription(const std::string& fileName);

/// "<none>" followed by the names of the direct sub-folders of `skinsDir`,
/// in case-insensitive alphabetical order; "<none>" alone when it is missing.
std::vector<std::string> SkinList(const std::string& skinsDir);

/// The skins of both folders in one list, as above: a skin of the user's
/// whose name equals one beside the program (letter case aside) takes its
/// place, under the user's spelling.
std::vector<std::string> SkinList(const std::string& skinsDir, const std::string& userSkinsDir);

/// Largest draw of the random pick, exclusive.
inline constexpr uint32_t RandomRange = 1048576;

/// The entry that the random draw `r` picks among `count` entries, "<none>"
/// (entry 0) included: never 0. Only meaningful when count > 1.
int RandomPickIndex(uint32_t r, int count);

/// The random generator of the skin pick, reseeded from the clock.
class SkinRandom final {
 public:
  /// Reseeds from the clock.
  void Reseed();
  /// A draw from 0 to RandomRange - 1.
  uint32_t Next();

 private:
  std::mt19937 engine_{std::random_device{}()};
};

} // namespace zt::skins
