// Opens outside addresses in the desktop's browser through xdg-open.
#pragma once

#include "engine/Services.h"

#include <string>

namespace platform {

// Only addresses that pass engine::IsOpenableUrl are handed on, as the single argument
// of the program (never through a shell). The program runs detached; Open answers
// whether it could be started.
class XdgUrlOpener : public engine::UrlOpener {
public:
    explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    bool Open(const std::string& url) override;

private:
    std::string program_;
};

} // namespace platform
