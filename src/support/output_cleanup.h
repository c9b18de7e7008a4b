// What becomes of -o's file when the program is ended before it is whole.
#ifndef GERADOR_OUTPUT_CLEANUP_H_
#define GERADOR_OUTPUT_CLEANUP_H_

namespace gerador {

// From now on a signal that ends the process first removes the output's
// temporary, if one is being written; SIGXFSZ is ignored, so that a write
// past the file-size limit fails with "File too large" instead of ending
// the process. Call once, first thing.
void remove_output_on_ending_signals();

}  // namespace gerador

#endif  // GERADOR_OUTPUT_CLEANUP_H_
