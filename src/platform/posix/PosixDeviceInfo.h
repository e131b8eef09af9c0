// Device information read from the system: language from the locale variables,
// memory size from /proc/meminfo.
#pragma once

#include "engine/Services.h"

#include <string>

namespace platform {

// The English name of the language of LC_ALL, else LC_MESSAGES, else LANG (the first
// one set and not empty); "English" when none is set or the language is unknown.
std::string SystemLanguageFromEnvironment();

// MemTotal of a /proc/meminfo text in MB; -1 when absent.
int ParseMemTotalMB(const std::string& meminfo);
// The system memory in MB, or -1 when it cannot be read.
int SystemMemoryMB();

// A DeviceInfo with the system language and memory filled in (other fields keep the
// defaults, which the caller overrides with the product's own).
engine::DeviceInfo ReadDeviceInfo();

} // namespace platform
