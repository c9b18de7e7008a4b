/*
 * Sorts a folder's files into instances, tours and the rest, then gives each tour to the instances
 * whose stem its name extends. Names are gathered and sorted first, since a directory comes in no
 * fixed order, and all instances must be known before the first tour is paired. Tours are told by
 * extension alone, other files by their first bytes. A separate function finds an instance's seed
 * from its name or, failing that, its comment.
 */
#include "study_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <system_error>

#include "machine.h"
#include "tour_summary.h"

namespace gerador {
namespace {

namespace fs = std::filesystem;

// Only this much of a file is read to tell its kind, so large files cost little; leading blanks
// that fill it all count as empty.
constexpr size_t kBytesToTell = 256;

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// True when the file's first bytes are those of an instance, or it cannot
// be read, which the reader will then say.
bool begins_as_instance(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    return true;
  }
  char bytes[kBytesToTell];
  const size_t got = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  // The length is tested first, so that memcmp never reads bytes that fread did not fill.
  if (got >= 6 && std::memcmp(bytes, "\x93NUMPY", 6) == 0) {
    return true;
  }
  size_t at = 0;
  while (at < got && std::strchr(" \t\r\n", bytes[at]) != nullptr) {
    ++at;
  }
  if (at == got) {
    return true;  // empty: said so as an instance
  }
  const unsigned char first = static_cast<unsigned char>(bytes[at]);
  if (std::isdigit(first) || first == '-' || first == '+') {
    return true;
  }
  // A TSPLIB keyword: letters and underscores, then a colon or a section.
  size_t end = at;
  while (end < got && (std::isalpha(static_cast<unsigned char>(bytes[end])) ||
                       bytes[end] == '_')) {
    ++end;
  }
  const std::string word(bytes + at, end - at);
  while (end < got && (bytes[end] == ' ' || bytes[end] == '\t')) {
    ++end;
  }
  // "DIMENSION : 5" passes by its colon and "NODE_COORD_SECTION" by its ending, while "Some notes"
  // has neither and is skipped. A word alone is not enough, as any prose begins with one.
  return !word.empty() && ((end < got && bytes[end] == ':') ||
                           ends_with(word, "_SECTION") || word == "EOF");
}

// An empty folder gives the bare name, and a folder that already ends in a separator gets no
// second one: "a" and "a/" both give "a/x.tsp".
std::string joined(const std::string& folder, const std::string& name) {
  if (folder.empty() || ends_with(folder, "/") || ends_with(folder, "\\")) {
    return folder + name;
  }
  return folder + "/" + name;
}

}  // namespace

bool list_study_folder(const std::string& folder, StudyFolder* study,
                       std::string* error) {
  std::error_code failure;
  fs::directory_iterator entries(fs::u8path(folder), failure);
  std::vector<std::string> names;
  // The error-code forms do not throw. A failed increment sets failure, which is tested before the
  // iterator and ends the loop.
  for (; !failure && entries != fs::directory_iterator();
       entries.increment(failure)) {
    // Files, and links that reach none (dangling, or in a loop): those are
    // taken as files that cannot be read, which the reader then says.
    std::error_code kind_failure;
    std::error_code link_failure;
    // is_symlink looks at the link itself and status at what it leads to, so a link whose target
    // has no known status is a broken one.
    const bool broken_link =
        entries->is_symlink(link_failure) &&
        !fs::exists(entries->status(kind_failure));
    if (broken_link || entries->is_regular_file(kind_failure)) {
      names.push_back(entries->path().filename().u8string());
    }
  }
  if (failure) {
    *error = "cannot read the folder: " + error_text(error_of(failure));
    return false;
  }
  std::sort(names.begin(), names.end());
  std::map<std::string, std::vector<size_t>> instances_by_stem;
  std::vector<std::string> tours;
  for (const std::string& name : names) {
    const std::string path = joined(folder, name);
    if (name[0] == '.') {
      continue;
    }
    if (ends_with(name, kTourExtension)) {
      tours.push_back(name);
    } else if (begins_as_instance(path)) {
      // The index is taken before the push, so it is that of the new instance. Indexes are kept,
      // not pointers, because the vector moves as it grows. n5.tsp and n5.npy share the stem n5,
      // and both get its tours.
      instances_by_stem[file_stem(name)].push_back(study->instances.size());
      study->instances.push_back({path, {}});
    } else {
      study->skipped.push_back(path);
    }
  }
  for (const std::string& tour : tours) {
    // The longest stem before a dot that starts the tour's name.
    const std::vector<size_t>* owners = nullptr;
    // Stems are tried from short to long and a later match replaces an earlier one. For
    // n200-s5.lk.tour these are "n200-s5", then "n200-s5.lk", so an instance n200-s5.lk.tsp would
    // win over n200-s5.tsp.
    for (size_t dot = tour.find('.'); dot != std::string::npos;
         dot = tour.find('.', dot + 1)) {
      const auto found = instances_by_stem.find(tour.substr(0, dot));
      if (found != instances_by_stem.end()) {
        owners = &found->second;
      }
    }
    if (owners == nullptr) {
      study->unpaired_tours.push_back(joined(folder, tour));
      continue;
    }
    for (size_t owner : *owners) {
      study->instances[owner].tours.push_back(joined(folder, tour));
    }
  }
  for (StudyInstance& instance : study->instances) {
    // A stable sort leaves tours with equal names in the order of their file names, which keeps
    // the output repeatable.
    std::stable_sort(instance.tours.begin(), instance.tours.end(),
                     [&](const std::string& a, const std::string& b) {
                       return tour_name(instance.path, a) <
                              tour_name(instance.path, b);
                     });
  }
  return true;
}

std::string seed_of(const std::string& path, const std::string& comment) {
  // gerador-batch's name: n<cities>-s<seed>, then an extension or nothing.
  const std::string name = file_stem(path);
  const size_t dash = name.find("-s");
  // An empty range is refused, so "n-s5" and "n200-s" do not count as names with a seed.
  auto digits = [](const std::string& text, size_t from, size_t to) {
    return from < to && to <= text.size() &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(to),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  // In "n200-s5" the dash is at 4: positions 1 to 3 hold the count and those from 6 on the seed,
  // giving "5".
  if (name.size() > 1 && name[0] == 'n' && dash != std::string::npos &&
      digits(name, 1, dash) && digits(name, dash + 2, name.size())) {
    return name.substr(dash + 2);
  }
  const std::string mark = "seed ";
  const size_t seed = comment.find(mark);
  if (seed == std::string::npos) {
    return "";
  }
  const size_t from = seed + mark.size();
  size_t to = from;
  while (to < comment.size() && comment[to] >= '0' && comment[to] <= '9') {
    ++to;
  }
  // Without a digit after the mark, to equals from and the result is empty, the same as for no
  // mark.
  return comment.substr(from, to - from);
}

}  // namespace gerador
