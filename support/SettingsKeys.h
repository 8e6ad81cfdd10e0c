#pragma once
// Every value the program keeps in its settings file, each named once with
// its type and the value taken when the file has none, so that a read and
// a write can never name it differently.
#include <cstdint>
#include <string>
#include <string_view>

class TRegSave;

/// A value of the settings file: its name and the value when none is stored.
template <class T>
struct Key {
  const char* name;
  T fallback;
};

/// A value stored as text.
using TextKey = Key<std::string_view>;

namespace keys {

// The main window.
inline constexpr Key<int32_t> CurRom{"CurRom", 0};    // the first list entry on the page
inline constexpr Key<int32_t> SelRom{"SelRom", -1};   // the selected game's list entry
inline constexpr Key<int32_t> X{"X", 0};              // the window's place (centred when none)
inline constexpr Key<int32_t> Y{"Y", 0};
inline constexpr TextKey ZTzip{"ZTzip", ""};          // the emulator archive (the program's folder when none)
inline constexpr TextKey RomDir{"RomDir", ""};
inline constexpr TextKey BiosZip{"BiosZip", ""};      // the BIOS archive (the program's folder when none)
inline constexpr TextKey SnapShotDir{"SnapShotDir", ""};
inline constexpr TextKey ThumbDir{"ThumbDir", ""};
inline constexpr Key<bool> MO_vsync{"MO_vsync", false};  // the option menu's marks
inline constexpr Key<bool> MO_STCA{"MO_STCA", false};
inline constexpr Key<bool> MO_MX{"MO_MX", false};
inline constexpr Key<int32_t> FrameSkipVal{"FrameSkipVal", 0};
inline constexpr Key<int32_t> ScanlinesVal{"ScanlinesVal", 0};
inline constexpr Key<bool> MO_VGA{"MO_VGA", false};

// The game library's, written only once it is in use (full names, a
// favourite, a view other than all games), so a plain list's file stays as it was.
inline constexpr TextKey View{"View", "All"};     // the view the title column shows
inline constexpr TextKey SelGame{"SelGame", ""};  // the selected game's archive name
inline constexpr TextKey DatFile{"DatFile", ""};  // the setup window's DAT file (else the ROM folder's one)

// The skin window: its two check boxes are stored under their control names.
inline constexpr Key<bool> CB_ROP{"CB_ROP", false};  // a random skin after each game
inline constexpr Key<bool> CB_ROS{"CB_ROS", false};  // a random skin at start
inline constexpr Key<int32_t> SX{"SX", 0};
inline constexpr Key<int32_t> SY{"SY", 0};
inline constexpr TextKey Skin{"Skin", ""};

// The snapshot viewer's place.
inline constexpr Key<int32_t> FX{"FX", 0};
inline constexpr Key<int32_t> FY{"FY", 0};

// The vault of the emulator's init data.
inline constexpr TextKey VaultKey{"VaultKey", ""};
inline constexpr TextKey VaultAlphabet{"VaultAlphabet", ""};
inline constexpr TextKey VaultData{"DATA", ""};

} // namespace keys

/// Reads `key`, its fallback when the file has none (or an integer cannot be read).
int32_t ReadSetting(const Key<int32_t>& key);
bool ReadSetting(const Key<bool>& key);
std::string ReadSetting(const TextKey& key);
/// Reads `key` with a fallback worked out at run time.
std::string ReadSetting(const TextKey& key, const std::string& fallback);

/// Writes `key` alone; false when the settings file could not be written.
bool WriteSetting(const Key<int32_t>& key, int32_t value);
bool WriteSetting(const Key<bool>& key, bool value);
bool WriteSetting(const TextKey& key, const std::string& value);

/// The window placement rule on one axis: a stored position that keeps the
/// whole window on the screen is used, any other is centred.
int PlaceAxis(const Key<int32_t>& key, int outerSize, int screenSize);
