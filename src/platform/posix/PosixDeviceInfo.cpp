// Reads the locale variables and /proc/meminfo.
#include "platform/posix/PosixDeviceInfo.h"

#include "engine/StandardServices.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

std::string SystemLanguageFromEnvironment() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return engine::LanguageNameFromLocale(v);
    }
    return "English";
}

int ParseMemTotalMB(const std::string& meminfo) {
    std::istringstream in(meminfo);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        long long kb = -1;
        std::string unit;
        if (!(fields >> kb) || kb < 0) return -1;
        fields >> unit;
        long long mb = unit == "kB" || unit.empty() ? kb / 1024 : kb / (1024 * 1024);
        return mb > 0x7fffffff ? 0x7fffffff : static_cast<int>(mb);
    }
    return -1;
}

int SystemMemoryMB() {
    std::ifstream in("/proc/meminfo");
    if (!in) return -1;
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseMemTotalMB(ss.str());
}

engine::DeviceInfo ReadDeviceInfo() {
    engine::DeviceInfo info;
    info.systemLanguage = SystemLanguageFromEnvironment();
    if (int mb = SystemMemoryMB(); mb > 0) info.systemMemoryMB = mb;
    return info;
}

} // namespace platform
