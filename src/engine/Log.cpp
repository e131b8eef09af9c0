#include "engine/Log.h"

#include <cstdio>

namespace engine {

namespace {
std::function<void(const std::string&)>& Sink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
} // namespace

void Log(const std::string& line) {
    if (Sink())
        Sink()(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

void SetLogSink(std::function<void(const std::string&)> sink) {
    Sink() = std::move(sink);
}

} // namespace engine
