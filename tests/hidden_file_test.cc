/*
 * Exercises the hidden-file calls on a real temporary folder: open the folder, create a file under
 * a hidden name, write through its stream, then put it in place or abandon it. The folder is
 * opened first because the later calls get bare file names.
 */
#include "hidden_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A file that cannot be opened reads as an empty string, so matching non-empty text also proves
// that the file exists.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Names that are in the way of a file's hidden name are passed over, and
// nothing is written through them: a file, or a link to somewhere else.
TEST(HiddenFileTest, NamesInTheWayAreLeftAsTheyAre) {
  // mkdtemp overwrites the X's in place, so this must be a writable array.
  char folder_template[] = "/tmp/hidden-file-XXXXXX";
  const std::string folder = mkdtemp(folder_template);
  const std::string target = folder + "-target";
  { std::ofstream(target) << "not to be written"; }
  const std::string planted_file =
      folder + "/" + gerador::hidden_name_of("n3-s1.txt", 0, 0);
  // Differs from the planted file's name only in the last argument, 1 instead of 0, so two
  // candidates are occupied.
  const std::string planted_link =
      folder + "/" + gerador::hidden_name_of("n3-s1.txt", 0, 1);
  { std::ofstream(planted_file) << "someone else's"; }
  ASSERT_EQ(symlink(target.c_str(), planted_link.c_str()), 0);

  ASSERT_TRUE(gerador::open_folder(folder, false).done());
  gerador::HiddenFile file;
  ASSERT_TRUE(gerador::create_hidden_file("n3-s1.txt", 0, &file).done());
  ASSERT_GE(std::fputs("3 0 45 85 45 0 65 85 65 0 ", file.fp), 0);
  const gerador::Result placed = gerador::put_in_place(&file);
  ASSERT_TRUE(placed.done()) << placed.what;

  EXPECT_EQ(contents(folder + "/n3-s1.txt"), "3 0 45 85 45 0 65 85 65 0 ");
  EXPECT_EQ(contents(planted_file), "someone else's");
  EXPECT_EQ(contents(target), "not to be written");
  // lstat examines the link itself; stat would follow it to the target.
  struct stat link_status;
  ASSERT_EQ(lstat(planted_link.c_str(), &link_status), 0);
  EXPECT_TRUE(S_ISLNK(link_status.st_mode));

  // A file abandoned leaves no name behind.
  ASSERT_TRUE(gerador::create_hidden_file("n3-s2.txt", 1, &file).done());
  EXPECT_TRUE(gerador::abandon(&file).done());
  EXPECT_NE(access((folder + "/n3-s2.txt").c_str(), F_OK), 0);

  std::remove(planted_file.c_str());
  std::remove(planted_link.c_str());
  std::remove((folder + "/n3-s1.txt").c_str());
  std::remove(target.c_str());
  // rmdir removes only an empty folder, so the files go first.
  rmdir(folder.c_str());
}

}  // namespace
