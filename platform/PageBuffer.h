#pragma once
// A large buffer taken from the system in whole pages and given back when it
// goes, so a passing buffer of many megabytes leaves nothing behind in the
// allocator's arenas.
#include <cstddef>

namespace zt::platform {

class PageBuffer final {
 public:
  PageBuffer() = default;
  ~PageBuffer() { Release(); }
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;

  /// Holds at least `size` bytes (zeroed when new); false when the memory
  /// cannot be had. The contents are not kept.
  bool Reserve(std::size_t size);
  char* data() const { return data_; }
  std::size_t capacity() const { return capacity_; }
  /// Gives the pages back.
  void Release();
  /// Gives the pages back but keeps the address range: the next Reserve()
  /// within the capacity maps nothing, and finds zeroed memory.
  void DropPages();
  /// Gives back the pages past the first `keep` bytes, as DropPages() does.
  void DropPagesPast(std::size_t keep);
  /// Asks for the range to be backed by huge pages (2 MB) where the system
  /// has them transparently: a buffer of many megabytes then faults in a
  /// few pages instead of thousands. Only a hint; nothing changes without.
  void PreferHugePages();

 private:
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

} // namespace zt::platform
