// Portable implementations of the platform services: the usage-event file and
// recorder, recording audio and address openers, the shared random generator, and the
// system-language naming rule. OS-specific ones live in src/platform/.
#pragma once

#include "engine/RecordLog.h"
#include "engine/Services.h"

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct UsageEvent {
    std::string name;
    EventParameters parameters;
};

// Keeps the newest events in order (RecordLog::kDefaultLimit of them).
class RecordingUsageEventSink : public UsageEventSink {
public:
    RecordLog<UsageEvent> events;
    void Send(const std::string& name, const EventParameters& parameters) override {
        events.push_back({name, parameters});
    }
};

// Appends one JSON line per event to a local file:
//   {"event": "start", "params": {"mode": "Standard"}, "time": "2026-01-02T03:04:05Z"}
// Nothing is sent anywhere; a failed append is logged once per run of failures.
class FileUsageEventSink : public UsageEventSink {
public:
    explicit FileUsageEventSink(std::string path, std::function<std::string()> clock = {});
    void Send(const std::string& name, const EventParameters& parameters) override;
    static std::string Line(const std::string& name, const EventParameters& parameters,
                            const std::string& time);

private:
    std::string path_;
    std::function<std::string()> clock_;
    bool failing_ = false;
};

// The current UTC time as "YYYY-MM-DDTHH:MM:SSZ".
std::string IsoUtcNow();
// The current UTC time in a strftime format.
std::string UtcNow(const char* format);

// Records the newest addresses it accepts (IsOpenableUrl) and the ones it refuses.
class RecordingUrlOpener : public UrlOpener {
public:
    RecordLog<std::string> opened;
    RecordLog<std::string> refused;
    bool Open(const std::string& url) override;
};

// Players whose Play appends the clip's name to a log shared by the device (the newest
// plays are kept).
class RecordingAudioDevice : public AudioDevice {
public:
    struct PlayRecord {
        std::string clip;
        float volume;
    };
    std::shared_ptr<RecordLog<PlayRecord>> plays = std::make_shared<RecordLog<PlayRecord>>();
    std::unique_ptr<AudioPlayer> MakePlayer(std::shared_ptr<const AudioClip> clip) override;
    std::vector<std::string> ClipNames() const; // names of the kept plays, in order
};

// One std::mt19937 for the whole program, seeded from std::random_device unless a
// seed is given (tests and reproducible headless runs give one). Draws go through
// DrawInRange, so a seed asks the same quiz on the desktop and in the browser.
class SharedRandom : public Random {
public:
    explicit SharedRandom(std::optional<std::uint32_t> seed = std::nullopt);
    // minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive) override;
    std::unique_ptr<Random> Fork() const override;
    std::mt19937& Engine() { return engine_; }

private:
    std::mt19937 engine_;
};

// The English name of the language of a POSIX locale name ("de_DE.UTF-8" -> "German",
// "pt_BR" -> "Portuguese"); "English" for "C", "POSIX", empty or unknown codes.
std::string LanguageNameFromLocale(std::string_view locale);
// The same, but empty for "C", "POSIX", empty or unknown codes.
std::string LanguageNameFromCode(std::string_view locale);

} // namespace engine
