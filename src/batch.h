// A batch of instances by seed: every count with every seed, several at
// once, each in a file of its own.
#ifndef GERADOR_BATCH_H_
#define GERADOR_BATCH_H_

#include <cstdint>
#include <string>

#include "batch_options.h"

namespace gerador {

// The memory one instance of n cities takes while it is made and written.
uint64_t instance_memory(int32_t n);

// How many instances to make at once: as many as asked (the processors by
// default), but no more than there are instances or than fit in `memory`.
// Sets *lowered to the line that says so when memory lowered them, and
// returns 0, with *refusal naming the instance, when even one does not fit.
unsigned plan_jobs(const BatchOptions& options, uint64_t memory,
                   std::string* lowered, std::string* refusal);

// Makes the batch, `jobs` instances at once: each is written under a
// hidden name in the folder and renamed into place once whole, and its
// path then printed on standard output. While standard error is a
// terminal, a progress line is redrawn there. Returns 0 when every file is
// in place, or 1 once one fails, with a message on standard error; the
// files in progress are then removed and no other is started. A recorded
// interruption does the same, then ends the process by it.
int run_batch(const BatchOptions& options, unsigned jobs);

}  // namespace gerador

#endif  // GERADOR_BATCH_H_
