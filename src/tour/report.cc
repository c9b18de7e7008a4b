/*
 * Turns checked instances and their tours into text: sentences for people, tab-separated rows for
 * scripts and a table by size, and it also delivers the text a command produces. The reports are
 * only read. A report's fault decides first what may be shown, since a bound and lengths mean
 * something only where it is empty; then each tour's own check decides. The summary flattens the
 * reports to one StudyRow per tour, leaves the grouping to summarize, and lays out the fields it
 * gets back.
 */
#include "report.h"

#include <algorithm>
#include <string>

#include "machine.h"
#include "output_file.h"
#include "say.h"
#include "tour_summary.h"

namespace gerador {
namespace {

// Called for an instance without a fault, so the bound is a real one. An invalid tour returns
// before its length is looked at.
void print_line(FILE* out, const CheckedTour& tour, const LowerBound& bound) {
  const std::string path = printable(tour.path);
  if (!tour.check.valid) {
    std::fprintf(out, "%s: invalid: %s\n", path.c_str(),
                 printable(tour.check.fault).c_str());
    return;
  }
  // No tour is shorter than the bound, so a length equal to it proves the tour shortest. With a
  // bound of 900, a length of 900 prints "optimal" and 909 goes on to gap_text.
  if (tour.length == bound.value) {
    std::fprintf(out, "%s: valid, length %lld, optimal\n", path.c_str(),
                 static_cast<long long>(tour.length));
    return;
  }
  std::fprintf(out, "%s: valid, length %lld, %s\n", path.c_str(),
               static_cast<long long>(tour.length),
               gap_text(tour.length, bound.value).c_str());
}

void print_fields(FILE* out, const std::vector<std::string>& fields) {
  for (size_t k = 0; k < fields.size(); ++k) {
    std::fputs(fields[k].c_str(), out);
    // The last field ends the line and the others end in a tab, so an empty field still keeps its
    // column.
    std::fputc(k + 1 == fields.size() ? '\n' : '\t', out);
  }
}

// A null tour stands for an instance that has none. The fields must stay in the order of
// print_row_header, and one that does not apply is left empty rather than dropped, so that columns
// never shift.
void print_row(FILE* out, const InstanceReport& report,
               const CheckedTour* tour) {
  const bool checked = report.fault.empty();
  // The order of the tests matters: tour is dereferenced only once it is known not to be null.
  const bool valid = checked && tour != nullptr && tour->check.valid;
  const int64_t bound = report.bound.value;
  // The instance's fault wins over the tour's, because a tour of an unchecked instance was not
  // judged.
  std::string fault = !checked          ? report.fault
                      : tour != nullptr ? tour->check.fault
                                        : "";
  // An unchecked instance still shows its n when that is above 0, that is, when the count was
  // known before the fault.
  print_fields(out,
               {printable(report.path),
                report.n > 0 || checked ? std::to_string(report.n) : "",
                report.seed, tour != nullptr ? printable(tour->path) : "",
                checked && tour != nullptr ? (valid ? "yes" : "no") : "",
                valid ? std::to_string(tour->length) : "",
                checked ? std::to_string(bound) : "",
                valid ? std::to_string(tour->length - bound) : "",
                valid ? gap_percent(tour->length, bound) : "",
                valid ? (tour->length == bound ? "yes" : "no") : "",
                checked ? proof_text(report.bound) : "", printable(fault)});
}

std::vector<StudyRow> study_rows(const std::vector<InstanceReport>& reports) {
  std::vector<StudyRow> rows;
  for (const InstanceReport& report : reports) {
    if (!report.fault.empty()) {
      continue;
    }
    StudyRow row;
    row.instance = report.path;
    row.n = report.n;
    row.bound = report.bound.value;
    // An instance without tours still gives one row, with its tour fields as StudyRow sets them,
    // so that the summary can count the instance.
    if (report.tours.empty()) {
      rows.push_back(row);
    }
    // The same row is filled again for each tour: the instance's fields stay, and all three tour
    // fields must be overwritten.
    for (const CheckedTour& tour : report.tours) {
      row.tour = tour.path;
      row.valid = tour.check.valid;
      row.length = tour.length;
      rows.push_back(row);
    }
  }
  return rows;
}

}  // namespace

void print_report(FILE* out, const InstanceReport& report) {
  const std::string instance = printable(report.path);
  if (!report.fault.empty()) {
    std::fprintf(out, "%s: not checked: %s\n", instance.c_str(),
                 printable(report.fault).c_str());
    return;
  }
  const int32_t n = report.n;
  std::fprintf(out, "%s: %d %s, every tour at least %lld (%s)\n",
               instance.c_str(), n, n == 1 ? "city" : "cities",
               static_cast<long long>(report.bound.value),
               proof_text(report.bound).c_str());
  for (const CheckedTour& tour : report.tours) {
    print_line(out, tour, report.bound);
  }
}

void print_row_header(FILE* out) {
  print_fields(
      out, {"instance", "n", "seed", "tour", "valid", "length", "bound", "gap",
            "gap_percent", "optimal", "proof", "fault"});
}

void print_rows(FILE* out, const InstanceReport& report) {
  if (report.tours.empty()) {
    print_row(out, report, nullptr);
  }
  for (const CheckedTour& tour : report.tours) {
    print_row(out, report, &tour);
  }
}

void print_summary(FILE* out, const std::vector<InstanceReport>& reports,
                   bool tsv, bool header) {
  std::vector<std::vector<std::string>> lines;
  if (header) {
    lines.push_back(summary_columns());
  }
  for (const SizeSummary& size : summarize(study_rows(reports))) {
    lines.push_back(summary_fields(size));
  }
  if (tsv) {
    for (const std::vector<std::string>& line : lines) {
      print_fields(out, line);
    }
    return;
  }
  // Sized by the column titles even when no header is printed; a line must not have more fields
  // than there are titles, or widths[k] runs past the end.
  std::vector<size_t> widths(summary_columns().size(), 0);
  for (const std::vector<std::string>& line : lines) {
    for (size_t k = 0; k < line.size(); ++k) {
      widths[k] = std::max(widths[k], line[k].size());
    }
  }
  // Columns as wide as their widest field, numbers to the right and the
  // family's and solver's names to the left.
  const size_t family = 0;
  const size_t solver = 2;
  for (const std::vector<std::string>& line : lines) {
    std::string text;
    for (size_t k = 0; k < line.size(); ++k) {
      // Never negative, since widths[k] is the largest size in that column.
      const std::string padding(widths[k] - line[k].size(), ' ');
      text +=
          (k > 0 ? "  " : "") +
          (k == family || k == solver ? line[k] + padding : padding + line[k]);
    }
    // A left-aligned or empty last field would leave spaces at the end. For a line of spaces
    // alone, npos + 1 is 0 and the whole text goes.
    text.erase(text.find_last_not_of(' ') + 1);
    std::fprintf(out, "%s\n", text.c_str());
  }
}

int write_command_output(const std::string& output, const std::string& text,
                         const std::vector<std::string>& inputs,
                         const std::string& what) {
  if (output.empty()) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
      say_as("gerador-tour",
             "cannot write standard output: " + error_text(last_write_error()));
      return 1;
    }
    return 0;
  }
  // An empty string means the file was written; otherwise it is the message to show.
  const std::string failure = write_output_file(output, text, inputs);
  if (!failure.empty()) {
    say_as("gerador-tour", failure);
    return 1;
  }
  // Said only after the file is in place, so a script that sees this line can open the file.
  std::printf("%s: %s\n", printable(output).c_str(), what.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace gerador
