/*
 * Has ending signals and faults alike remove the unfinished output, then end the process by that
 * same signal.
 */
#include "output_cleanup.h"
#include "output_file.h"
#include "posix_signals.h"

namespace gerador {

namespace {

void remove_output_and_end(int signal_number) {
  remove_unfinished_output();
  end_by_signal(signal_number);
}

}  // namespace

void remove_output_on_ending_signals() {
  take_over_signals(remove_output_and_end, remove_output_and_end);
}

}  // namespace gerador
