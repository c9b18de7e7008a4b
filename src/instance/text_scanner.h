// Reads a text file a piece at a time, as tokens and lines, counting lines
// so that a fault can be named where it is. Holds one piece in memory,
// whatever the file's size.
#ifndef GERADOR_TEXT_SCANNER_H_
#define GERADOR_TEXT_SCANNER_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace gerador {

// "line N: ", the start of a message about line N of a file.
std::string at_line(int64_t line);

// The blanks between tokens on a line, and what ends a token: one
// definition for every way of reading them.
inline bool is_blank(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}
inline bool ends_token(int c) { return c == EOF || c == '\n' || is_blank(c); }

// The text with its ASCII letters in upper case.
std::string upper_case(std::string text);

// Reads text, decimal digits and nothing else, as a count of cities up to
// 2147483647 into *n. Returns false with *error "line L: ", what, the text
// and why it is not one.
bool read_count(const std::string& text, int64_t line, const char* what,
                int32_t* n, std::string* error);

// The lines where a file's TSPLIB keywords were given, to refuse what a
// reader could only guess at: a key that is not TSPLIB's (a misspelt one
// would be lost), one given twice (a file that says two things of one key
// does not say which holds) and a section with text on its own line (its
// data starts on the next). COMMENT, which says nothing the reading needs,
// may come any number of times.
class KeywordLines {
 public:
  // Records the key, as written, given on line with its value. Returns
  // false, with *error naming the fault, the key as written and the line,
  // for any of the above.
  bool accept(const std::string& written, const std::string& value,
              int64_t line, std::string* error);
  // True once the key is given.
  bool has(const std::string& key) const { return lines_.count(key) != 0; }

 private:
  std::map<std::string, int64_t> lines_;
};

class TextScanner {
 public:
  TextScanner() = default;
  TextScanner(const TextScanner&) = delete;
  TextScanner& operator=(const TextScanner&) = delete;
  ~TextScanner();

  // Opens the file, or standard input for "-". Returns false with *error
  // naming the cause.
  bool open(const std::string& path, std::string* error);

  // "cannot read it: " and the cause, once failed().
  std::string failure() const;

  // The errno of a failed open or read, or 0.
  int failure_cause() const { return failure_cause_; }

  // Skips blanks and line breaks. Returns false at the end of the file.
  bool skip_blanks();

  // The next character, not taken; EOF at the end of the file.
  int peek() {
    if (next_ == end_ && !refill()) {
      return EOF;
    }
    return static_cast<unsigned char>(*next_);
  }

  // A TSPLIB keyword line, "KEY: VALUE", "KEY VALUE" or "KEY" alone, after
  // blank lines: its key as written and its value without the blanks
  // around them, and its line.
  // Returns false with *error naming the fault: the file's end ("the file
  // ends before " and `awaited`), or a line longer than kLongestLine.
  bool keyword(const char* awaited, std::string* key, std::string* value,
               int64_t* line, std::string* error);

  // The rest of the line, its line break taken but not returned. Returns
  // false when the line is longer than kLongestLine, of which only the
  // first kLongestLine characters are taken, or at the file's end.
  bool line(std::string* text);

  // Takes the characters up to the next blank or line break into *text.
  // Returns false for a word longer than kLongestWord, of which only the
  // first kLongestWord characters are taken, into *text, so that input
  // that never ends ends the reading too: the caller refuses it there and
  // reads no further.
  bool word(std::string* text);

  // kTooLong for a token longer than kLongestWord, whose start token() is.
  enum class Number { kRead, kNotANumber, kTooLarge, kTooLong };

  // The common token, read the short way: after blanks and line breaks, one
  // to nine digits ended by a blank or a line break, all in the piece held.
  // Returns false, having taken only the blanks, for any other token; then
  // number() reads it.
  bool small_number(int64_t* value) {
    const char* at = next_;
    while (at != end_ &&
           (*at == '\n' || is_blank(static_cast<unsigned char>(*at)))) {
      line_ += *at == '\n';
      ++at;
    }
    next_ = at;
    uint32_t read = 0;
    while (at != end_ && static_cast<unsigned char>(*at - '0') < 10 &&
           at - next_ < kSmallDigits) {
      read = read * 10 + static_cast<uint32_t>(*at - '0');
      ++at;
    }
    if (at == next_ || at == end_ ||
        !ends_token(static_cast<unsigned char>(*at))) {
      return false;
    }
    next_ = at;
    *value = read;
    return true;
  }

  // The common tokens many at a time: up to `count` numbers of one to three
  // digits, each ended by a blank, to out, eight bytes looked at at once.
  // Stops before a line break, before any other token, and near the end of
  // the piece held; returns how many it read, and the careful path goes on.
  int64_t small_numbers(int32_t* out, int64_t count);

  // True when the file's next bytes are these; nothing is taken.
  bool starts_with(const char* bytes, size_t length);

  // Takes the next `length` bytes, as they are, to out. Returns false at
  // the file's end or a failed read, with what was there taken.
  bool bytes(char* out, size_t length);

  // The bytes of the file not yet taken, or -1 when it is not a regular
  // file, whose size is known.
  int64_t bytes_left() const;

  // Reads a whole decimal integer, its digits after a minus sign if it is
  // below 0, after skipping blanks. kTooLarge past +-kLargestNumber; then
  // token() is its text.
  Number number(int64_t* value);

  // The text of the last token that number() did not read as a number.
  const std::string& token() const { return token_; }

  // The line the next character is on, from 1.
  int64_t line_number() const { return line_; }

  // True when the file could not be read to its end.
  bool failed() const { return failed_; }

  static constexpr size_t kLongestLine = 65536;
  static constexpr size_t kLongestWord = 65536;
  static constexpr ptrdiff_t kSmallDigits = 9;
  static constexpr int64_t kLargestNumber = INT64_C(999999999999999999);

 private:
  bool refill();

  FILE* file_ = nullptr;
  int64_t file_size_ = -1;
  int64_t bytes_read_ = 0;
  bool owned_ = false;
  bool failed_ = false;
  int failure_cause_ = 0;
  std::string path_;
  std::unique_ptr<char[]> buffer_;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
  int64_t line_ = 1;
  std::string token_;
};

}  // namespace gerador

#endif  // GERADOR_TEXT_SCANNER_H_
