// TSPLIB's header, the keywords before the distances or the cities'
// coordinates, read whatever their case, as solvers read them.
#ifndef GERADOR_TSPLIB_HEADER_H_
#define GERADOR_TSPLIB_HEADER_H_

#include <cstdint>
#include <string>

#include "instance_header.h"
#include "text_scanner.h"

namespace gerador {

// Reads the keywords up to EDGE_WEIGHT_SECTION or NODE_COORD_SECTION into
// *header. Returns false with *error naming the line and the fault.
bool read_tsplib_header(TextScanner* in, Header* header, std::string* error);

// Fixed edges make another problem, whose tours must hold them: read as a
// plain instance, its optimum would be another's. False, with *error, for
// their section's keyword.
bool refuse_fixed_edges(const std::string& key, int64_t line,
                        std::string* error);

}  // namespace gerador

#endif  // GERADOR_TSPLIB_HEADER_H_
