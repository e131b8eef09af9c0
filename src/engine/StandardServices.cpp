// Usage-event lines, recorders, the shared generator and language names of locales.
#include "engine/StandardServices.h"

#include "engine/Log.h"
#include "engine/Numbers.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace engine {

// ---- usage events --------------------------------------------------------------------

std::string UtcNow(const char* format) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
#if defined(_WIN32)
    // The two platforms' functions take the same arguments in opposite order.
    gmtime_s(&tm, &t);
#else
    gmtime_r(&t, &tm);
#endif
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

std::string IsoUtcNow() {
    return UtcNow("%Y-%m-%dT%H:%M:%SZ");
}

// An empty std::function tests false, so without a clock the events are stamped by IsoUtcNow; a
// given clock can fix the time.
FileUsageEventSink::FileUsageEventSink(std::string path, std::function<std::string()> clock)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : IsoUtcNow) {}

std::string FileUsageEventSink::Line(const std::string& name, const EventParameters& parameters,
                                     const std::string& time) {
    // Starts as an object so that an event without parameters writes {} and not null. The ordered
    // type keeps keys as inserted; a repeated key keeps its first place and takes the last value.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (auto& [k, v] : parameters)
        params[k] = v;
    nlohmann::ordered_json line = {{"event", name}, {"params", params}, {"time", time}};
    // Indent -1 keeps the record on one line, and dump escapes newlines inside values. With
    // replace, bytes that are not valid UTF-8 become U+FFFD, where the default handler would
    // throw.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void FileUsageEventSink::Send(const std::string& name, const EventParameters& parameters) {
    std::string line = Line(name, parameters, clock_()) + "\n";
    // Binary mode keeps the line end a single \n on Windows too.
    std::FILE* f = std::fopen(path_.c_str(), "ab");
    bool ok = f && std::fwrite(line.data(), 1, line.size(), f) == line.size();
    // fclose writes out what is still buffered, so a full disk may show only here, after fwrite
    // has reported every byte taken.
    if (f && std::fclose(f) != 0) ok = false;
    if (ok) {
        failing_ = false;
        return;
    }
    // failing_ still holds the previous outcome here: three failures in a row log once, and a
    // success in between clears it so that the next failure logs again.
    if (!failing_) Log("usage events: cannot append to " + path_ + ": " + std::strerror(errno));
    failing_ = true;
}

// ---- recorders -----------------------------------------------------------------------

bool RecordingUrlOpener::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        refused.push_back(url);
        return false;
    }
    opened.push_back(url);
    return true;
}

namespace {
class RecordingPlayer : public AudioPlayer {
public:
    // Shares ownership of the log, so a player that outlives its device can still record.
    explicit RecordingPlayer(std::shared_ptr<RecordLog<RecordingAudioDevice::PlayRecord>> plays)
        : plays_(std::move(plays)) {}
    // Clip and volume are read at the moment of the play, so changes made after MakePlayer count;
    // a player without a clip records an empty name.
    void Play() override { plays_->push_back({clip ? clip->name : std::string{}, volume}); }

private:
    std::shared_ptr<RecordLog<RecordingAudioDevice::PlayRecord>> plays_;
};
} // namespace

std::unique_ptr<AudioPlayer> RecordingAudioDevice::MakePlayer(std::shared_ptr<const AudioClip> c) {
    auto p = std::make_unique<RecordingPlayer>(plays);
    p->clip = std::move(c);
    return p;
}

std::vector<std::string> RecordingAudioDevice::ClipNames() const {
    std::vector<std::string> out;
    for (auto& p : *plays)
        out.push_back(p.clip);
    return out;
}

// ---- random --------------------------------------------------------------------------

SharedRandom::SharedRandom(std::optional<std::uint32_t> seed)
    : engine_(seed ? *seed : std::random_device{}()) {}

int SharedRandom::Range(int minInclusive, int maxExclusive) {
    return DrawInRange(engine_, minInclusive, maxExclusive);
}

std::unique_ptr<Random> SharedRandom::Fork() const {
    // The seed 0 only spares a read of std::random_device; the next line overwrites the whole
    // state, so both generators give the same next draws, each advancing on its own.
    auto copy = std::make_unique<SharedRandom>(0u);
    copy->engine_ = engine_;
    return copy;
}

// ---- languages -----------------------------------------------------------------------

std::string LanguageNameFromCode(std::string_view locale) {
    // ISO 639-1 codes of widely used languages and their English names.
    static const std::pair<const char*, const char*> kNames[] = {
        {"af", "Afrikaans"},  {"ar", "Arabic"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"bn", "Bengali"},    {"bs", "Bosnian"},   {"ca", "Catalan"},    {"cs", "Czech"},
        {"cy", "Welsh"},      {"da", "Danish"},    {"de", "German"},     {"el", "Greek"},
        {"en", "English"},    {"eo", "Esperanto"}, {"es", "Spanish"},    {"et", "Estonian"},
        {"eu", "Basque"},     {"fa", "Persian"},   {"fi", "Finnish"},    {"fo", "Faroese"},
        {"fr", "French"},     {"ga", "Irish"},     {"gl", "Galician"},   {"he", "Hebrew"},
        {"hi", "Hindi"},      {"hr", "Croatian"},  {"hu", "Hungarian"},  {"hy", "Armenian"},
        {"id", "Indonesian"}, {"is", "Icelandic"}, {"it", "Italian"},    {"ja", "Japanese"},
        {"ka", "Georgian"},   {"kk", "Kazakh"},    {"ko", "Korean"},     {"lb", "Luxembourgish"},
        {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"mk", "Macedonian"}, {"ms", "Malay"},
        {"mt", "Maltese"},    {"nb", "Norwegian"}, {"nl", "Dutch"},      {"nn", "Norwegian"},
        {"no", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},
        {"ru", "Russian"},    {"sk", "Slovak"},    {"sl", "Slovenian"},  {"sq", "Albanian"},
        {"sr", "Serbian"},    {"sv", "Swedish"},   {"sw", "Swahili"},    {"ta", "Tamil"},
        {"th", "Thai"},       {"tr", "Turkish"},   {"uk", "Ukrainian"},  {"ur", "Urdu"},
        {"vi", "Vietnamese"}, {"zh", "Chinese"},
    };
    std::string code;
    for (char ch : locale) {
        // Cuts at the first separator: "pt_BR" and "pt-BR" both leave "pt", and "C.UTF-8" leaves
        // "c", which is not in the table.
        if (ch == '_' || ch == '-' || ch == '.' || ch == '@') break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    // The whole code must match, so "fil" does not pass for "fi".
    for (auto& [c, name] : kNames)
        if (code == c) return name;
    return {};
}

std::string LanguageNameFromLocale(std::string_view locale) {
    std::string name = LanguageNameFromCode(locale);
    return name.empty() ? "English" : name;
}

} // namespace engine
