#include "platform/ProgramPages.h"

#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/PosixFiles.h"

namespace zt::platform {

namespace {

struct Search {
  std::uintptr_t address;
  std::size_t size;
  std::optional<off_t> fileOffset;
  bool readOnlyData = false;  // the segment is neither written nor run
};

// The file offset of the searched bytes when a loaded segment of the program
// itself (the first object, with no name) holds them whole from its file.
int FindInProgram(dl_phdr_info* info, size_t, void* context) {
  auto* search = static_cast<Search*>(context);
  if (info->dlpi_name && info->dlpi_name[0] != '\0') return 1;  // the program comes first
  // /proc/self/exe names the program's file only when the kernel executed the
  // program and loaded its interpreter. Started by naming it to the dynamic
  // loader, the loader is the executable, there is no interpreter (AT_BASE
  // is 0) and the program's bytes come from a file the link does not name.
  if (::getauxval(AT_BASE) == 0) return 1;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (search->address < start || search->address - start > segment.p_filesz ||
        segment.p_filesz - (search->address - start) < search->size)
      continue;
    search->fileOffset = off_t(segment.p_offset + (search->address - start));
    search->readOnlyData = !(segment.p_flags & (PF_W | PF_X));
    return 1;
  }
  return 1;
}

// The program file, open, and where in it the bytes are; nothing when they
// are not bytes of the program's file.
struct Located {
  UniqueFd file;
  off_t offset;
};

std::optional<Located> Locate(const void* data, std::size_t size) {
  if (!data || size == 0) return std::nullopt;
  Search search{reinterpret_cast<std::uintptr_t>(data), size, std::nullopt};
  dl_iterate_phdr(FindInProgram, &search);
  if (!search.fileOffset) return std::nullopt;
  // The link names the file this process runs, even when it was replaced on disk since.
  UniqueFd file(::open("/proc/self/exe", O_RDONLY | O_CLOEXEC));
  if (!file) return std::nullopt;
  return Located{std::move(file), *search.fileOffset};
}

// Whether a page is present and a copy of this process's own, not the file's page.
bool Copied(std::uint64_t entry) {
  return (entry >> 63 & 1) && !(entry >> 61 & 1);
}

// Whether a page is present and the file's own page.
bool FilePage(std::uint64_t entry) {
  return (entry >> 63 & 1) && (entry >> 61 & 1);
}

// The kernel's entries for `count` pages from page number `first`; nothing
// when they cannot be read.
std::optional<std::vector<std::uint64_t>> ReadPageEntries(int pagemap, std::uintptr_t first, std::size_t count) {
  std::vector<std::uint64_t> entries(count);
  const auto wanted = ssize_t(count * sizeof(std::uint64_t));
  if (pagemap < 0 ||
      ::pread(pagemap, entries.data(), std::size_t(wanted), off_t(first * sizeof(std::uint64_t))) != wanted)
    return std::nullopt;
  return entries;
}

} // namespace

std::unique_ptr<ProgramPages> ProgramPages::Map(const void* data, std::size_t size) {
  std::optional<Located> found = Locate(data, size);
  if (!found) return nullptr;
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) return nullptr;
  const off_t start = found->offset - found->offset % page;
  const std::size_t lead = std::size_t(found->offset - start);
  const std::size_t length = lead + size;
  void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, found->file.get(), start);
  if (mapping == MAP_FAILED) return nullptr;
  // The loaded copy is kept by where the mapping starts; only the bytes themselves are read through it.
  // Without the page map the mapping still works; it only cannot tell its copies.
  UniqueFd pagemap(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC));
  return std::unique_ptr<ProgramPages>(new ProgramPages(std::move(found->file), std::move(pagemap), std::size_t(page),
                                                        start, mapping, length,
                                                        static_cast<std::uint8_t*>(mapping) + lead, size,
                                                        static_cast<const std::uint8_t*>(data) - lead));
}

std::optional<std::vector<std::uint64_t>> ProgramPages::PageEntries(std::uintptr_t first, std::size_t count) const {
  return ReadPageEntries(pagemap_ ? pagemap_.get() : -1, first, count);
}

bool ProgramPages::Unwritten(const std::uint8_t* from, std::size_t size) const {
  if (size == 0 || from < bytes_ || from - bytes_ > std::ptrdiff_t(size_) || size_ - std::size_t(from - bytes_) < size)
    return false;
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(from) / pageSize_;
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(from) + size - 1) / pageSize_;
  const std::optional<std::vector<std::uint64_t>> entries = PageEntries(first, last - first + 1);
  // A page not mapped in yet reads from the file too.
  return entries && std::none_of(entries->begin(), entries->end(), Copied);
}

std::size_t ProgramPages::ReturnUnchanged() {
  const std::size_t pageSize = pageSize_;
  // Only pages that the bytes fill whole: the mapping's first and last may
  // hold bytes of the file that no one compares.
  const std::size_t lead = std::size_t(bytes_ - static_cast<std::uint8_t*>(mapping_));
  const std::size_t first = (lead + pageSize - 1) / pageSize, end = (lead + size_) / pageSize;
  if (first >= end) return 0;
  const std::optional<std::vector<std::uint64_t>> entries =
      PageEntries(reinterpret_cast<std::uintptr_t>(mapping_) / pageSize + first, end - first);
  if (!entries) return 0;
  std::size_t returned = 0, runFirst = 0, runPages = 0;
  // A run of neighbouring pages goes back with one mapping. Should the kernel
  // fail after taking the copies away, their bytes are put back from the
  // program's loaded copy, which they equal.
  const auto flush = [&] {
    if (runPages == 0) return;
    auto* where = static_cast<std::uint8_t*>(mapping_) + runFirst * pageSize;
    const std::size_t length = runPages * pageSize;
    if (::mmap(where, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED, file_.get(),
               offset_ + off_t(runFirst * pageSize)) == MAP_FAILED) {
      if (::mmap(where, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED | MAP_ANONYMOUS, -1, 0) == MAP_FAILED)
        std::abort();  // nothing can stand where the bytes were
      std::memcpy(where, original_ + runFirst * pageSize, length);
    } else {
      returned += runPages;
    }
    runPages = 0;
  };
  for (std::size_t i = first; i < end; ++i) {
    const bool copied = Copied((*entries)[i - first]);
    const std::uint8_t* bytes = static_cast<std::uint8_t*>(mapping_) + i * pageSize;
    if (copied && std::memcmp(bytes, original_ + i * pageSize, pageSize) == 0) {
      if (runPages == 0) runFirst = i;
      ++runPages;
    } else {
      flush();
    }
  }
  flush();
  return returned;
}

ProgramPages::~ProgramPages() {
  ::munmap(mapping_, length_);
}

std::size_t ReleaseReadPages(const void* data, std::size_t size) {
  if (!data || size == 0) return 0;
  Search search{reinterpret_cast<std::uintptr_t>(data), size, std::nullopt};
  dl_iterate_phdr(FindInProgram, &search);
  if (!search.fileOffset || !search.readOnlyData) return 0;
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (pageSize <= 0) return 0;
  const auto page = std::uintptr_t(pageSize);
  const std::uintptr_t first = (search.address + page - 1) / page, end = (search.address + size) / page;
  if (first >= end) return 0;
  const UniqueFd pagemap(::open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC));
  const std::optional<std::vector<std::uint64_t>> entries =
      ReadPageEntries(pagemap ? pagemap.get() : -1, first, end - first);
  if (!entries) return 0;
  // Only the file's own pages: unmapping a copy would lose what it holds.
  // Nothing writes these bytes, so the page map's answer stays true.
  std::size_t released = 0;
  for (std::size_t i = 0; i < entries->size();) {
    if (!FilePage((*entries)[i])) {
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < entries->size() && FilePage((*entries)[i + run])) ++run;
    if (::madvise(reinterpret_cast<void*>((first + i) * page), run * page, MADV_DONTNEED) == 0) released += run;
    i += run;
  }
  return released;
}

std::size_t SendProgramBytes(const void* data, std::size_t size, int fd) {
  std::optional<Located> found = Locate(data, size);
  if (!found) return 0;
  std::size_t sent = 0;
  while (sent < size) {
    const ssize_t n = ::sendfile(fd, found->file.get(), &found->offset, size - sent);
    if (n <= 0) break;
    sent += std::size_t(n);
  }
  return sent;
}

} // namespace zt::platform
