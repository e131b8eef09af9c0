// The platform services the game talks to, each behind a small interface with a real
// and a recording implementation: preferences, audio, usage events, outside addresses,
// device information and the shared random generator.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// How the player's records fare in a store, for the notice that tells them.
struct RecordsHealth {
    enum class Start {
        Read,     // read whole, or nothing was kept yet
        SetAside, // damaged: set aside for inspection, the game goes on with what was readable
        NotRead,  // could not be read: left untouched, and nothing is saved this run
    } start = Start::Read;
    // The newest save failed, or saving is known not to work here; every later save
    // tries again. What was recorded stays in memory meanwhile.
    bool savesFailing = false;
};

// Persistent key-value store of ints, floats and strings (one value per key).
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0) const = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& defaultValue = {}) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    // Writes pending changes (the frame loop calls it at the end of every frame).
    virtual void Flush() {}
    // "int:5", "float:0.5", "string:abc", or empty when absent; used by the driver.
    virtual std::string Describe(const std::string& key) const = 0;
    // Whether the records were read and are being kept (a store in memory: always).
    virtual RecordsHealth Health() const { return {}; }
};

struct AudioClip {
    std::string name;
    std::vector<float> samples; // mono, 44100 Hz
};

// One clip with a volume; Play starts it from the beginning.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    virtual void Play() = 0;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::unique_ptr<AudioPlayer> MakePlayer(std::shared_ptr<const AudioClip> clip) = 0;
};

using EventParameters = std::vector<std::pair<std::string, std::string>>;

class UsageEventSink {
public:
    virtual ~UsageEventSink() = default;
    virtual void Send(const std::string& name, const EventParameters& parameters) = 0;
};

// Opens http and https addresses only; returns false for anything else.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

struct DeviceInfo {
    // The product's identity comes from the program's data (assets/product.json).
    std::string productName;
    std::string applicationIdentifier;
    std::string systemLanguage = "English"; // English name of the system language
    // The system's languages in order of preference when it names several (the first
    // is systemLanguage); empty: systemLanguage alone.
    std::vector<std::string> systemLanguages;
    int systemMemoryMB = 4096;
    int screenWidth = 1080, screenHeight = 1920; // pixels
};

// Uniform integer in [minInclusive, maxExclusive) from one shared generator.
class Random {
public:
    virtual ~Random() = default;
    virtual int Range(int minInclusive, int maxExclusive) = 0;
    // A generator in this one's present state whose draws leave this one alone: what
    // the next draws will be, looked at ahead. Null when it cannot be copied.
    virtual std::unique_ptr<Random> Fork() const { return nullptr; }
};

// True for an address the opener may pass on: http:// or https:// with a host and no
// control characters or spaces.
bool IsOpenableUrl(const std::string& url);

} // namespace engine

namespace engine {

class SequenceRunner;
class Node;
class Input;
class FrameLoop;

// Everything the game reaches of the platform, handed to the controller at start-up.
struct Platform {
    PreferenceStore* prefs = nullptr;
    AudioDevice* audio = nullptr;
    UsageEventSink* events = nullptr;
    UrlOpener* urls = nullptr;
    Random* random = nullptr;
    SequenceRunner* sequences = nullptr;
    Input* input = nullptr;      // touches and the current selection
    FrameLoop* frames = nullptr; // per-frame and after-frame handlers
    DeviceInfo device;
    Node* root = nullptr; // the canvas that holds the screen design
};

} // namespace engine
