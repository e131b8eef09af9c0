// Preference stores: typed values, the recording memory store, and the file store with
// its durable replace-by-rename writes and its handling of damaged files.
#include "engine/Preferences.h"
#include "engine/StandardServices.h"

#include "engine/InputLimits.h"
#include "engine/Log.h"
#include "engine/Numbers.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace engine {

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

// ---- system calls --------------------------------------------------------------------

int FileCalls::Open(const std::string& path, int flags, int mode) {
    return ::open(path.c_str(), flags | O_CLOEXEC, mode);
}
long FileCalls::Read(int fd, void* data, size_t size) {
    return ::read(fd, data, size);
}
long FileCalls::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int FileCalls::Fsync(int fd) {
    return ::fsync(fd);
}
int FileCalls::Fstat(int fd, struct stat& st) {
    return ::fstat(fd, &st);
}
int FileCalls::Close(int fd) {
    return ::close(fd);
}
int FileCalls::Rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}
int FileCalls::Unlink(const std::string& path) {
    return ::unlink(path.c_str());
}
int FileCalls::Lstat(const std::string& path, struct stat& st) {
    return ::lstat(path.c_str(), &st);
}
int FileCalls::Stat(const std::string& path, struct stat& st) {
    return ::stat(path.c_str(), &st);
}
int FileCalls::Access(const std::string& path, int mode) {
    return ::access(path.c_str(), mode);
}
std::string FileCalls::Readlink(const std::string& path) {
    char buf[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}
std::vector<std::string> FileCalls::List(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
    return names;
}
int FileCalls::Mkdirs(const std::string& folder) {
    std::string sofar;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        sofar = folder.substr(0, pos);
        if (sofar.empty()) continue;
        if (::mkdir(sofar.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    }
    return 0;
}
bool FileCalls::ProcessAlive(long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// ---- system file operations ----------------------------------------------------------

namespace {

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Errno(int e) {
    return std::strerror(e);
}

// Temporary files are "<name>.tmp-<pid>-<serial>", so a start can tell whose they are.
const char* const kTempMark = ".tmp-";

class SystemFileOps : public PreferenceFileOps {
public:
    explicit SystemFileOps(std::shared_ptr<FileCalls> calls)
        : calls_(calls ? std::move(calls) : std::make_shared<FileCalls>()) {}

    bool Read(const std::string& path, std::string& contents, std::string& error) override {
        error.clear();
        // Non-blocking, so a named pipe in the file's place cannot hold up the start.
        int fd = calls_->Open(path, O_RDONLY | O_NONBLOCK, 0);
        if (fd < 0) {
            // A file where a folder of the path should be: there is no store file to
            // protect; the write check says why saves cannot work.
            if (errno != ENOENT && errno != ENOTDIR) error = Errno(errno);
            return false;
        }
        struct stat st {};
        if (calls_->Fstat(fd, st) != 0 || !S_ISREG(st.st_mode)) {
            error = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
            calls_->Close(fd);
            return false;
        }
        contents.clear();
        char buf[65536];
        for (;;) {
            long n = calls_->Read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = "read error: " + Errno(errno);
                calls_->Close(fd);
                return false;
            }
            if (n == 0) break;
            contents.append(buf, static_cast<size_t>(n));
            // No store is this long: the rest is not read, and the file counts as damaged.
            if (contents.size() > kMaxInputFileBytes) break;
        }
        calls_->Close(fd);
        return true;
    }

    std::string Target(const std::string& path) override {
        // Saves go to the file the links lead to, so the link itself stays a link.
        std::string at = path;
        for (int hop = 0; hop < 32; ++hop) {
            struct stat st {};
            if (calls_->Lstat(at, st) != 0 || !S_ISLNK(st.st_mode)) return at;
            std::string link = calls_->Readlink(at);
            if (link.empty()) return at;
            at = link[0] == '/' ? link : FolderOf(at) + "/" + link;
        }
        return at; // a loop of links: the rename will report it
    }

    bool ReplaceDurably(const std::string& path, const std::string& contents,
                        std::string& error) override {
        const std::string target = Target(path);
        const std::string folder = FolderOf(target);
        // A name of this process's own, so two running copies never share a half file.
        std::string tmp =
            target + kTempMark + std::to_string(::getpid()) + "-" + std::to_string(++serial_);
        calls_->Mkdirs(folder); // a first run's folder
        int fd = calls_->Open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_EXCL, 0644);
        if (fd < 0) return Fail(error, "cannot create " + tmp, tmp, -1, false);
        const char* p = contents.data();
        size_t left = contents.size();
        while (left > 0) {
            long w = calls_->Write(fd, p, left);
            if (w < 0) {
                if (errno == EINTR) continue;
                return Fail(error, "cannot write " + tmp, tmp, fd, true);
            }
            p += w;
            left -= static_cast<size_t>(w);
        }
        if (calls_->Fsync(fd) != 0) return Fail(error, "cannot sync " + tmp, tmp, fd, true);
        if (calls_->Close(fd) != 0) return Fail(error, "cannot close " + tmp, tmp, -1, true);
        if (calls_->Rename(tmp, target) != 0)
            return Fail(error, "cannot rename " + tmp + " to " + target, tmp, -1, true);
        // The rename lives in the folder; it is durable once the folder is synced. A file
        // system that cannot sync folders (EINVAL) makes renames durable on its own.
        int dfd = calls_->Open(folder, O_RDONLY | O_DIRECTORY, 0);
        if (dfd < 0) return (error = "cannot open " + folder + ": " + Errno(errno), false);
        int synced = calls_->Fsync(dfd);
        int e = errno;
        calls_->Close(dfd);
        if (synced != 0 && e != EINVAL)
            return (error = "cannot sync " + folder + ": " + Errno(e), false);
        return true;
    }

    bool Rename(const std::string& from, const std::string& to, std::string& error) override {
        if (calls_->Rename(from, to) == 0) return true;
        error = Errno(errno);
        return false;
    }

    bool Exists(const std::string& path) override {
        struct stat st {};
        return calls_->Lstat(path, st) == 0;
    }

    std::string WriteProblem(const std::string& path) override {
        // The nearest folder that exists decides: a save makes the missing ones below it.
        std::string folder = FolderOf(Target(path));
        for (;;) {
            struct stat st {};
            if (calls_->Stat(folder, st) == 0) {
                if (!S_ISDIR(st.st_mode)) return folder + " is not a folder";
                if (calls_->Access(folder, W_OK | X_OK) != 0)
                    return "the folder " + folder + " cannot be written: " + Errno(errno);
                return {};
            }
            if (errno != ENOENT && errno != ENOTDIR)
                return "cannot reach the folder " + folder + ": " + Errno(errno);
            const std::string up = FolderOf(folder);
            if (up == folder) return {};
            folder = up;
        }
    }

    int RemoveStaleTemporaries(const std::string& path) override {
        const std::string target = Target(path);
        const std::string folder = FolderOf(target);
        const std::string prefix = NameOf(target) + kTempMark;
        int removed = 0;
        for (const std::string& name : calls_->List(folder)) {
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            // "<pid>-<serial>": a file of a copy that still runs is that copy's business.
            const char* first = name.data() + prefix.size();
            const char* last = name.data() + name.size();
            long pid = 0;
            auto [ptr, ec] = std::from_chars(first, last, pid);
            if (ec != std::errc{} || ptr == last || *ptr != '-' || pid <= 0) continue;
            if (pid != static_cast<long>(::getpid()) && calls_->ProcessAlive(pid)) continue;
            if (pid == static_cast<long>(::getpid()) && serial_ > 0) continue; // ours, live
            if (calls_->Unlink(folder + "/" + name) == 0) ++removed;
        }
        return removed;
    }

private:
    std::shared_ptr<FileCalls> calls_;
    // Shared by every store of the process: no two saves of one process share a name.
    static inline std::atomic<unsigned> serial_{0};
    bool Fail(std::string& error, const std::string& what, const std::string& tmp, int fd,
              bool created) {
        error = what + ": " + Errno(errno);
        if (fd >= 0) calls_->Close(fd);
        if (created) calls_->Unlink(tmp);
        return false;
    }
};

std::string UtcStamp() {
    return UtcNow("%Y%m%dT%H%M%SZ");
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A key or reason on one log line: control bytes, and bytes that are no UTF-8, become
// \xHH.
std::string Printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return EscapeNonUtf8(out);
}

} // namespace

std::shared_ptr<PreferenceFileOps> SystemPreferenceFileOps(std::shared_ptr<FileCalls> calls) {
    return std::make_shared<SystemFileOps>(std::move(calls));
}

// ---- the background writer -----------------------------------------------------------

// One thread that writes the newest text handed to it; a text handed over while a
// write runs replaces any older one still waiting, so a slow disk never queues up.
class FilePreferenceStore::Writer {
public:
    explicit Writer(std::shared_ptr<PreferenceFileOps> ops) : ops_(std::move(ops)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Submit(std::string path, std::string text) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_ = std::move(text);
            path_ = std::move(path);
            hasPending_ = true;
            ++submitted_;
        }
        wake_.notify_all();
    }
    // The outcome of the newest finished write not yet collected: false when none.
    bool Finished(bool& ok, std::string& error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!hasOutcome_) return false;
        hasOutcome_ = false;
        ok = lastOk_;
        error = lastError_;
        return true;
    }
    // Waits until every submitted text is written or failed; true when the last one
    // was written.
    bool Drain() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return finished_ == submitted_; });
        return lastOk_;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || hasPending_; });
            if (!hasPending_) return; // stopping with nothing left to write
            std::string text = std::move(pending_);
            std::string path = path_;
            hasPending_ = false;
            unsigned long long generation = submitted_;
            lock.unlock();
            std::string error;
            bool ok = ops_->ReplaceDurably(path, text, error);
            lock.lock();
            lastOk_ = ok;
            lastError_ = error;
            hasOutcome_ = true;
            finished_ = hasPending_ ? generation : submitted_;
            done_.notify_all();
        }
    }

    std::shared_ptr<PreferenceFileOps> ops_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::string pending_, path_, lastError_;
    bool hasPending_ = false, stop_ = false, hasOutcome_ = false, lastOk_ = true;
    unsigned long long submitted_ = 0, finished_ = 0;
    std::thread thread_;
};

// ---- FilePreferenceStore -------------------------------------------------------------

namespace {

void AppendJsonString(std::string& out, const std::string& s) {
    // Plain printable ASCII, by far the most common key and value, goes straight in.
    bool plain = true;
    for (unsigned char c : s)
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    if (plain) {
        out += '"';
        out += s;
        out += '"';
        return;
    }
    // Invalid UTF-8 in a stored string is replaced rather than making the file unwritable.
    out += nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

std::string FilePreferenceStore::Serialize(const std::map<std::string, Value>& values) {
    // Written by hand, in the layout of a one-space indented dump, so the cost stays
    // linear in the number of keys.
    std::string out = "{\n \"version\": 1,\n \"values\": {";
    bool first = true;
    for (auto& [key, v] : values) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        AppendJsonString(out, key);
        out += ": {\n   ";
        if (auto* i = std::get_if<int>(&v)) {
            out += "\"int\": ";
            out += std::to_string(*i);
        } else if (auto* f = std::get_if<float>(&v)) {
            out += "\"float\": ";
            out += nlohmann::json(std::isfinite(*f) ? static_cast<double>(*f) : 0.0).dump();
        } else {
            out += "\"string\": ";
            AppendJsonString(out, std::get<std::string>(v));
        }
        out += "\n  }";
    }
    out += first ? "}\n}\n" : "\n }\n}\n";
    return out;
}

long long FilePreferenceStore::NewerVersion(const std::string& text) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) return 0;
    auto ver = doc.find("version");
    if (ver == doc.end() || !ver->is_number_integer()) return 0;
    if (ver->is_number_unsigned())
        return ver->get<unsigned long long>() > 1
                   ? static_cast<long long>(
                         std::min<unsigned long long>(ver->get<unsigned long long>(), LLONG_MAX))
                   : 0;
    return ver->get<long long>() > 1 ? ver->get<long long>() : 0;
}

bool FilePreferenceStore::Parse(const std::string& text, std::map<std::string, Value>& values,
                                std::string& error, std::vector<std::string>& dropped) {
    values.clear();
    dropped.clear();
    error.clear();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Every failure of the reader (bad syntax, a number too large for a double, ...)
        // means a damaged file.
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
    auto drop = [&](const std::string& key, std::string why) {
        if (error.empty()) error = std::move(why);
        dropped.push_back(key);
    };
    for (auto& [key, entry] : vals->items()) {
        if (!entry.is_object() || entry.size() != 1) {
            drop(key, "value of \"" + key + "\" is not {type: value}");
            continue;
        }
        const std::string& type = entry.begin().key();
        const nlohmann::json& v = entry.begin().value();
        if (type == "int" && v.is_number_integer()) {
            bool fits = v.is_number_unsigned()
                            ? v.get<unsigned long long>() <=
                                  static_cast<unsigned long long>(std::numeric_limits<int>::max())
                            : v.get<long long>() >= std::numeric_limits<int>::min() &&
                                  v.get<long long>() <= std::numeric_limits<int>::max();
            if (!fits) {
                drop(key, "int \"" + key + "\" out of range");
                continue;
            }
            values[key] = static_cast<int>(v.get<long long>());
        } else if (type == "float" && v.is_number()) {
            double d = v.get<double>();
            if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
                drop(key, "float \"" + key + "\" out of range");
                continue;
            }
            values[key] = static_cast<float>(d);
        } else if (type == "string" && v.is_string()) {
            values[key] = v.get<std::string>();
        } else {
            drop(key, "value of \"" + key + "\" has a wrong type");
        }
    }
    return true;
}

bool FilePreferenceStore::Parse(const std::string& text, std::map<std::string, Value>& values,
                                std::string& error) {
    std::vector<std::string> dropped;
    std::map<std::string, Value> out;
    if (!Parse(text, out, error, dropped) || !dropped.empty()) return false;
    values = std::move(out);
    return true;
}

FilePreferenceStore::FilePreferenceStore(std::string path, std::shared_ptr<PreferenceFileOps> ops,
                                         std::function<std::string()> timestamp)
    : FilePreferenceStore(std::move(path), FileStoreOptions{std::move(ops), std::move(timestamp)}) {
}

FilePreferenceStore::FilePreferenceStore(std::string path, FileStoreOptions options)
    : path_(std::move(path)), options_(std::move(options)) {
    if (!options_.ops) options_.ops = SystemPreferenceFileOps();
    if (!options_.timestamp) options_.timestamp = UtcStamp;
    if (!options_.clock) options_.clock = SteadySeconds;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    options_.background = false; // a browser build without threads saves on the frame
#endif
    Load();
    if (options_.background) writer_ = std::make_unique<Writer>(options_.ops);
}

FilePreferenceStore::~FilePreferenceStore() {
    Sync();
    writer_.reset();
}

void FilePreferenceStore::Load() {
    int stale = options_.ops->RemoveStaleTemporaries(path_);
    if (stale > 0)
        Log("preferences: removed " + std::to_string(stale) + " unfinished save" +
            (stale == 1 ? "" : "s") + " beside " + path_);
    std::string text, error;
    if (!options_.ops->Read(path_, text, error)) {
        if (error.empty()) { // no file yet: a fresh installation
            CheckWritable();
            return;
        }
        // Something that cannot be read is not known to be damaged: leave it alone and
        // never write over it.
        writable_ = false;
        Log("preferences: cannot read " + path_ + " (" + error +
            "); started with defaults and will not save");
        return;
    }
    if (text.size() > kMaxInputFileBytes) {
        error = "more than " + std::to_string(kMaxInputFileBytes) + " bytes long";
        values_.clear();
        dropped_.clear();
    } else if (Parse(text, values_, error, dropped_) && dropped_.empty()) {
        CheckWritable();
        return;
    } else if (const long long version = NewerVersion(text); version > 0) {
        // A later version of the game wrote it: its records are whole, only not readable
        // here. Setting it aside would lose them for that version; left as it is.
        writable_ = false;
        values_.clear();
        dropped_.clear();
        Log("preferences: " + path_ + " was written by a newer version of the game (version " +
            std::to_string(version) +
            "); left it untouched, started with defaults and will not save");
        return;
    }
    damaged_ = true;
    // Keep the damaged file for inspection (the file itself, not a link to it); start
    // from what could be read of it.
    const std::string damaged = options_.ops->Target(path_);
    std::string aside = damaged + ".damaged-" + options_.timestamp();
    for (int n = 1; options_.ops->Exists(aside); ++n)
        aside = damaged + ".damaged-" + options_.timestamp() + "-" + std::to_string(n);
    std::string kept;
    if (dropped_.empty()) {
        kept = "started with defaults";
    } else {
        std::string keys;
        for (size_t k = 0; k < dropped_.size() && k < 10; ++k)
            keys += (k ? ", " : "") + Printable(dropped_[k]);
        if (dropped_.size() > 10) keys += " and " + std::to_string(dropped_.size() - 10) + " more";
        kept = "dropped " + std::to_string(dropped_.size()) + " malformed entr" +
               (dropped_.size() == 1 ? "y" : "ies") + " (" + keys + ") and kept " +
               std::to_string(values_.size()) + " value" + (values_.size() == 1 ? "" : "s");
        dirty_ = !values_.empty(); // the kept values get a sound file of their own
    }
    std::string moveError;
    if (options_.ops->Rename(damaged, aside, moveError)) {
        movedAside_ = aside;
        Log("preferences: " + path_ + " is damaged (" + Printable(error) + "); moved it to " +
            aside + " and " + kept);
    } else {
        // Kept where it is for inspection: a save would replace it.
        writable_ = false;
        dirty_ = false;
        Log("preferences: " + path_ + " is damaged (" + Printable(error) +
            "); could not move it aside (" + moveError + ") and " + kept +
            "; will not save over it");
        return;
    }
    CheckWritable();
}

void FilePreferenceStore::CheckWritable() {
    const std::string why = options_.ops->WriteProblem(path_);
    if (why.empty()) return;
    // Counted as a run of failed saves: the first save still goes ahead (the folder may
    // have been mended), and its failure adds no second line.
    failing_ = true;
    Log("preferences: cannot save " + path_ + ": " + Printable(why) +
        "; records are kept until the program ends and every save tries again");
}

RecordsHealth FilePreferenceStore::Health() const {
    RecordsHealth h;
    if (!writable_)
        h.start = RecordsHealth::Start::NotRead;
    else if (damaged_)
        h.start = RecordsHealth::Start::SetAside;
    h.savesFailing = failing_;
    return h;
}

void FilePreferenceStore::Changed(const std::string&) {
    dirty_ = true;
}

void FilePreferenceStore::Failed(const std::string& error) {
    // Stays dirty so a later frame tries again, after a pause that grows.
    dirty_ = true;
    retryAt_ = options_.clock() + backOff_;
    if (!failing_)
        Log("preferences: cannot save " + path_ + ": " + Printable(error) +
            "; the last saved file is kept and the save is retried");
    failing_ = true;
    backOff_ = std::min(backOff_ * 2, 60.0);
}

void FilePreferenceStore::Collect() {
    bool ok = false;
    std::string error;
    if (options_.ops->LateFailure(error)) {
        Failed(error);
        return;
    }
    if (!writer_ || !writer_->Finished(ok, error)) return;
    if (ok) {
        failing_ = false;
        backOff_ = 1;
    } else {
        Failed(error);
    }
}

void FilePreferenceStore::Save(bool ignoreBackOff) {
    Collect();
    if (!dirty_ || !writable_) return;
    if (failing_ && !ignoreBackOff && options_.clock() < retryAt_) return;
    std::string text = Serialize(values_);
    dirty_ = false;
    if (writer_) {
        writer_->Submit(path_, std::move(text));
        return;
    }
    std::string error;
    if (options_.ops->ReplaceDurably(path_, text, error)) {
        failing_ = false;
        backOff_ = 1;
    } else {
        Failed(error);
    }
}

void FilePreferenceStore::Flush() {
    Save(false);
}

bool FilePreferenceStore::Sync() {
    Save(true);
    if (writer_) {
        writer_->Drain();
        Collect();
    }
    return !dirty_ && writable_;
}

} // namespace engine
