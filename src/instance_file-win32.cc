#include <io.h>
#include <share.h>

#include "instance_file.h"

namespace gerador {

namespace {

constexpr char kInstanceFileName[] = "a.txt";

}  // namespace

FILE* open_instance_file() {
  // Other opens for writing are refused while this one lasts; Windows
  // refuses them before a second run's "w" can empty the file.
  FILE* fp = _fsopen(kInstanceFileName, "w", _SH_DENYWR);
  if (fp != nullptr) {
    // The writer hands over whole blocks; unbuffered, the stream keeps
    // none of them back to land in the file after it has been emptied.
    std::setvbuf(fp, nullptr, _IONBF, 0);
  }
  return fp;
}

bool close_instance_file(FILE* fp, bool written) {
  if (!written && _chsize(_fileno(fp), 0) != 0) {
    // Nothing more can be done: the run reports the failed write.
  }
  return std::fclose(fp) == 0 && written;
}

}  // namespace gerador
