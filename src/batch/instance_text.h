// The text of an instance in one of gerador-batch's formats (for npy, its
// bytes), made block by block from the instance's triangle.
#ifndef GERADOR_INSTANCE_TEXT_H_
#define GERADOR_INSTANCE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "batch_options.h"
#include "family.h"
#include "triangle.h"

namespace gerador {

// Where the text has got to. Made by start_instance_text, used by
// next_instance_text; the triangle must outlive it.
struct InstanceText {
  InstanceFormat format;
  int32_t n;
  uint32_t seed;
  // The triangle held, or null where the distances are computed from the
  // seed as they are written.
  const uint8_t* triangle;
  FillProgress* progress;
  std::string header;
  size_t header_written = 0;
  // The entries of the line being written: a row, or for txt a band of
  // whole rows, whose last token ends in a line break in the TSPLIB formats.
  const uint8_t* next = nullptr;
  const uint8_t* line_end = nullptr;
  int32_t next_row = 0;
  // Rows next_row - band_rows to next_row - 1, whole, n bytes each, for
  // the formats that write the full matrix.
  std::unique_ptr<uint8_t[]> band;
  // Computed: the entries of the rows above in the band's columns, the
  // band's rows of each side by side.
  std::unique_ptr<uint8_t[]> strips;
  int32_t band_rows = 0;
  int32_t band_row = 0;
  bool trailer_written = false;
};

// The bytes that start_instance_text takes beside the triangle, at most;
// computed, with no triangle at all.
uint64_t instance_text_bytes(int32_t n, bool computed);

// Prepares the text of the instance of n cities and this seed. The text
// reads each row of the triangle once progress (if not null) says it is
// filled; where triangle is null, it computes the rows from the seed as
// it writes them, the same bytes. Returns false when its working memory
// cannot be had.
bool start_instance_text(InstanceText* text, InstanceFormat format, int32_t n,
                         uint32_t seed, const uint8_t* triangle,
                         FillProgress* progress);

// Writes the next part of the text at block, at most room bytes (room is
// at least 1 KiB), sets *length to how many, and *last once the text is
// done: txt as gerador writes a.txt, tsplib with the matrix in full rows,
// tsplib-upper with the rows of the upper triangle, npy as NumPy saves an
// (n, n) array of little-endian int32 in C order.
void next_instance_text(InstanceText* text, char* block, size_t room,
                        size_t* length, bool* last);

// The file name of the family's instance: n<CITIES>-s<SEED>.txt, .tsp or
// .npy, after the family's name for any but gerador's.
std::string instance_file_name(InstanceFormat format, const Family& family,
                               int32_t n, uint32_t seed);

}  // namespace gerador

#endif  // GERADOR_INSTANCE_TEXT_H_
