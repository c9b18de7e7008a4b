// The dictionary at the head of a NumPy .npy file, read as NumPy's own
// reader reads it: a Python literal of exactly the keys 'descr',
// 'fortran_order' and 'shape', with either kind of quotes, and nothing but
// blanks after it.
#ifndef GERADOR_NPY_HEADER_H_
#define GERADOR_NPY_HEADER_H_

#include <cstdint>
#include <string>
#include <vector>

namespace gerador {

struct NpyDictionary {
  std::string descr;  // "<i4", "i4", "|u1", ...
  bool fortran_order = false;
  std::vector<std::string> shape;  // each side's digits, as written
};

// Reads text into *dictionary. Returns false with *error saying, in the
// user's words, what NumPy would refuse in it.
bool read_npy_dictionary(const std::string& text, NpyDictionary* dictionary,
                         std::string* error);

}  // namespace gerador

#endif  // GERADOR_NPY_HEADER_H_
