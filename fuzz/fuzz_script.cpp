// The driver's script reader: any bytes as a script, line by line as the driver reads
// it. Every line gives a command or a reason, never both; a command's arguments keep to
// the limits the driver relies on.
#include "app/driver/ScriptParser.h"
#include "app/driver/TextFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view script(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= script.size()) {
        size_t end = script.find('\n', start);
        std::string_view line =
            script.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        driver::ParsedLine p = driver::ParseLine(line);
        if (p.hasCommand && !p.error.empty()) std::abort();
        if (!p.error.empty() && driver::OneLine(p.error).find('\n') != std::string::npos) std::abort();
        if (p.hasCommand) {
            const driver::Command& c = p.command;
            // Frame counts keep to the cap; a page number only has to be a page number.
            if (c.count < 0) std::abort();
            if (c.kind != driver::CommandKind::Page && c.count > driver::kMaxFramesPerCommand)
                std::abort();
            for (double v : c.numbers)
                if (!std::isfinite(v)) std::abort();
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return 0;
}
