// TSPLIB's NODE_COORD_SECTION: the cities' places, one city a line.
#ifndef GERADOR_NODE_COORDINATES_H_
#define GERADOR_NODE_COORDINATES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "coordinate_metric.h"
#include "text_scanner.h"

namespace gerador {

// Reads NODE_COORD_SECTION's n lines after its keyword: each a city's
// number, 1 to n, each once, in any order, and its two coordinates, finite
// decimal numbers (digits, a point, an exponent), and nothing more on the
// line. Memory grows with the lines read and the largest city they name,
// not with n, so that a count the file does not fill costs little. Returns
// false with *error naming the line and the fault, at the first.
bool read_node_coordinates(TextScanner* in, int32_t n,
                           std::vector<Point>* points, std::string* error);

}  // namespace gerador

#endif  // GERADOR_NODE_COORDINATES_H_
