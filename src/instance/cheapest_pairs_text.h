// The two cheapest pairs of a part as text, for the machine that puts the
// parts together: a header line that names the instance and the part, then
// one line a city, its two pairs, "-" for one not seen.
#ifndef GERADOR_CHEAPEST_PAIRS_TEXT_H_
#define GERADOR_CHEAPEST_PAIRS_TEXT_H_

#include <string>

#include "cheapest_pairs.h"

namespace gerador {

// The part as text.
std::string cheapest_pairs_text(const CheapestPairs& pairs);

// Reads what cheapest_pairs_text gives, by the readers' own rules: lines
// of bounded length, numbers in decimal digits within their ranges, and no
// memory for a city's line before the line is read. False with *error
// naming the line and the fault.
bool read_cheapest_pairs(const std::string& path, CheapestPairs* pairs,
                         std::string* error);

}  // namespace gerador

#endif  // GERADOR_CHEAPEST_PAIRS_TEXT_H_
