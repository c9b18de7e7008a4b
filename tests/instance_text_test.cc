#include "instance_text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "instance_file.h"
#include "matriz.h"
#include "random.h"
#include "triangle.h"

namespace {

using gerador::InstanceFormat;

// The whole text, made in blocks of `room` bytes, from the triangle or,
// computed, from the seed alone.
std::string text_in_blocks(InstanceFormat format, int32_t n, uint32_t seed,
                           size_t room, bool computed = false) {
  gerador::Triangle triangle = gerador::allocate_triangle(n);
  EXPECT_TRUE(triangle);
  const std::atomic<bool> no_stop{false};
  EXPECT_TRUE(
      gerador::fill_triangle(triangle.get(), n, seed, no_stop, nullptr));
  gerador::InstanceText text;
  EXPECT_TRUE(gerador::start_instance_text(
      &text, format, n, seed, computed ? nullptr : triangle.get(), nullptr));
  std::string whole;
  std::vector<char> block(room);
  for (bool last = false; !last;) {
    size_t length = 0;
    gerador::next_instance_text(&text, block.data(), room, &length, &last);
    EXPECT_LE(length, room);
    whole.append(block.data(), length);
  }
  return whole;
}

// What gerador writes to a.txt after srand(seed).
std::string gerador_text(int32_t n, uint32_t seed) {
  gerador::srand(seed);
  gerador::Matriz matriz = gerador::allocate_matriz(n);
  gerador::fill_matriz(matriz.get(), n);
  FILE* fp = std::tmpfile();
  EXPECT_TRUE(gerador::write_instance(fp, n, matriz.get()));
  std::string bytes(static_cast<size_t>(std::ftell(fp)), '\0');
  std::rewind(fp);
  EXPECT_EQ(std::fread(&bytes[0], 1, bytes.size(), fp), bytes.size());
  std::fclose(fp);
  return bytes;
}

// The rows of the full matrix, or of its upper triangle, from a.txt's text.
std::string rows_of(const std::string& txt, bool upper) {
  std::vector<std::string> tokens;
  size_t start = 0;
  for (size_t space = txt.find(' '); space != std::string::npos;
       start = space + 1, space = txt.find(' ', start)) {
    tokens.push_back(txt.substr(start, space - start));
  }
  const size_t n = std::stoul(tokens[0]);
  std::string rows;
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = upper ? i + 1 : 0; j < n; ++j) {
      rows += tokens[1 + i * n + j] + (j + 1 == n ? "\n" : " ");
    }
  }
  return rows;
}

// The entries of a.txt's text as NumPy saves an int32 array's: in order,
// little-endian.
std::string npy_entries_of(const std::string& txt) {
  std::string entries;
  size_t start = txt.find(' ') + 1;
  for (size_t space = txt.find(' ', start); space != std::string::npos;
       start = space + 1, space = txt.find(' ', start)) {
    const unsigned long value = std::stoul(txt.substr(start, space - start));
    entries += static_cast<char>(value);
    entries += std::string(3, '\0');
  }
  return entries;
}

// Counts on each side of a band of rows, in blocks that end at every kind
// of place: within a token, on a line break, in the header.
TEST(InstanceTextTest, SameTextWhateverTheBlocks) {
  for (int32_t n : {0, 1, 2, 63, 64, 65, 130}) {
    const uint32_t seed = 1765886400;
    const std::string txt = gerador_text(n, seed);
    for (size_t room :
         {size_t{1024}, size_t{1031}, size_t{4096}, size_t{1} << 20}) {
      EXPECT_EQ(text_in_blocks(InstanceFormat::kTxt, n, seed, room), txt)
          << n << " cities, blocks of " << room;
      const std::string npy =
          text_in_blocks(InstanceFormat::kNpy, n, seed, room);
      const size_t header_length = npy.find('\n') + 1;
      EXPECT_EQ(header_length % 64, 0U);
      EXPECT_EQ(
          npy.substr(0, header_length),
          std::string("\x93NUMPY\x01\0", 8) +
              static_cast<char>(header_length - 10) + '\0' +
              "{'descr': '<i4', 'fortran_order': False, 'shape': (" +
              std::to_string(n) + ", " + std::to_string(n) + "), }" +
              std::string(header_length - 68 - 2 * std::to_string(n).size(),
                          ' ') +
              "\n");
      EXPECT_EQ(npy.substr(header_length), npy_entries_of(txt))
          << n << " cities, npy, blocks of " << room;
      if (n == 0) {
        continue;
      }
      for (InstanceFormat format :
           {InstanceFormat::kTsplib, InstanceFormat::kTsplibUpper}) {
        const bool upper = format == InstanceFormat::kTsplibUpper;
        const std::string text = text_in_blocks(format, n, seed, room);
        const size_t section = text.find("EDGE_WEIGHT_SECTION\n");
        ASSERT_NE(section, std::string::npos);
        EXPECT_EQ(text.substr(section + 20), rows_of(txt, upper) + "EOF\n")
            << n << " cities, blocks of " << room << (upper ? ", upper" : "");
      }
    }
  }
}

// Each row's line break takes the place of its last token's space, in the
// block that holds that token: it must come out right wherever a block
// ends, within a row, at its end, or in the last rows.
TEST(InstanceTextTest, LineBreaksWhereverABlockEnds) {
  for (int32_t n : {1, 2, 3, 65}) {
    const uint32_t seed = 1765886400;
    const std::string rows = rows_of(gerador_text(n, seed), false) + "EOF\n";
    for (size_t room = 1024; room < 1024 + 64; ++room) {
      const std::string text =
          text_in_blocks(InstanceFormat::kTsplib, n, seed, room);
      const size_t section = text.find("EDGE_WEIGHT_SECTION\n");
      ASSERT_NE(section, std::string::npos);
      EXPECT_EQ(text.substr(section + 20), rows)
          << n << " cities, blocks of " << room;
    }
  }
}

TEST(InstanceTextTest, FileNames) {
  const auto family = [](const std::string& name) {
    gerador::Family family;
    std::string error;
    EXPECT_TRUE(gerador::family_of_name(name, &family, &error)) << error;
    return family;
  };
  EXPECT_EQ(gerador::instance_file_name(InstanceFormat::kTxt, family("gerador"),
                                        100, 7),
            "n100-s7.txt");
  EXPECT_EQ(
      gerador::instance_file_name(InstanceFormat::kTsplibUpper,
                                  family("gerador"), 2147483647, 4294967295U),
      "n2147483647-s4294967295.tsp");
  // A folder may hold several families; no colon, which Windows refuses.
  EXPECT_EQ(gerador::instance_file_name(InstanceFormat::kTsplibCoords,
                                        family("uniform"), 1000, 7),
            "uniform-n1000-s7.tsp");
  EXPECT_EQ(gerador::instance_file_name(InstanceFormat::kNpy,
                                        family("clustered"), 10, 0),
            "clustered-n10-s0.npy");
  EXPECT_EQ(gerador::instance_file_name(InstanceFormat::kTxt,
                                        family("matrix:0-999999"), 50, 1),
            "matrix0-999999-n50-s1.txt");
}

}  // namespace

namespace {

// The full matrix's band holds 64 rows while they fit in 8 MiB, fewer of a
// larger count, and never less than one row.
TEST(InstanceTextTest, TheBandStaysWithinItsCap) {
  constexpr uint64_t kCap = uint64_t{8} << 20;
  EXPECT_EQ(gerador::instance_text_bytes(1000, false), uint64_t{64} * 1000);
  EXPECT_EQ(gerador::instance_text_bytes(131072, false), kCap);
  EXPECT_LE(gerador::instance_text_bytes(200000, false), kCap);
  EXPECT_GT(gerador::instance_text_bytes(200000, false), kCap - 200000);
  EXPECT_EQ(gerador::instance_text_bytes(INT32_MAX, false),
            uint64_t{INT32_MAX});
  // Computed, the strips of the rows above beside the band.
  EXPECT_EQ(gerador::instance_text_bytes(200000, true),
            2 * gerador::instance_text_bytes(200000, false));
}

// Computed from the seed, every format's text is the held triangle's,
// byte for byte: counts around the 16-by-16 tiles and the 64-row bands,
// bands that meet the diagonal, and blocks that end mid-token.
TEST(InstanceTextTest, ComputedTextIsTheHeldTextByteForByte) {
  const InstanceFormat formats[] = {
      InstanceFormat::kTxt, InstanceFormat::kTsplib,
      InstanceFormat::kTsplibUpper, InstanceFormat::kNpy};
  for (const InstanceFormat format : formats) {
    for (const int32_t n : {0, 1, 2, 15, 16, 17, 63, 64, 65, 130, 1000}) {
      for (const uint32_t seed : {0U, 1765886400U, 4294967295U}) {
        for (const size_t room : {size_t{1024}, size_t{1} << 16}) {
          SCOPED_TRACE("format " + std::to_string(static_cast<int>(format)) +
                       ", n " + std::to_string(n) + ", seed " +
                       std::to_string(seed) + ", room " + std::to_string(room));
          ASSERT_EQ(text_in_blocks(format, n, seed, room, true),
                    text_in_blocks(format, n, seed, room));
        }
      }
    }
  }
}

}  // namespace
