#include "output_cleanup.h"

namespace gerador {

// Windows has no file-size limit to ignore, and a console's Ctrl+C ends the
// process while the temporary is open, when Windows refuses to remove it.
void remove_output_on_ending_signals() {}

}  // namespace gerador
