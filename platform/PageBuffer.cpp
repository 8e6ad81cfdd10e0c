/*
 * Keeps one anonymous private mapping, which Reserve replaces when it is too small; the drop calls
 * hand pages back but leave the address range mapped.
 */
#include "platform/PageBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

namespace zt::platform {

bool PageBuffer::Reserve(std::size_t size) {
  if (size <= capacity_ && data_) return true;
  Release();
  if (size == 0) size = 1;
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  data_ = static_cast<char*>(p);
  capacity_ = size;
  return true;
}

void PageBuffer::DropPages() {
  if (data_) ::madvise(data_, capacity_, MADV_DONTNEED);
}

void PageBuffer::DropPagesPast(std::size_t keep) {
  const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
  // Rounded up because madvise needs a page-aligned start: with 4096-byte pages, a keep of 5000
  // becomes 8192, so the page holding byte 4999 stays.
  keep = (keep + page - 1) / page * page;
  if (data_ && keep < capacity_) ::madvise(data_ + keep, capacity_ - keep, MADV_DONTNEED);
}

void PageBuffer::PreferHugePages() {
  if (data_) ::madvise(data_, capacity_, MADV_HUGEPAGE);
}

void PageBuffer::Release() {
  if (data_) ::munmap(data_, capacity_);
  data_ = nullptr;
  capacity_ = 0;
}

} // namespace zt::platform
