// A batch: the record jobs run in a bounded pool of worker processes, as
// make -j runs its jobs; each worker converts one record and ends. What the
// records print goes out in their order, each as soon as every record
// before it is done. Interrupt, termination request and hangup stop the
// whole batch: the workers end their conversions, leave nothing staged and
// no scratch, and the batch ends once every one of them has.
#ifndef CDMG2CSV_V2_BATCH_HPP
#define CDMG2CSV_V2_BATCH_HPP

#include "record_job.hpp"

#include <string>
#include <vector>

struct BatchSettings {
  std::string converter; // the cdmg2csv to run
  unsigned jobs = 1;     // workers at a time
  bool progress = false; // a progress line on standard error
  std::string summary;   // --summary: where the batch's CSV goes, or empty
};

// Runs the batch and returns the command's exit status: 0 when every
// record succeeded, 1 when any failed (or standard output could not be
// written), 128 and the signal's number when stopped by one.
int run_batch(const std::vector<RecordJob> &jobs,
              const BatchSettings &settings);

#endif
