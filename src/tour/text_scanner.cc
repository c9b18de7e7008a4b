/*
 * Reads text piece by piece from a file or standard input and hands it out as lines, keywords,
 * words or whole numbers. All readers share next_ and end_, the unread part of the current piece,
 * and line_, which must grow by one for each newline passed, as error messages quote it. open
 * comes first. A failed read looks like the end of the file to them; failed_ and failure() tell
 * the two apart.
 */
#include "text_scanner.h"

#include "input_file.h"
#include "machine.h"
#include "say.h"

namespace gerador {
namespace {

constexpr size_t kPieceBytes = size_t{1} << 20;

std::string trimmed(const std::string& text) {
  size_t first = 0;
  size_t end = text.size();
  while (first < end && is_blank(static_cast<unsigned char>(text[first]))) {
    ++first;
  }
  while (end > first && is_blank(static_cast<unsigned char>(text[end - 1]))) {
    --end;
  }
  return text.substr(first, end - first);
}

}  // namespace

std::string at_line(int64_t line) {
  return "line " + std::to_string(line) + ": ";
}

std::string upper_case(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

// True when the key may stand here. COMMENT may be repeated and is not recorded.
bool KeywordLines::first_time(const std::string& key, int64_t line,
                              std::string* error) {
  if (key == "COMMENT") {
    return true;
  }
  // emplace leaves an existing entry alone, so the message names the first line even at a third
  // occurrence.
  const auto earlier = lines_.emplace(key, line);
  if (!earlier.second) {
    *error = at_line(line) + quoted(key) + " is given again (first on line " +
             std::to_string(earlier.first->second) + ")";
    return false;
  }
  return true;
}

TextScanner::~TextScanner() {
  // Standard input is not this object's to close; open sets owned_ only for other files.
  if (owned_) {
    std::fclose(file_);
  }
}

bool TextScanner::open(const std::string& path, std::string* error) {
  file_ = open_input(path, error);
  if (file_ == nullptr) {
    return false;
  }
  owned_ = file_ != stdin;
  path_ = path;
  buffer_.reset(new char[kPieceBytes]);
  // An empty range: nothing is unread until the first refill.
  next_ = end_ = buffer_.get();
  return true;
}

// Overwrites the whole buffer, so it may run only when everything up to end_ is used. After a
// failure it does not read again, which keeps the first cause.
bool TextScanner::refill() {
  if (failed_ || file_ == nullptr) {
    return false;
  }
  const size_t got = std::fread(buffer_.get(), 1, kPieceBytes, file_);
  next_ = buffer_.get();
  end_ = next_ + got;
  // No bytes means either the end or an error, and only ferror tells which. The cause is saved at
  // once, before another call can change it.
  if (got == 0 && std::ferror(file_)) {
    failed_ = true;
    failure_cause_ = last_error();
  }
  return got > 0;
}

bool TextScanner::skip_blanks() {
  for (;;) {
    const int c = peek();
    if (c == EOF) {
      return false;
    }
    if (c == '\n') {
      ++line_;
    } else if (!is_blank(c)) {
      return true;
    }
    ++next_;
  }
}

// False at the end of the file or for a line longer than kLongestLine; an empty line is true with
// empty text. The newline is consumed but not stored.
bool TextScanner::line(std::string* text) {
  text->clear();
  if (peek() == EOF) {
    return false;
  }
  for (int c = peek(); c != EOF && c != '\n'; c = peek()) {
    if (text->size() == kLongestLine) {
      return false;
    }
    text->push_back(static_cast<char>(c));
    ++next_;
  }
  if (peek() == '\n') {
    ++next_;
    ++line_;
  }
  return true;
}

bool TextScanner::keyword(const char* awaited, std::string* key,
                          std::string* value, int64_t* line,
                          std::string* error) {
  if (!skip_blanks()) {
    *error = std::string("the file ends before ") + awaited;
    return false;
  }
  *line = line_;
  std::string text;
  if (!this->line(&text)) {
    *error = at_line(*line) + "the line is too long for a TSPLIB keyword";
    return false;
  }
  // Without a colon, npos makes the key the whole line and the value empty, as for a section's
  // title. Only the first colon divides, so a value may contain more.
  const size_t colon = text.find(':');
  *key = upper_case(trimmed(text.substr(0, colon)));
  *value = colon == std::string::npos ? "" : trimmed(text.substr(colon + 1));
  return true;
}

std::string TextScanner::failure() const {
  return read_failure_text(path_, failure_cause_);
}

// A word that is too long is still consumed to its end, so reading goes on at the next token; text
// keeps its first kLongestWord characters.
bool TextScanner::word(std::string* text) {
  text->clear();
  bool whole = true;
  for (int c = peek(); !ends_token(c); c = peek()) {
    if (text->size() < kLongestWord) {
      text->push_back(static_cast<char>(c));
    } else {
      whole = false;
    }
    ++next_;
  }
  return whole;
}

// token_ holds a number's text only when the slow path was taken; otherwise it is empty.
TextScanner::Number TextScanner::number(int64_t* value) {
  token_.clear();
  if (!skip_blanks()) {
    return Number::kNotANumber;
  }
  // The common case, a short unsigned number wholly in the piece, is read
  // straight from it.
  const char* at = next_;
  uint64_t magnitude = 0;
  // Eighteen digits stay below 10^18 and so fit in int64_t without a check. A nineteenth digit, a
  // sign or the end of the piece fails the test below, and since next_ has not moved, word reads
  // the token again from its start.
  while (at != end_ && *at >= '0' && *at <= '9' && at - next_ < 18) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(*at - '0');
    ++at;
  }
  if (at != next_ && at != end_ &&
      ends_token(static_cast<unsigned char>(*at))) {
    next_ = at;
    *value = static_cast<int64_t>(magnitude);
    return Number::kRead;
  }
  if (!word(&token_)) {
    return Number::kTooLong;
  }
  size_t k = 0;
  const bool negative = !token_.empty() && token_[0] == '-';
  if (!token_.empty() && (token_[0] == '-' || token_[0] == '+')) {
    k = 1;
  }
  if (k == token_.size()) {
    return Number::kNotANumber;
  }
  magnitude = 0;
  bool too_large = false;
  for (; k < token_.size(); ++k) {
    const char c = token_[k];
    if (c < '0' || c > '9') {
      return Number::kNotANumber;
    }
    // Checked before multiplying, so magnitude cannot wrap around. The loop still goes on, because
    // a later letter makes the token no number rather than one too large.
    if (magnitude > static_cast<uint64_t>(kLargestNumber) / 10) {
      too_large = true;
    } else {
      magnitude = magnitude * 10 + static_cast<uint64_t>(c - '0');
    }
  }
  // The test in the loop lets the last digit carry magnitude slightly past the limit, so the
  // result is compared once more.
  if (too_large || magnitude > static_cast<uint64_t>(kLargestNumber)) {
    return Number::kTooLarge;
  }
  *value = negative ? -static_cast<int64_t>(magnitude)
                    : static_cast<int64_t>(magnitude);
  return Number::kRead;
}

}  // namespace gerador
