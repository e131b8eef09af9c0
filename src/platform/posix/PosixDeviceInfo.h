// Device information read from the system: languages from the locale variables,
// memory size from /proc/meminfo.
#pragma once

#include "engine/Services.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

using EnvironmentLookup = std::function<const char*(const char* name)>;

// The device's languages in order of preference, as English names: each known entry of
// LANGUAGE (a colon list), then the language of the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty. Unknown codes, "C" and "POSIX" are left out, and a
// language is listed once. The game starts in the first one its edition has.
std::vector<std::string> SystemLanguagesFromEnvironment(const EnvironmentLookup& env);
std::vector<std::string> SystemLanguagesFromEnvironment(); // from the process environment
// The first of those, or "English" when there is none.
std::string SystemLanguageFromEnvironment();

// MemTotal of a /proc/meminfo text in MB; -1 when absent.
int ParseMemTotalMB(const std::string& meminfo);
// The system memory in MB, or -1 when it cannot be read.
int SystemMemoryMB();

// A DeviceInfo with the system language and memory filled in (other fields keep the
// defaults, which the caller overrides with the product's own).
engine::DeviceInfo ReadDeviceInfo();

} // namespace platform
