// Preference stores: typed values, the recording memory store, and the file store with
// its durable replace-by-rename writes and its handling of damaged files.
#include "engine/Preferences.h"
#include "engine/StandardServices.h"

#include "engine/Log.h"
#include "engine/Numbers.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

// ---- typed values --------------------------------------------------------------------

int ValuePreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return defaultValue; // a key holding another type answers the default
}

float ValuePreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

std::string ValuePreferenceStore::GetString(const std::string& key,
                                            const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return defaultValue;
}

void ValuePreferenceStore::Put(const std::string& key, Value v) {
    values_[key] = std::move(v);
    Changed(key);
}

void ValuePreferenceStore::SetInt(const std::string& key, int value) {
    Put(key, value);
}
void ValuePreferenceStore::SetFloat(const std::string& key, float value) {
    Put(key, value);
}
void ValuePreferenceStore::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

bool ValuePreferenceStore::HasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void ValuePreferenceStore::DeleteKey(const std::string& key) {
    if (values_.erase(key)) Changed(key);
}

std::string ValuePreferenceStore::Describe(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (auto* i = std::get_if<int>(&it->second)) return "int:" + std::to_string(*i);
    if (auto* f = std::get_if<float>(&it->second)) return "float:" + FormatShortest(*f);
    return "string:" + std::get<std::string>(it->second);
}

// ---- MemoryPreferenceStore -----------------------------------------------------------

void MemoryPreferenceStore::Changed(const std::string& key) {
    changes.push_back(HasKey(key) ? key + "=" + Describe(key) : key + " deleted");
    dirty_ = true;
}

void MemoryPreferenceStore::Flush() {
    if (!dirty_) return;
    dirty_ = false;
    ++flushes;
}

// ---- system file operations ----------------------------------------------------------

namespace {

class SystemFileOps : public PreferenceFileOps {
public:
    bool Read(const std::string& path, std::string& contents, std::string& error) override {
        error.clear();
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            if (errno != ENOENT) error = std::strerror(errno);
            return false;
        }
        contents.clear();
        char buf[8192];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            contents.append(buf, n);
        bool bad = std::ferror(f) != 0;
        std::fclose(f);
        if (bad) {
            error = "read error";
            return false;
        }
        return true;
    }

    bool ReplaceDurably(const std::string& path, const std::string& contents,
                        std::string& error) override {
        // A name of this process's own, so two running copies never share a half file.
        std::string tmp =
            path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_);
        std::error_code ec;
        fs::path parent = fs::path(path).parent_path();
        if (!parent.empty()) fs::create_directories(parent, ec); // a first run's folder
        int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return Fail(error, "cannot create " + tmp, tmp, -1);
        const char* p = contents.data();
        size_t left = contents.size();
        while (left > 0) {
            ssize_t w = ::write(fd, p, left);
            if (w < 0) {
                if (errno == EINTR) continue;
                return Fail(error, "cannot write " + tmp, tmp, fd);
            }
            p += w;
            left -= static_cast<size_t>(w);
        }
        if (::fsync(fd) != 0) return Fail(error, "cannot sync " + tmp, tmp, fd);
        if (::close(fd) != 0) return Fail(error, "cannot close " + tmp, tmp, -1);
        if (std::rename(tmp.c_str(), path.c_str()) != 0)
            return Fail(error, "cannot rename " + tmp + " to " + path, tmp, -1);
        // The rename itself lives in the folder; sync it so it survives a power cut.
        std::string dir = path.find('/') == std::string::npos
                              ? std::string(".")
                              : path.substr(0, std::max<size_t>(1, path.rfind('/')));
        int dfd = ::open(dir.c_str(), O_RDONLY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
        return true;
    }

    bool Rename(const std::string& from, const std::string& to, std::string& error) override {
        if (std::rename(from.c_str(), to.c_str()) == 0) return true;
        error = std::strerror(errno);
        return false;
    }

    bool Exists(const std::string& path) override {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }

private:
    unsigned serial_ = 0;
    static bool Fail(std::string& error, const std::string& what, const std::string& tmp, int fd) {
        error = what + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
};

std::string UtcStamp() {
    return UtcNow("%Y%m%dT%H%M%SZ");
}

} // namespace

std::shared_ptr<PreferenceFileOps> SystemPreferenceFileOps() {
    return std::make_shared<SystemFileOps>();
}

// ---- FilePreferenceStore -------------------------------------------------------------

std::string FilePreferenceStore::Serialize(const std::map<std::string, Value>& values) {
    nlohmann::ordered_json vals = nlohmann::ordered_json::object();
    for (auto& [key, v] : values) {
        if (auto* i = std::get_if<int>(&v))
            vals[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&v))
            vals[key] = {{"float", std::isfinite(*f) ? static_cast<double>(*f) : 0.0}};
        else
            vals[key] = {{"string", std::get<std::string>(v)}};
    }
    nlohmann::ordered_json doc = {{"version", 1}, {"values", vals}};
    // Invalid UTF-8 in a stored string is replaced rather than making the file unwritable.
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

bool FilePreferenceStore::Parse(const std::string& text, std::map<std::string, Value>& values,
                                std::string& error) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        error = std::string("not valid JSON (") + e.what() + ")";
        return false;
    }
    if (!doc.is_object()) return (error = "not a JSON object", false);
    auto ver = doc.find("version");
    if (ver == doc.end() || !ver->is_number_integer() || *ver != 1)
        return (error = "missing or unsupported \"version\"", false);
    auto vals = doc.find("values");
    if (vals == doc.end() || !vals->is_object())
        return (error = "missing \"values\" object", false);
    std::map<std::string, Value> out;
    for (auto& [key, entry] : vals->items()) {
        if (!entry.is_object() || entry.size() != 1)
            return (error = "value of \"" + key + "\" is not {type: value}", false);
        const std::string& type = entry.begin().key();
        const nlohmann::json& v = entry.begin().value();
        if (type == "int" && v.is_number_integer()) {
            auto n = v.get<long long>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return (error = "int \"" + key + "\" out of range", false);
            out[key] = static_cast<int>(n);
        } else if (type == "float" && v.is_number()) {
            out[key] = static_cast<float>(v.get<double>());
        } else if (type == "string" && v.is_string()) {
            out[key] = v.get<std::string>();
        } else {
            return (error = "value of \"" + key + "\" has a wrong type", false);
        }
    }
    values = std::move(out);
    return true;
}

FilePreferenceStore::FilePreferenceStore(std::string path, std::shared_ptr<PreferenceFileOps> ops,
                                         std::function<std::string()> timestamp)
    : path_(std::move(path)), ops_(ops ? std::move(ops) : SystemPreferenceFileOps()),
      timestamp_(timestamp ? std::move(timestamp) : UtcStamp) {
    Load();
}

FilePreferenceStore::~FilePreferenceStore() {
    Flush();
}

void FilePreferenceStore::Load() {
    std::string text, error;
    if (!ops_->Read(path_, text, error)) {
        if (error.empty()) return; // no file yet: a fresh installation
    } else if (Parse(text, values_, error)) {
        return;
    }
    values_.clear();
    // Keep the damaged file for inspection and start from defaults.
    std::string aside = path_ + ".damaged-" + timestamp_();
    for (int n = 1; ops_->Exists(aside); ++n)
        aside = path_ + ".damaged-" + timestamp_() + "-" + std::to_string(n);
    std::string moveError;
    if (ops_->Rename(path_, aside, moveError)) {
        movedAside_ = aside;
        Log("preferences: " + path_ + " is damaged (" + error + "); moved it to " + aside +
            " and started with defaults");
    } else {
        Log("preferences: " + path_ + " is damaged (" + error + "); could not move it aside (" +
            moveError + "); started with defaults");
    }
}

void FilePreferenceStore::Changed(const std::string&) {
    dirty_ = true;
}

void FilePreferenceStore::Flush() {
    if (!dirty_) return;
    std::string error;
    if (ops_->ReplaceDurably(path_, Serialize(values_), error)) {
        dirty_ = false;
        failing_ = false;
        return;
    }
    // Stays dirty so the next frame tries again; one line per run of failures.
    if (!failing_) Log("preferences: cannot save " + path_ + ": " + error);
    failing_ = true;
}

} // namespace engine
