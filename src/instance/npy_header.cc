#include "npy_header.h"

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
  // type names hold none.
  bool string(std::string* value) {
    skip_blanks();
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
  void skip_blanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                  text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  const std::string& text_;
  size_t at_ = 0;
};

// A tuple of whole numbers as Python writes them, without leading zeros:
// "()", "(3,)", "(3, 3)", with an optional comma after the last.
bool read_shape(Literal* in, std::vector<std::string>* sides) {
  if (!in->take('(')) {
    return false;
  }
  std::string side;
  while (!in->take(')')) {
    if (!in->word(&side) ||
        side.find_first_not_of("0123456789") != std::string::npos ||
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

}  // namespace gerador
