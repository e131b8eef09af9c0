// The engine's diagnostic log: one line per call, to standard error unless a sink is set.
// Lines carry no behaviour; tests may capture them.
#pragma once

#include <functional>
#include <string>

namespace engine {

void Log(const std::string& line);
// Replaces the destination of log lines; pass an empty function to restore stderr.
void SetLogSink(std::function<void(const std::string&)> sink);

} // namespace engine
