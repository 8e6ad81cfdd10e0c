#pragma once
// Shared free routines: texts, numbers, folders, listings, the recursive
// delete, the settings routines and the scrambler pair. Paths use '/'.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The settings root (only the current user's exists).
enum class HKEY { CurrentUser };
inline constexpr HKEY HKEY_CURRENT_USER = HKEY::CurrentUser;
/// The program's settings key.
inline constexpr const char* ZtRegKey = "Software\\K.V.B.\\Zentrox Manager";

using TStringList = std::vector<std::string>;

/// Folder of the program file, ending in '/'.
std::string GetExeDir();
/// The temporary folder, ending in '/'; empty when the system gives none.
std::string GetTempDir();
/// Decimal text of N.
std::string IntToText(int32_t n);
/// Lenient integer reading (see the rules: "$" hex, stops at a bad character).
int32_t TextToInt(const std::string& s);
/// ASCII a-z in upper case; everything else unchanged.
std::string UpperText(const std::string& s);
/// The first N characters (all of S when shorter).
std::string LeftChars(const std::string& s, uint16_t n);
/// The last N characters when S is longer than N and N >= 1; else empty.
std::string RightChars(const std::string& s, uint16_t n);
/// Count copies of Ch.
std::string RepeatChar(uint8_t count, char ch);
/// Number of non-empty fields separated by Sep.
uint16_t CountFields(const std::string& s, char sep);
/// Field N (from 1) of S; empty for 0 or beyond the count.
std::string GetField(const std::string& s, char sep, uint16_t n);
/// S with its first Find (exact) replaced by Repl.
std::string ReplaceFirst(const std::string& find, const std::string& repl, const std::string& s);
/// S with one or every Find replaced (RepeatAll searches again from the start).
std::string ReplaceText(const std::string& find, const std::string& repl, const std::string& s, bool repeatAll);
/// Sorted (case-insensitive, no duplicates) full paths of the entries of Dir
/// matching Masks (";"-separated list allowed) with the attribute letters Attrs.
TStringList ListFiles(const std::string& dir, const std::string& masks, const std::string& attrs);
/// Dir (without trailing '/') followed by its sub-folders, sorted; recursive on request.
TStringList ListSubDirs(const std::string& dir, bool recursive);
/// What DelTree runs once per folder removed: the GUI's dispatch of pending
/// messages, so that windows repaint during a long delete; empty runs nothing.
using DispatchStep = std::function<void()>;
/// Deletes the folder tree of exactly this name depth first, never following
/// links; runs `dispatch` once per folder removed. A folder that is not there
/// under this exact name is left alone. Reports nothing.
void DelTree(const std::string& dir, const DispatchStep& dispatch = {});
/// DelTree, except the entries of the folder itself whose names `keep`
/// accepts: those stay, and so does the folder then. True when any stayed.
bool DelTreeKeeping(const std::string& dir, const std::function<bool(const std::string& name)>& keep,
                    const DispatchStep& dispatch = {});

/// The keyed scrambler of the init-data vault.
std::string EncodeText(const std::string& data, const std::string& key, const std::string& alphabet);
std::string DecodeText(const std::string& text, const std::string& key, const std::string& alphabet);

// Settings routines: each call opens the key, does one read or write, closes.
// The writers return false when the settings file could not be written.
bool RegReadBool(HKEY root, const std::string& key, const std::string& name, bool def);
bool RegWriteBool(HKEY root, const std::string& key, const std::string& name, bool value);
std::string RegReadStr(HKEY root, const std::string& key, const std::string& name, const std::string& def);
bool RegWriteStr(HKEY root, const std::string& key, const std::string& name, const std::string& value);
int32_t RegReadInt(HKEY root, const std::string& key, const std::string& name, int32_t def);
bool RegWriteInt(HKEY root, const std::string& key, const std::string& name, int32_t value);

/// Reads an integer as the settings store does ("0x" hex, "$" hex, decimal); false when invalid.
bool ParseRegInt(const std::string& text, int32_t& value);
