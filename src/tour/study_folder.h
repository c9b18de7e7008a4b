// The instances of a study's folder, each with the tours beside it, and
// the seed each was made from.
#ifndef GERADOR_STUDY_FOLDER_H_
#define GERADOR_STUDY_FOLDER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "family.h"

namespace gerador {

struct StudyInstance {
  std::string path;  // or, given by count and seed, its name nN-sSEED
  std::vector<std::string> tours;  // by their names after the instance's
  bool by_seed = false;  // made from n and seed, not read from path
  int32_t n = 0;
  uint32_t seed = 0;
  Family family = {};  // by seed: the family it is made in
};

// What a folder holds for a study.
struct StudyFolder {
  std::vector<StudyInstance> instances;
  std::vector<std::string> unpaired_tours;  // no instance's stem starts them
  std::vector<std::string> skipped;         // neither instance nor tour
};

// Lists the folder, not its subfolders. A file named *.tour is a tour;
// any other file that begins as an instance does (the .npy magic, a
// number, or a TSPLIB keyword) is an instance, and hidden files and the
// rest are skipped. A tour goes with the instance whose stem, the name
// less its last extension, is the longest that starts its name before a
// dot: n200-s5.tour and n200-s5.lk.tour with n200-s5.tsp. Returns false
// with *error when the folder cannot be read.
bool list_study_folder(const std::string& folder, StudyFolder* study,
                       std::string* error);

// The seed an instance was made from, from gerador-batch's name for it
// (n200-s5.tsp) or its COMMENT ("gerador instance, seed 5, ..."); empty
// when neither gives one.
std::string seed_of(const std::string& path, const std::string& comment);

}  // namespace gerador

#endif  // GERADOR_STUDY_FOLDER_H_
