// The head of a NumPy .npy file: its magic, its version and length, and
// the dictionary that gives the array's type and shape.
#ifndef GERADOR_NPY_HEADER_H_
#define GERADOR_NPY_HEADER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "text_scanner.h"

namespace gerador {

constexpr char kNpyMagic[] = "\x93NUMPY";
constexpr size_t kNpyMagicBytes = sizeof kNpyMagic - 1;

// The element type of a .npy array of integers.
struct NpyType {
  int bytes = 0;
  bool is_signed = false;
  bool big_endian = false;
};

// Reads a .npy file's header, after its magic: an (n, n) array of integers
// of 1, 2, 4 or 8 bytes, whose bytes the rest of the file must hold.
// Fortran's order is taken as C's: a symmetric matrix is its own
// transpose. Returns false with *error saying what is not read.
bool read_npy_header(TextScanner* in, int32_t* n, NpyType* type,
                     std::string* error);

struct NpyDictionary {
  std::string descr;  // "<i4", "i4", "|u1", ...
  bool fortran_order = false;
  std::vector<std::string> shape;  // each side's digits, as written
};

// Reads the dictionary, a Python literal of the keys 'descr',
// 'fortran_order' and 'shape', into *dictionary, taking what NumPy's
// reader takes of it: either kind of quotes, a u before them, Python 2's
// L after a number, comments and blanks. Returns false with *error
// saying, in the user's words, what NumPy would refuse in it.
bool read_npy_dictionary(const std::string& text, NpyDictionary* dictionary,
                         std::string* error);

}  // namespace gerador

#endif  // GERADOR_NPY_HEADER_H_
