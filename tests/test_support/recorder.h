#pragma once
// A log with a recording sink attached, for tests that check what a step logs and reports.

#include "support/log.h"
#include "support/log_sinks.h"

namespace vosk::test {

struct Recorder {
    Recorder() { log.addSink(sink); }
    Recorder(const Recorder&) = delete;  // the log holds the address of this sink
    Recorder& operator=(const Recorder&) = delete;

    Log log;
    RecordingSink sink;
};

}  // namespace vosk::test
