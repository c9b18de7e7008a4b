#include "token_text.h"

#include <charconv>
#include <cstring>

namespace gerador {

namespace {

// A filled matrix holds only 0 and 45 to 144, so the text of every pair of
// such entries, "0 0 " to "144 144 ", is made at compile time and copied in
// one 8-byte move: half the steps of a token at a time.
constexpr uint32_t kTabledValues = 145;
constexpr size_t kPairRoom = 8;

struct PairText {
  char text[kPairRoom];
  uint32_t length;
};

struct PairTable {
  PairText pairs[kTabledValues * kTabledValues];
};

// Appends the token of a value below 1000 at text[length]; returns the new
// length.
constexpr uint32_t append_small_token(char* text, uint32_t length,
                                      uint32_t value) {
  if (value >= 100) {
    text[length++] = static_cast<char>('0' + value / 100);
  }
  if (value >= 10) {
    text[length++] = static_cast<char>('0' + value / 10 % 10);
  }
  text[length++] = static_cast<char>('0' + value % 10);
  text[length++] = ' ';
  return length;
}

constexpr PairTable make_pair_table() {
  PairTable table{};
  for (uint32_t first = 0; first < kTabledValues; ++first) {
    for (uint32_t second = 0; second < kTabledValues; ++second) {
      PairText& pair = table.pairs[first * kTabledValues + second];
      pair.length = append_small_token(pair.text, 0, first);
      pair.length = append_small_token(pair.text, pair.length, second);
    }
  }
  return table;
}

constexpr PairTable kPairTable = make_pair_table();

template <typename Entry>
bool tabled(Entry value) {
  return static_cast<uint32_t>(value) < kTabledValues;
}

template <typename Entry>
const PairText& pair_text(Entry first, Entry second) {
  return kPairTable.pairs[static_cast<uint32_t>(first) * kTabledValues +
                          static_cast<uint32_t>(second)];
}

}  // namespace

char* append_any_token(char* out, int32_t value) {
  // kLongestToken holds every value's digits and sign, and the space.
  out = std::to_chars(out, out + kLongestToken - 1, value).ptr;
  *out++ = ' ';
  return out;
}

template <typename Entry>
char* format_entries(char* out, const char* block_end, const Entry** next,
                     const Entry* end) {
  const Entry* entry = *next;
  while (block_end - out >= static_cast<ptrdiff_t>(2 * kLongestToken)) {
    if (end - entry >= 2 && tabled(entry[0]) && tabled(entry[1])) {
      const PairText& pair = pair_text(entry[0], entry[1]);
      std::memcpy(out, pair.text, kPairRoom);
      out += pair.length;
      entry += 2;
    } else if (entry != end) {
      out = append_any_token(out, *entry++);
    } else {
      break;
    }
  }
  *next = entry;
  return out;
}

template char* format_entries(char* out, const char* block_end,
                              const int32_t** next, const int32_t* end);
template char* format_entries(char* out, const char* block_end,
                              const uint8_t** next, const uint8_t* end);

}  // namespace gerador
