// Milestones of the program's start, for finding where the time to the first frame goes.
// With GEOQUIZ_TRACE_START set, each milestone prints one line on stderr:
//   geoquiz: start 123.4 ms <milestone> [main]
// in milliseconds since the process started; [main] is the thread that traced first (the
// program's main thread), [worker] any other. The clock's origin is the launcher's own
// CLOCK_MONOTONIC reading in seconds when the variable holds one (bench/window passes
// the time just before its fork, so the lines add up to what it measures); with
// GEOQUIZ_TRACE_START=1 it is the kernel's record of the process's start, which is
// known to 10 ms only. Unset, a milestone costs one load of a flag.
#pragma once

#include <string_view>

namespace engine {

bool StartTraceOn();
// Prints the milestone when the trace is on.
void TraceStart(std::string_view milestone);

} // namespace engine
