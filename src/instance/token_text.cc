#include "token_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The four digits of each value below 10000, leading zeros included: a
// token of up to eight digits is two of them, cut to its digits.
constexpr uint32_t kQuadValues = 10000;
constexpr size_t kQuadDigits = 4;

struct QuadTable {
  char digits[kQuadValues][kQuadDigits];
};

constexpr QuadTable make_quad_table() {
  QuadTable table{};
  for (uint32_t value = 0; value < kQuadValues; ++value) {
    uint32_t rest = value;
    for (size_t k = kQuadDigits; k-- > 0;) {
      table.digits[value][k] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
  }
  return table;
}

constexpr QuadTable kQuadTable = make_quad_table();

constexpr uint32_t kQuadTokenLimit = kQuadValues * kQuadValues;

uint32_t decimal_digits(uint32_t value) {
  uint32_t digits = 1;
  for (uint32_t bound = 10; digits < 8 && value >= bound; bound *= 10) {
    ++digits;
  }
  return digits;
}

template <typename Entry>
bool tabled(Entry value) {
  return static_cast<uint32_t>(value) < kTabledValues;
}

template <typename Entry>
const PairText& pair_text(Entry first, Entry second) {
  return kPairTable.pairs[static_cast<uint32_t>(first) * kTabledValues +
                          static_cast<uint32_t>(second)];
}

// The plain path: a pair of tabled entries at a time, one token at a time
// otherwise.
template <typename Entry>
char* format_pairs(char* out, const char* block_end, const Entry** next,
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

// The wide path takes kWideEntries entries below 256 at a time. Each
// token is first laid out in a slot of four bytes: hundreds, tens, ones
// and the space. Four slots make a group, one 16-byte lane of a register,
// which one byte shuffle closes up by dropping the leading digits that its
// values do not have; the group is stored whole, and the next group's
// store starts where this one's text ends, over the bytes left behind.
constexpr ptrdiff_t kWideEntries = 32;

#if defined(__x86_64__)
constexpr size_t kSlotBytes = 4;
constexpr uint32_t kGroupSlots = 4;
constexpr size_t kGroupBytes = kGroupSlots * kSlotBytes;
// The text of kWideEntries entries, and every group's store, ends within
// this many bytes of where the entries' text starts.
constexpr ptrdiff_t kWideRoom = kWideEntries * kSlotBytes;

// A group's shape: bit k is set when slot k's value has a tens digit, bit
// kHundredsBit + k when it has a hundreds digit. Every token has at least
// a digit and the space, and one byte more for each bit set.
constexpr uint32_t kGroupShapes = 256;
constexpr uint32_t kHundredsBit = 4;
constexpr uint32_t kShortestToken = 2;
constexpr uint32_t kShortestGroupText = kGroupSlots * kShortestToken;
constexpr uint8_t kShuffleZero = 0x80;

struct GroupShuffles {
  alignas(kGroupBytes) uint8_t control[kGroupShapes][kGroupBytes];
};

constexpr GroupShuffles make_group_shuffles() {
  GroupShuffles shuffles{};
  for (uint32_t shape = 0; shape < kGroupShapes; ++shape) {
    uint8_t* control = shuffles.control[shape];
    size_t length = 0;
    for (uint32_t slot = 0; slot < kGroupSlots; ++slot) {
      const uint32_t dropped =
          2 - ((shape >> slot) & 1) - ((shape >> (kHundredsBit + slot)) & 1);
      for (uint32_t byte = dropped; byte < kSlotBytes; ++byte) {
        control[length++] = static_cast<uint8_t>(slot * kSlotBytes + byte);
      }
    }
    while (length < kGroupBytes) {
      control[length++] = kShuffleZero;
    }
  }
  return shuffles;
}

constexpr GroupShuffles kGroupShuffles = make_group_shuffles();

// value / 100 and value / 10 as (value * multiplier) >> 16, exact for every
// value below 256 and below 100.
constexpr int16_t kHundredthMultiplier = 656;
constexpr int16_t kTenthMultiplier = 6554;
constexpr int16_t kTwoZeroDigits = 0x3030;   // "00"
constexpr int16_t kZeroDigitSpace = 0x2030;  // "0 "
constexpr int kBitsPerByte = 8;
// A group's bits in the byte of each of its slots, for its tens digits and
// for its hundreds digits: the sum of a group's four bytes is its shape.
constexpr int32_t kTensShapeBits = 0x08040201;
constexpr int32_t kHundredsShapeBits = static_cast<int32_t>(0x80402010);

// The slots of 16 values below 256, in 16-bit lanes, as two halves: the
// hundreds and tens digits, and the ones digit and the space.
__attribute__((target("avx2,popcnt"))) inline void slot_halves(
    __m256i values, __m256i* leading_digits, __m256i* ones_and_space) {
  const __m256i hundreds =
      _mm256_mulhi_epu16(values, _mm256_set1_epi16(kHundredthMultiplier));
  const __m256i rest = _mm256_sub_epi16(
      values, _mm256_mullo_epi16(hundreds, _mm256_set1_epi16(100)));
  const __m256i tens =
      _mm256_mulhi_epu16(rest, _mm256_set1_epi16(kTenthMultiplier));
  const __m256i ones =
      _mm256_sub_epi16(rest, _mm256_mullo_epi16(tens, _mm256_set1_epi16(10)));
  *leading_digits = _mm256_add_epi16(
      _mm256_or_si256(hundreds, _mm256_slli_epi16(tens, kBitsPerByte)),
      _mm256_set1_epi16(kTwoZeroDigits));
  *ones_and_space = _mm256_add_epi16(ones, _mm256_set1_epi16(kZeroDigitSpace));
}

// Writes the group's text at out; returns its end.
__attribute__((target("avx2,popcnt"))) inline char* put_group(char* out,
                                                              __m128i slots,
                                                              uint32_t shape) {
  const __m128i control = _mm_load_si128(
      reinterpret_cast<const __m128i*>(kGroupShuffles.control[shape]));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_shuffle_epi8(slots, control));
  return out + kShortestGroupText + _mm_popcnt_u32(shape);
}

// Writes the tokens of 32 values below 256, one a byte, at out, which has
// kWideRoom bytes of room; returns the end of the text.
__attribute__((target("avx2,popcnt"))) char* put_wide_values(char* out,
                                                             __m256i values) {
  __m256i leading[2];
  __m256i ones[2];
  slot_halves(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(values)), &leading[0],
              &ones[0]);
  slot_halves(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(values, 1)),
              &leading[1], &ones[1]);
  const __m256i has_tens =
      _mm256_cmpeq_epi8(_mm256_max_epu8(values, _mm256_set1_epi8(10)), values);
  const __m256i has_hundreds =
      _mm256_cmpeq_epi8(_mm256_max_epu8(values, _mm256_set1_epi8(100)), values);
  const __m256i shape_bits = _mm256_or_si256(
      _mm256_and_si256(has_tens, _mm256_set1_epi32(kTensShapeBits)),
      _mm256_and_si256(has_hundreds, _mm256_set1_epi32(kHundredsShapeBits)));
  // Sums of the bytes of each group: pairs of bytes, then pairs of pairs.
  const __m256i shapes =
      _mm256_madd_epi16(_mm256_maddubs_epi16(shape_bits, _mm256_set1_epi8(1)),
                        _mm256_set1_epi16(1));
  alignas(32) uint32_t shape[kWideEntries / kGroupSlots];
  _mm256_store_si256(reinterpret_cast<__m256i*>(shape), shapes);
  for (size_t half = 0; half < 2; ++half) {
    // Interleaving the two halves' 16-bit lanes makes the slots: of the
    // values 0 to 3 and 8 to 11 of this half, then of 4 to 7 and 12 to 15.
    const __m256i low = _mm256_unpacklo_epi16(leading[half], ones[half]);
    const __m256i high = _mm256_unpackhi_epi16(leading[half], ones[half]);
    const uint32_t* group = shape + 4 * half;
    out = put_group(out, _mm256_castsi256_si128(low), group[0]);
    out = put_group(out, _mm256_castsi256_si128(high), group[1]);
    out = put_group(out, _mm256_extracti128_si256(low, 1), group[2]);
    out = put_group(out, _mm256_extracti128_si256(high, 1), group[3]);
  }
  return out;
}

// Loads the next kWideEntries entries as bytes into *values; false when
// they are not all below 256.
__attribute__((target("avx2,popcnt"))) inline bool load_wide_values(
    const uint8_t* entries, __m256i* values) {
  *values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries));
  return true;
}

__attribute__((target("avx2,popcnt"))) inline bool load_wide_values(
    const int32_t* entries, __m256i* values) {
  __m256i words[4];
  __m256i all = _mm256_setzero_si256();
  for (size_t k = 0; k < 4; ++k) {
    words[k] =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entries + 8 * k));
    all = _mm256_or_si256(all, words[k]);
  }
  if (!_mm256_testz_si256(all, _mm256_set1_epi32(~0xff))) {
    return false;
  }
  // Packing works within each 16-byte lane: the bytes come out as four
  // values of each of the four words' lanes in turn, put back in order
  // by moving their 4-byte runs.
  const __m256i bytes =
      _mm256_packus_epi16(_mm256_packus_epi32(words[0], words[1]),
                          _mm256_packus_epi32(words[2], words[3]));
  *values = _mm256_permutevar8x32_epi32(
      bytes, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
  return true;
}

// Stops, too, at kWideEntries entries that are not all below 256.
template <typename Entry>
__attribute__((target("avx2,popcnt"))) char* format_wide(char* out,
                                                         const char* block_end,
                                                         const Entry** next,
                                                         const Entry* end) {
  const Entry* entry = *next;
  __m256i values;
  while (end - entry >= kWideEntries && block_end - out >= kWideRoom &&
         load_wide_values(entry, &values)) {
    out = put_wide_values(out, values);
    entry += kWideEntries;
  }
  *next = entry;
  return out;
}
#endif

}  // namespace

char* append_any_token(char* out, int32_t value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  if (value >= 0 && static_cast<uint32_t>(value) < kQuadTokenLimit) {
    // The eight digits in a register, the first in its lowest byte, shifted
    // down past the leading zeros: stored whole, then the space. Within
    // kLongestToken of out.
    const uint32_t whole = static_cast<uint32_t>(value);
    uint32_t high = 0;
    uint32_t low = 0;
    std::memcpy(&high, kQuadTable.digits[whole / kQuadValues], kQuadDigits);
    std::memcpy(&low, kQuadTable.digits[whole % kQuadValues], kQuadDigits);
    const uint32_t digits = decimal_digits(whole);
    const uint64_t text = (uint64_t{high} | uint64_t{low} << 32) >>
                          (8 * (2 * kQuadDigits - digits));
    std::memcpy(out, &text, sizeof text);
    out[digits] = ' ';
    return out + digits + 1;
  }
#endif
  // kLongestToken holds every value's digits and sign, and the space.
  out = std::to_chars(out, out + kLongestToken - 1, value).ptr;
  *out++ = ' ';
  return out;
}

template <typename Entry>
char* format_entries_by(VectorPath path, char* out, const char* block_end,
                        const Entry** next, const Entry* end) {
  const Entry* entry = *next;
  for (;;) {
#if defined(__x86_64__)
    if (path != VectorPath::kPlain) {
      out = format_wide(out, block_end, &entry, end);
    }
#else
    static_cast<void>(path);
#endif
    // What the wide path leaves, a run of kWideEntries at most at a time:
    // the last entries, a block's last bytes, or values it does not take.
    const Entry* run_end = entry + std::min(end - entry, kWideEntries);
    out = format_pairs(out, block_end, &entry, run_end);
    if (entry != run_end || entry == end) {
      break;
    }
  }
  *next = entry;
  return out;
}

template <typename Entry>
char* format_entries(char* out, const char* block_end, const Entry** next,
                     const Entry* end) {
  return format_entries_by(widest_vector_path(), out, block_end, next, end);
}

template char* format_entries(char* out, const char* block_end,
                              const int32_t** next, const int32_t* end);
template char* format_entries(char* out, const char* block_end,
                              const uint8_t** next, const uint8_t* end);
template char* format_entries_by(VectorPath path, char* out,
                                 const char* block_end, const int32_t** next,
                                 const int32_t* end);
template char* format_entries_by(VectorPath path, char* out,
                                 const char* block_end, const uint8_t** next,
                                 const uint8_t* end);

}  // namespace gerador
