/*
 * Reads a TSPLIB header line by line into a Header and decides which data section may follow. Each
 * keyword goes through the same steps: it is read, checked against those already given, matched in
 * upper case, then stored or refused. Order matters only at the end: when a data section's keyword
 * arrives, the keywords it depends on must already have been seen. Faults leave through *error
 * with the line number, and *header may then be partly filled.
 */
#include "tsplib_header.h"

#include "say.h"

namespace gerador {

// True means the keyword is no obstacle and reading goes on. The comparison is exact, so the
// caller must pass the key already in upper case.
bool refuse_fixed_edges(const std::string& key, int64_t line,
                        std::string* error) {
  if (key != "FIXED_EDGES_SECTION") {
    return true;
  }
  *error = at_line(line) +
           "FIXED_EDGES_SECTION is not read: its tours must hold edges that "
           "a shortest tour of the distances alone may leave out";
  return false;
}

bool read_tsplib_header(TextScanner* in, Header* header, std::string* error) {
  int32_t* n = &header->n;
  Layout* layout = &header->layout;
  std::string* comment = &header->comment;
  KeywordLines given;
  std::string written;
  std::string value;
  int64_t line = 0;
  // EDGE_WEIGHT_FORMAT FUNCTION: the distances come from a formula, as
  // a coordinate type gives them, and lay out no matrix.
  bool function = false;
  // Only a data section or a fault ends the loop. A keyword that matches no branch and lacks
  // "_SECTION", such as NAME, is passed over.
  for (;;) {
    if (!in->keyword("EDGE_WEIGHT_SECTION", &written, &value, &line, error) ||
        !given.accept(written, value, line, error)) {
      return false;
    }
    const std::string key = upper_case(written);
    // Must come before the branches below: the last one would refuse this section too, but only as
    // one out of place, hiding the real reason.
    if (!refuse_fixed_edges(key, line, error)) {
      return false;
    }
    const std::string word = upper_case(value);
    // The first non-empty comment is kept; later COMMENT lines match no other branch and are
    // dropped.
    if (key == "COMMENT" && comment->empty()) {
      *comment = value;
    } else if (key == "TYPE") {
      // Published files may follow the type with a remark in brackets:
      // "TSP (M.~Hofmeister)".
      if (word.substr(0, word.find_first_of(" \t(")) != "TSP") {
        *error = at_line(line) + "TYPE " + quoted(value) +
                 ": only symmetric instances, TYPE TSP, are read";
        return false;
      }
    } else if (key == "DIMENSION") {
      if (!read_count(value, line, "DIMENSION ", n, error)) {
        return false;
      }
      if (*n == 0) {
        *error = at_line(line) + "DIMENSION 0: an instance needs a city";
        return false;
      }
    } else if (key == "EDGE_WEIGHT_TYPE") {
      // Stays false for EXPLICIT, and from here on decides which of the two data sections is
      // accepted.
      header->coordinates = metric_of_name(word, &header->metric);
      if (word != "EXPLICIT" && !header->coordinates) {
        *error = at_line(line) + "EDGE_WEIGHT_TYPE " + quoted(value) +
                 " is not read: EXPLICIT, EUC_2D, CEIL_2D, ATT and GEO are";
        return false;
      }
    } else if (key == "EDGE_WEIGHT_FORMAT") {
      // Leaves *layout alone; the flag matters only if EDGE_WEIGHT_SECTION follows, which needs a
      // matrix.
      if (word == "FUNCTION") {
        function = true;
      } else if (word == "FULL_MATRIX") {
        *layout = Layout::kFull;
      } else if (word == "UPPER_ROW") {
        *layout = Layout::kUpperRow;
      } else if (word == "UPPER_DIAG_ROW") {
        *layout = Layout::kUpperDiagRow;
      } else if (word == "LOWER_DIAG_ROW") {
        *layout = Layout::kLowerDiagRow;
      } else {
        *error = at_line(line) + "EDGE_WEIGHT_FORMAT " + quoted(value) +
                 " is not read: FUNCTION (with coordinates), FULL_MATRIX, "
                 "UPPER_ROW, UPPER_DIAG_ROW and LOWER_DIAG_ROW are";
        return false;
      }
    } else if (key == "NODE_COORD_SECTION") {
      // The first gap found is the one named. Coordinates are false both without an
      // EDGE_WEIGHT_TYPE and with EXPLICIT, so both get the same message.
      const char* missing = !given.has("TYPE")        ? "TYPE: TSP"
                            : !given.has("DIMENSION") ? "DIMENSION"
                            : !header->coordinates    ? "EDGE_WEIGHT_TYPE of "
                                                        "coordinates (EUC_2D, "
                                                        "CEIL_2D, ATT or GEO)"
                                                      : nullptr;
      if (missing != nullptr) {
        *error = at_line(line) + "NODE_COORD_SECTION comes without " + missing;
        return false;
      }
      *layout = Layout::kUpperRow;
      // The layout is now the upper row, whatever EDGE_WEIGHT_FORMAT the header gave.
      return true;
    } else if (key == "EDGE_WEIGHT_SECTION" && header->coordinates) {
      *error = at_line(line) +
               "EDGE_WEIGHT_SECTION comes after an EDGE_WEIGHT_TYPE of "
               "coordinates, whose cities come in NODE_COORD_SECTION";
      return false;
    } else if (key == "EDGE_WEIGHT_SECTION") {
      // Coordinates are false here, so a type that was given can only be EXPLICIT. FUNCTION counts
      // as a missing format: a header with TYPE, DIMENSION, EXPLICIT and FUNCTION is refused for
      // want of "EDGE_WEIGHT_FORMAT of a matrix".
      const char* missing = !given.has("TYPE")        ? "TYPE: TSP"
                            : !given.has("DIMENSION") ? "DIMENSION"
                            : !given.has("EDGE_WEIGHT_TYPE")
                                ? "EDGE_WEIGHT_TYPE: EXPLICIT"
                            : !given.has("EDGE_WEIGHT_FORMAT") || function
                                ? "EDGE_WEIGHT_FORMAT of a matrix"
                                : nullptr;
      if (missing != nullptr) {
        *error = at_line(line) + "EDGE_WEIGHT_SECTION comes without " + missing;
        return false;
      }
      return true;
    } else if (key == "EOF" || key.find("_SECTION") != std::string::npos) {
      *error =
          at_line(line) + quoted(key) + " comes before any EDGE_WEIGHT_SECTION";
      return false;
    }
  }
}

}  // namespace gerador
