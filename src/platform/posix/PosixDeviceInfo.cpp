// Reads the locale variables and /proc/meminfo.
#include "platform/posix/PosixDeviceInfo.h"

#include "engine/StandardServices.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {

std::vector<std::string> SystemLanguagesFromEnvironment(const EnvironmentLookup& env) {
    std::vector<std::string> out;
    auto add = [&](const std::string& locale) {
        std::string name = engine::LanguageNameFromCode(locale);
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end())
            out.push_back(name);
    };
    // LANGUAGE is gettext's list of fallbacks ("pt_BR:fr:en"); entries we do not know
    // are skipped so that a later one can still match the edition.
    if (const char* list = env("LANGUAGE"); list && *list) {
        std::string all = list;
        for (std::size_t start = 0; start <= all.size();) {
            std::size_t end = all.find(':', start);
            if (end == std::string::npos) end = all.size();
            add(all.substr(start, end - start));
            start = end + 1;
        }
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = env(var);
        if (v && *v) {
            add(v);
            break;
        }
    }
    return out;
}

std::vector<std::string> SystemLanguagesFromEnvironment() {
    return SystemLanguagesFromEnvironment([](const char* name) { return std::getenv(name); });
}

std::string SystemLanguageFromEnvironment() {
    std::vector<std::string> all = SystemLanguagesFromEnvironment();
    return all.empty() ? "English" : all.front();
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
    info.systemLanguages = SystemLanguagesFromEnvironment();
    info.systemLanguage = info.systemLanguages.empty() ? "English" : info.systemLanguages.front();
    if (int mb = SystemMemoryMB(); mb > 0) info.systemMemoryMB = mb;
    return info;
}

} // namespace platform
