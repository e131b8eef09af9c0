/*
 * Measures how long after an origin each start-up milestone is reached and prints it to stderr.
 * The first call to StartTraceOn or TraceStart builds the one Trace, which reads the environment
 * and fixes the origin for the rest of the run. When tracing is on, a mutex guards the choice of
 * the main thread and the printing, so that lines from several threads stay whole.
 */
#include "engine/StartTrace.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace engine {

namespace {

double Seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Seconds on CLOCK_MONOTONIC at which the process started; negative when unknown.
double ProcessStart() {
#if defined(__linux__)
    // Field 22 of /proc/self/stat: the start in clock ticks since boot, which is
    // CLOCK_BOOTTIME's origin; moved onto the monotonic clock.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may itself hold spaces or ')', so counting starts after the
    // last ')', at field 3.
    std::size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return -1;
    double boot = static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    // Takes off the time spent suspended, which only the boot clock counts: 12345 ticks at 100 a
    // second are 123.45 s, and after 20 s of suspension that gives 103.45.
    return boot - (Seconds(CLOCK_BOOTTIME) - Seconds(CLOCK_MONOTONIC));
#else
    return -1;
#endif
}

struct Trace {
    bool on = false;
    double origin = 0;
    std::mutex lock;
    std::thread::id main;
    bool mainKnown = false;
    Trace() {
        const char* value = std::getenv("GEOQUIZ_TRACE_START");
        if (!value || !*value || std::strcmp(value, "0") == 0) return;
        on = true;
        char* end = nullptr;
        double given = std::strtod(value, &end);
        // Above 1 the value is an origin; "1" or text such as "yes" merely switches tracing on.
        if (end != value && *end == '\0' && given > 1)
            origin = given;
        else if (double start = ProcessStart(); start >= 0)
            origin = start;
        else
            origin = Seconds(CLOCK_MONOTONIC);
    }
};

Trace& TheTrace() {
    static Trace trace;
    return trace;
}

} // namespace

bool StartTraceOn() {
    return TheTrace().on;
}

void TraceStart(std::string_view milestone) {
    Trace& t = TheTrace();
    if (!t.on) return;
    // Read before the lock, so waiting for another thread's line does not add to the time.
    double ms = (Seconds(CLOCK_MONOTONIC) - t.origin) * 1000.0;
    std::lock_guard<std::mutex> hold(t.lock);
    if (!t.mainKnown) {
        t.main = std::this_thread::get_id();
        t.mainKnown = true;
    }
    std::string_view thread = std::this_thread::get_id() == t.main ? "main" : "worker";
    std::fprintf(stderr, "geoquiz: start %.1f ms %.*s [%.*s]\n", ms,
                 static_cast<int>(milestone.size()), milestone.data(),
                 static_cast<int>(thread.size()), thread.data());
    std::fflush(stderr);
}

} // namespace engine
