#include "platform/ProgramPages.h"

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace zt::platform {

namespace {

struct Search {
  std::uintptr_t address;
  std::size_t size;
  std::optional<off_t> fileOffset;
};

// The file offset of the searched bytes when a loaded segment of the program
// itself (the first object, with no name) holds them whole from its file.
int FindInProgram(dl_phdr_info* info, size_t, void* context) {
  auto* search = static_cast<Search*>(context);
  if (info->dlpi_name && info->dlpi_name[0] != '\0') return 1;  // the program comes first
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
    if (search->address < start || search->address - start > segment.p_filesz ||
        segment.p_filesz - (search->address - start) < search->size)
      continue;
    search->fileOffset = off_t(segment.p_offset + (search->address - start));
    return 1;
  }
  return 1;
}

// Open descriptor, closed when it goes.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

} // namespace

std::unique_ptr<ProgramPages> ProgramPages::Map(const void* data, std::size_t size) {
  if (!data || size == 0) return nullptr;
  Search search{reinterpret_cast<std::uintptr_t>(data), size, std::nullopt};
  dl_iterate_phdr(FindInProgram, &search);
  if (!search.fileOffset) return nullptr;

  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) return nullptr;
  const off_t start = *search.fileOffset - *search.fileOffset % page;
  const std::size_t lead = std::size_t(*search.fileOffset - start);
  const std::size_t length = lead + size;
  // The link names the file this process runs, even when it was replaced on disk since.
  const Descriptor file{::open("/proc/self/exe", O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return nullptr;
  void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE, file.fd, start);
  if (mapping == MAP_FAILED) return nullptr;
  std::unique_ptr<ProgramPages> pages(
      new ProgramPages(mapping, length, static_cast<std::uint8_t*>(mapping) + lead, size));
  // A cheap check that the file is the one loaded: its first and last bytes agree.
  const std::size_t probe = std::min<std::size_t>(size, 64);
  const auto* loaded = static_cast<const std::uint8_t*>(data);
  if (std::memcmp(pages->bytes_, loaded, probe) != 0 ||
      std::memcmp(pages->bytes_ + size - probe, loaded + size - probe, probe) != 0)
    return nullptr;
  return pages;
}

ProgramPages::~ProgramPages() {
  ::munmap(mapping_, length_);
}

} // namespace zt::platform
