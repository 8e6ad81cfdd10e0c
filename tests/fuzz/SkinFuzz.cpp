// The skin description reader: any text gives a description, and its lines
// read the same whether the text is split first or not.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "skins/SkinFiles.h"
#include "support/SkinLook.h"
#include "tests/fuzz/FuzzScratch.h"

namespace sk = zt::skins;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const sk::SkinDescription parsed = sk::ParseDescription(text);
  for (const std::string& line : sk::SplitLines(text)) {
    if (line.find('\n') != std::string::npos || line.find('\0') != std::string::npos) std::abort();
    const sk::TColor c = sk::ColorFromLine(line);
    if (c > 0xFFFFFF) std::abort();
    (void)ToQColor(c);
  }
  const std::string file = zt::fuzz::ScratchFolder().Put(sk::DescriptionFile, data, size);
  const sk::SkinDescription read = sk::ReadDescription(file);
  if (read.author != parsed.author || read.mail != parsed.mail || read.url != parsed.url ||
      read.title != parsed.title || read.linkActive != parsed.linkActive)
    std::abort();
  return 0;
}
