// What gerador-tour prints of the instances it checked: a line for each
// instance and one for each of its tours, tab-separated rows for scripts,
// or a summary by the instances' size.
#ifndef GERADOR_REPORT_H_
#define GERADOR_REPORT_H_

#include <cstdio>
#include <string>
#include <vector>

#include "instance_check.h"

namespace gerador {

// Prints the instance's cities and bound, then each tour: valid or its
// fault, its length, its gap to the bound in units and in percent, and
// "optimal" where the two are equal. An instance not checked gets its
// fault alone.
void print_report(FILE* out, const InstanceReport& report);

// The header of print_rows's columns: instance, n, seed, tour, valid,
// length, bound, gap, gap_percent, optimal, proof, fault.
void print_row_header(FILE* out);

// A row for each tour of the instance, or one with empty tour fields when
// it has none. An instance not checked has its fault in each row, and
// empty fields for what was not measured.
void print_rows(FILE* out, const InstanceReport& report);

// One line for each n: its instances, tours, valid tours, tours proven
// optimal, and the mean and largest gap of the valid ones, in units and in
// percent; aligned for reading, or tab-separated after an optional header.
void print_summary(FILE* out, const std::vector<InstanceReport>& reports,
                   bool tsv, bool header);

// Writes a command's text to the file `output` names, whole or not at all
// and never over one of `inputs`, then prints "OUTPUT: " and `what` on
// standard output; or, where output is empty, writes the text there.
// Failures are said on standard error. Returns the program's status.
int write_command_output(const std::string& output, const std::string& text,
                         const std::vector<std::string>& inputs,
                         const std::string& what);

}  // namespace gerador

#endif  // GERADOR_REPORT_H_
