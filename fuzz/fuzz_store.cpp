// The preference file: any bytes as the stored text. What it accepts must save and read
// back to the same values (the save is written by hand, so the two must agree); what a
// newer version wrote it never accepts.
#include "engine/Preferences.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Store = engine::FilePreferenceStore;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, engine::ValuePreferenceStore::Value> values, back;
    std::vector<std::string> dropped;
    std::string error;
    // A newer version's file is one this version cannot parse.
    const long long newer = Store::NewerVersion(text);
    if (!Store::Parse(text, values, error, dropped)) {
        if (error.empty() || !values.empty()) std::abort();
        return 0;
    }
    if (newer != 0) std::abort();
    if (!dropped.empty() && error.empty()) std::abort();
    std::string saved = Store::Serialize(values);
    if (!Store::Parse(saved, back, error)) std::abort();
    if (back != values) std::abort();
    return 0;
}
