// A batch of instances by seed: every count with every seed, several at
// once, each in a file of its own.
#ifndef GERADOR_BATCH_H_
#define GERADOR_BATCH_H_

#include "batch_options.h"

namespace gerador {

// Makes the batch, `jobs` instances at once, in the folder that
// open_folder holds: each file takes its name once whole, and its path is
// then printed on standard output. While standard error is a terminal, a
// progress line is redrawn there. Returns 0 when every file is in place,
// or 1 at the first failure, with its message on standard error; no
// instance is started after it, and those in progress are removed. A stop
// signal does the same, then ends the process by that signal. With
// --optimal, an instance whose search ends undecided gets no tour file and
// a line on standard error, and the status is then kUndecidedStatus.
// Computed, the instances are made from their seeds as they are written,
// none held (memory_plan.h).
constexpr int kUndecidedStatus = 3;
int run_batch(const BatchOptions& options, unsigned jobs, bool computed);

// Prints a line for each instance of the batch's part, in the batch's
// order: its count, its seed and the path of its file, then, with
// --optimal, the path of its tour's file; tab-separated. Writes no file.
// Returns the status: 1 when standard output cannot be written.
int list_batch(const BatchOptions& options);

}  // namespace gerador

#endif  // GERADOR_BATCH_H_
