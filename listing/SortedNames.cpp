#include "listing/SortedNames.h"

#include <algorithm>
#include "platform/AsciiCase.h"

namespace zt::listing {
namespace {

// A name's place in the sort: the eight key bytes after the prefix all keys
// share, as one number, so most comparisons never reach the bytes.
struct Item {
  uint64_t head;
  uint32_t offset;
  uint32_t size;
};

constexpr size_t kHeadBytes = sizeof(uint64_t);

}  // namespace

void SortedNames::Add(std::string_view name) {
  spans_.push_back({static_cast<uint32_t>(bytes_.size()), static_cast<uint32_t>(name.size())});
  bytes_.append(name);
  const size_t from = folded_.size();
  folded_.append(name);
  for (size_t i = from; i < folded_.size(); ++i) folded_[i] = zt::platform::LowerAscii(folded_[i]);
}

std::vector<std::string> SortedNames::Take() {
  const std::string_view folded(folded_), bytes(bytes_);
  const auto keyOf = [folded](uint32_t offset, uint32_t size) { return folded.substr(offset, size); };
  // Bytes every key has in common decide nothing; ROM names often share a prefix.
  size_t shared = spans_.empty() ? 0 : spans_.front().size;
  for (const Span& s : spans_) {
    const std::string_view key = keyOf(s.offset, std::min<uint32_t>(s.size, static_cast<uint32_t>(shared)));
    shared = static_cast<size_t>(std::mismatch(key.begin(), key.end(), folded.begin() /* the first key */).first - key.begin());
  }

  std::vector<Item> items;
  items.reserve(spans_.size());
  for (const Span& s : spans_) {
    uint64_t head = 0;
    for (size_t i = 0; i < kHeadBytes; ++i) {
      const size_t at = shared + i;
      // No name holds a NUL byte, so zero after the end puts a shorter name first.
      const unsigned char byte = at < s.size ? static_cast<unsigned char>(folded[s.offset + at]) : 0;
      head = (head << 8) | byte;
    }
    items.push_back({head, s.offset, s.size});
  }
  const size_t decided = shared + kHeadBytes;
  const auto rest = [folded, decided](const Item& it) {
    const size_t skip = std::min<size_t>(it.size, decided);
    return folded.substr(it.offset + skip, it.size - skip);
  };
  const auto raw = [bytes](const Item& it) { return bytes.substr(it.offset, it.size); };
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.head != b.head) return a.head < b.head;
    if (const int c = rest(a).compare(rest(b)); c != 0) return c < 0;
    return raw(a) < raw(b);  // equal but for case: plain byte order first
  });
  const auto sameKey = [&](const Item& a, const Item& b) { return a.head == b.head && rest(a) == rest(b); };
  items.erase(std::unique(items.begin(), items.end(), sameKey), items.end());

  std::vector<std::string> sorted;
  sorted.reserve(items.size());
  for (const Item& it : items) sorted.emplace_back(raw(it));
  *this = SortedNames{};
  return sorted;
}

}  // namespace zt::listing
