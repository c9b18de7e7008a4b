#include "npy_header.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "say.h"

namespace gerador {
namespace {

// A cursor over the literal, which skips the blanks Python skips.
class Literal {
 public:
  explicit Literal(const std::string& text) : text_(text) {}

  // Whether c comes next, taking it if so.
  bool take(char c) {
    skip_blanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  // A string in single or double quotes, without escapes: NumPy's keys and
  // type names hold none. Python 2's u before the quotes is taken.
  bool string(std::string* value) {
    skip_blanks();
    if (at_ + 1 < text_.size() && (text_[at_] == 'u' || text_[at_] == 'U')) {
      ++at_;
    }
    if (at_ == text_.size() || (text_[at_] != '\'' && text_[at_] != '"')) {
      return false;
    }
    const size_t end = text_.find(text_[at_], at_ + 1);
    if (end == std::string::npos || text_.find('\\', at_) < end) {
      return false;
    }
    *value = text_.substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    return true;
  }

  // A name (True, False) or the digits of a whole number.
  bool word(std::string* value) {
    skip_blanks();
    const size_t start = at_;
    while (at_ < text_.size() &&
           (std::isalnum(static_cast<unsigned char>(text_[at_])) != 0 ||
            text_[at_] == '_')) {
      ++at_;
    }
    *value = text_.substr(start, at_ - start);
    return !value->empty();
  }

  bool at_end() {
    skip_blanks();
    return at_ == text_.size();
  }

 private:
  // Blanks, and comments to the end of their line, as Python skips them.
  void skip_blanks() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '#') {
        at_ = std::min(text_.find('\n', at_), text_.size());
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++at_;
      } else {
        return;
      }
    }
  }

  const std::string& text_;
  size_t at_ = 0;
};

// A tuple of whole numbers as Python writes them, without leading zeros:
// "()", "(3,)", "(3, 3)", with an optional comma after the last; Python
// 2's "3L", which NumPy's reader still takes, is 3.
bool read_shape(Literal* in, std::vector<std::string>* sides) {
  if (!in->take('(')) {
    return false;
  }
  std::string side;
  while (!in->take(')')) {
    const bool word = in->word(&side);
    if (word && side.size() > 1 && (side.back() == 'L' || side.back() == 'l')) {
      side.pop_back();
    }
    if (!word || side.find_first_not_of("0123456789") != std::string::npos ||
        (side.size() > 1 && side[0] == '0')) {
      return false;
    }
    sides->push_back(side);
    if (!in->take(',')) {
      // One side alone needs its comma, or it is a number in brackets.
      return sides->size() > 1 && in->take(')');
    }
  }
  return true;
}

// The longest .npy header read: NumPy's own are a few hundred bytes.
constexpr uint32_t kLongestNpyHeader = 65536;

// NumPy's name of an integer type: a byte order ('<', '>', '=' or none for
// the machine's, '|' for one byte) and either a kind and a size ("i4",
// "u1") or C's code of a type of one size everywhere ("b", "h", "i", "q",
// and "B", "H", "I", "Q" unsigned). C's long, "l", is 4 bytes on Windows
// and 8 elsewhere: which the writer meant cannot be told.
bool integer_type(const std::string& descr, NpyType* type) {
  struct Code {
    const char* name;
    int bytes;
    bool is_signed;
  };
  static constexpr Code kCodes[] = {
      {"i1", 1, true},  {"i2", 2, true},  {"i4", 4, true},  {"i8", 8, true},
      {"u1", 1, false}, {"u2", 2, false}, {"u4", 4, false}, {"u8", 8, false},
      {"b", 1, true},   {"h", 2, true},   {"i", 4, true},   {"q", 8, true},
      {"B", 1, false},  {"H", 2, false},  {"I", 4, false},  {"Q", 8, false}};
  const bool ordered =
      !descr.empty() && std::string("<>=|").find(descr[0]) != std::string::npos;
  const std::string name = ordered ? descr.substr(1) : descr;
  for (const Code& code : kCodes) {
    if (name == code.name) {
      type->bytes = code.bytes;
      type->is_signed = code.is_signed;
      type->big_endian = ordered && descr[0] == '>';
      return true;
    }
  }
  return false;
}

}  // namespace

bool read_npy_dictionary(const std::string& text, NpyDictionary* dictionary,
                         std::string* error) {
  Literal in(text);
  const std::string not_read =
      "the .npy header is not a dictionary NumPy reads";
  if (!in.take('{')) {
    *error = not_read;
    return false;
  }
  std::set<std::string> keys;
  for (bool more = !in.take('}'); more;) {
    std::string key;
    if (!in.string(&key) || !in.take(':')) {
      *error = not_read;
      return false;
    }
    std::string word;
    bool read = false;
    if (key == "descr") {
      read = in.string(&dictionary->descr);
    } else if (key == "fortran_order") {
      read = in.word(&word) && (word == "True" || word == "False");
      dictionary->fortran_order = word == "True";
    } else if (key == "shape") {
      dictionary->shape.clear();
      read = read_shape(&in, &dictionary->shape);
    } else {
      *error = "the .npy header has the key '" + quoted(key) +
               "': NumPy's has 'descr', 'fortran_order' and 'shape' alone";
      return false;
    }
    if (!read) {
      *error = "the .npy header's '" + key + "' is not one NumPy reads";
      return false;
    }
    // A key given again replaces its value, as in Python's dictionary.
    keys.insert(key);
    if (in.take(',')) {
      more = !in.take('}');
    } else if (in.take('}')) {
      more = false;
    } else {
      *error = not_read;
      return false;
    }
  }
  if (!in.at_end()) {
    *error = "the .npy header goes on after its dictionary";
    return false;
  }
  for (const char* key : {"descr", "fortran_order", "shape"}) {
    if (keys.count(key) == 0) {
      *error = std::string("the .npy header does not give '") + key + "'";
      return false;
    }
  }
  return true;
}

bool read_npy_header(TextScanner* in, int32_t* n, NpyType* type,
                     std::string* error) {
  char start[12];
  if (!in->bytes(start, 10)) {
    *error = in->failed() ? in->failure() : "the .npy file ends in its header";
    return false;
  }
  const int major = static_cast<unsigned char>(start[6]);
  uint32_t length = static_cast<unsigned char>(start[8]) |
                    static_cast<uint32_t>(static_cast<unsigned char>(start[9]))
                        << 8;
  if (major == 2 || major == 3) {
    if (!in->bytes(start + 10, 2)) {
      *error =
          in->failed() ? in->failure() : "the .npy file ends in its header";
      return false;
    }
    length |=
        static_cast<uint32_t>(static_cast<unsigned char>(start[10])) << 16 |
        static_cast<uint32_t>(static_cast<unsigned char>(start[11])) << 24;
  } else if (major != 1) {
    *error = "the .npy format's version " + std::to_string(major) +
             " is not read: 1, 2 and 3 are";
    return false;
  }
  if (length > kLongestNpyHeader) {
    *error = "the .npy header is longer than " +
             std::to_string(kLongestNpyHeader) + " bytes";
    return false;
  }
  std::string header(length, '\0');
  if (!in->bytes(&header[0], length)) {
    *error = in->failed() ? in->failure() : "the .npy file ends in its header";
    return false;
  }
  NpyDictionary dictionary;
  if (!read_npy_dictionary(header, &dictionary, error)) {
    return false;
  }
  if (!integer_type(dictionary.descr, type)) {
    *error = "the .npy array holds '" + quoted(dictionary.descr) +
             "', not integers of a known size";
    return false;
  }
  const std::vector<std::string>& sides = dictionary.shape;
  std::string said = "(";
  for (size_t k = 0; k < sides.size(); ++k) {
    said += (k == 0 ? "" : ", ") + quoted(sides[k]);
  }
  said += sides.size() == 1 ? ",)" : ")";
  if (sides.size() != 2 || sides[0] != sides[1]) {
    *error = "the .npy array has the shape " + said + ", not (n, n)";
    return false;
  }
  if (!read_count(sides[0], 0, "", n, error)) {
    *error = "the .npy array's shape " + said +
             " is not of a count of cities up to 2147483647";
    return false;
  }
  return true;
}

}  // namespace gerador
