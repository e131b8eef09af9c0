// Sound through SDL audio: one output stream at 44100 Hz mono, into which every
// playing clip is mixed; WAV files read into clips.
#include "platform/sdl/SdlPlatform.h"

#include "engine/Log.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace sdlplat {

namespace {
constexpr int kRate = 44100;
constexpr size_t kMaxVoices = 16;

// ALSA prints its own lines to stderr ("ALSA lib pcm.c: ... Unknown PCM default") when
// there is no sound card; the device's one line below says all the player needs. SDL
// loads libasound at run time, so its error hook is set the same way, before SDL
// opens it; the library stays loaded so that the hook stays in place.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaErrors() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return; // no ALSA, nothing that could print
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(QuietAlsa);
}
} // namespace

// The playing voices, shared by the device, its players and the audio thread.
struct SdlAudioDevice::Mixer {
    struct Voice {
        const void* player;
        std::shared_ptr<const engine::AudioClip> clip;
        size_t position;
        float volume;
    };
    std::mutex lock; // the audio callback runs on SDL's own thread
    std::vector<Voice> voices;
    bool open = false;

    void Start(const void* player, std::shared_ptr<const engine::AudioClip> clip, float volume) {
        if (!clip || clip->samples.empty()) return;
        std::lock_guard<std::mutex> g(lock);
        if (!open) return;
        // Playing again restarts this player's clip from the beginning.
        voices.erase(std::remove_if(voices.begin(), voices.end(),
                                    [&](const Voice& v) { return v.player == player; }),
                     voices.end());
        if (voices.size() >= kMaxVoices) voices.erase(voices.begin()); // oldest goes
        voices.push_back({player, std::move(clip), 0, std::clamp(volume, 0.0f, 1.0f)});
    }

    void Mix(float* out, int frames) {
        std::fill(out, out + frames, 0.0f);
        std::lock_guard<std::mutex> g(lock);
        for (auto& v : voices) {
            const auto& s = v.clip->samples;
            size_t n = std::min(static_cast<size_t>(frames), s.size() - v.position);
            for (size_t i = 0; i < n; ++i)
                out[i] += s[v.position + i] * v.volume;
            v.position += n;
        }
        voices.erase(
            std::remove_if(voices.begin(), voices.end(),
                           [](const Voice& v) { return v.position >= v.clip->samples.size(); }),
            voices.end());
        // Soft limit: several loud clips together saturate gently instead of wrapping.
        for (int i = 0; i < frames; ++i) {
            float x = out[i];
            out[i] = x > 1 ? 1 : x < -1 ? -1 : x * (1.5f - 0.5f * x * x);
        }
    }
};

namespace {

void Callback(void* user, Uint8* stream, int len) {
    auto* m = static_cast<SdlAudioDevice::Mixer*>(user);
    m->Mix(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
}

class SdlPlayer : public engine::AudioPlayer {
public:
    explicit SdlPlayer(std::weak_ptr<SdlAudioDevice::Mixer> m) : mixer_(std::move(m)) {}
    ~SdlPlayer() override {
        if (auto m = mixer_.lock()) {
            std::lock_guard<std::mutex> g(m->lock);
            std::erase_if(m->voices, [this](const auto& v) { return v.player == this; });
        }
    }
    void Play() override {
        if (auto m = mixer_.lock()) m->Start(this, clip, volume);
    }

private:
    std::weak_ptr<SdlAudioDevice::Mixer> mixer_;
};

} // namespace

SdlAudioDevice::SdlAudioDevice(AudioOutput output) : mixer_(std::make_shared<Mixer>()) {
    if (output == AudioOutput::Manual) {
        mixer_->open = true;
        state_ = AudioState::Open;
        return;
    }
    if (output == AudioOutput::Default) OpenDefault();
}

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

void SdlAudioDevice::OpenInBackground() {
    AudioState expected = AudioState::Closed;
    if (!state_.compare_exchange_strong(expected, AudioState::Opening)) return;
    opener_ = std::thread([this] { OpenDefault(); });
}

void SdlAudioDevice::OpenDefault() {
    state_ = AudioState::Opening;
    SilenceAlsaErrors();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Log(std::string("no sound output (") + SDL_GetError() + "); playing silently");
        state_ = AudioState::Unavailable;
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512; // about 12 ms, so a tap and its sound feel together
    want.callback = Callback;
    want.userdata = mixer_.get();
    SDL_AudioSpec have{};
    std::uint32_t id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        engine::Log(std::string("no sound output (") + SDL_GetError() + "); playing silently");
        // Slow on many machines without a sound card (about 100 ms); this is why the
        // window opens the output on a thread of its own.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state_ = AudioState::Unavailable;
        return;
    }
    {
        std::lock_guard<std::mutex> g(mixer_->lock);
        deviceId_ = id;
        mixer_->open = true;
    }
    SDL_PauseAudioDevice(id, 0);
    state_ = AudioState::Open;
}

void SdlAudioDevice::Close() {
    if (opener_.joinable()) opener_.join();
    std::uint32_t id = 0;
    {
        std::lock_guard<std::mutex> g(mixer_->lock);
        mixer_->open = false;
        mixer_->voices.clear();
        id = deviceId_;
        deviceId_ = 0;
    }
    if (id) {
        SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (state_ == AudioState::Open) state_ = AudioState::Closed;
}

bool SdlAudioDevice::IsOpen() const {
    std::lock_guard<std::mutex> g(mixer_->lock);
    return mixer_->open;
}

void SdlAudioDevice::Mix(float* out, int frames) {
    mixer_->Mix(out, frames);
}

std::unique_ptr<engine::AudioPlayer>
SdlAudioDevice::MakePlayer(std::shared_ptr<const engine::AudioClip> c) {
    auto p = std::make_unique<SdlPlayer>(mixer_);
    p->clip = std::move(c);
    return p;
}

std::shared_ptr<engine::AudioClip> LoadWavClip(const std::string& path, const std::string& name,
                                               std::string* error) {
    SDL_AudioSpec wavFormat{};
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(path.c_str(), &wavFormat, &buf, &len)) {
        if (error) *error = "cannot read sound " + path + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS,
                          1, kRate) < 0) {
        if (error) *error = "cannot convert sound " + path + ": " + SDL_GetError();
        SDL_FreeWAV(buf);
        return nullptr;
    }
    std::vector<Uint8> work(static_cast<size_t>(len) *
                            static_cast<size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        if (error) *error = "cannot convert sound " + path + ": " + SDL_GetError();
        return nullptr;
    }
    int outLen = cvt.needed ? cvt.len_cvt : static_cast<int>(len);
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->samples.resize(static_cast<size_t>(outLen) / sizeof(float));
    std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(float));
    return clip;
}

} // namespace sdlplat
