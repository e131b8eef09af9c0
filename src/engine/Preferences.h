// Preference stores: an in-memory one that records what was written (tests and the
// default headless run), and the file-backed one the game ships with.
#pragma once

#include "engine/RecordLog.h"
#include "engine/Services.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct stat;

namespace engine {

// The typed values and every Get/Set/Describe rule, shared by both stores.
class ValuePreferenceStore : public PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0) const override;
    std::string GetString(const std::string& key,
                          const std::string& defaultValue = {}) const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    std::string Describe(const std::string& key) const override;

    const std::map<std::string, Value>& Values() const { return values_; }

protected:
    // Called after every change (a set, even to the same value, or a delete of a
    // present key).
    virtual void Changed(const std::string& /*key*/) {}
    std::map<std::string, Value> values_;

private:
    void Put(const std::string& key, Value v);
};

// Keeps everything in memory and records each change (the newest ones) and each flush.
class MemoryPreferenceStore : public ValuePreferenceStore {
public:
    RecordLog<std::string> changes; // "key=<Describe(key)>" or "key deleted", in order
    int flushes = 0;                // flushes that had changes to write
    // Set where this store stands in for a file that could not be had (a desktop with
    // no folder for its records): the player is told nothing will be kept.
    bool notKept = false;
    void Flush() override;
    RecordsHealth Health() const override { return {RecordsHealth::Start::Read, notKept}; }

protected:
    void Changed(const std::string& key) override;

private:
    bool dirty_ = false;
};

// The system calls under the store's file operations, replaceable so a test can record
// them and cut the power between any two. Each returns as the POSIX call of its name
// (-1 and errno on failure); the default object makes the real calls.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int Open(const std::string& path, int flags, int mode);
    virtual long Read(int fd, void* data, size_t size);
    virtual long Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Fstat(int fd, struct stat& st);
    virtual int Close(int fd);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Unlink(const std::string& path);
    virtual int Lstat(const std::string& path, struct stat& st);
    virtual int Stat(const std::string& path, struct stat& st); // follows links
    virtual int Access(const std::string& path, int mode);
    // The link's text; empty with errno set when `path` is no symbolic link.
    virtual std::string Readlink(const std::string& path);
    // The names in a folder (no "." or ".."); empty when it cannot be read.
    virtual std::vector<std::string> List(const std::string& folder);
    virtual int Mkdirs(const std::string& folder);
    // Whether the process with this id still runs.
    virtual bool ProcessAlive(long pid);
};

// The file operations the file store needs, replaceable so tests can count writes or
// make them fail.
class PreferenceFileOps {
public:
    virtual ~PreferenceFileOps() = default;
    // false when the file does not exist; sets error for any other failure, including
    // a path that names a folder, a device or anything else that is not a regular file.
    virtual bool Read(const std::string& path, std::string& contents, std::string& error) = 0;
    // Writes a new file beside `path`, syncs it to disk and renames it over `path`.
    virtual bool ReplaceDurably(const std::string& path, const std::string& contents,
                                std::string& error) = 0;
    virtual bool Rename(const std::string& from, const std::string& to, std::string& error) = 0;
    virtual bool Exists(const std::string& path) = 0;
    // The file a save writes: `path`, or the file its symbolic links lead to.
    virtual std::string Target(const std::string& path) { return path; }
    // Removes temporary files that a killed save of this program left beside `path`;
    // returns how many went.
    virtual int RemoveStaleTemporaries(const std::string& /*path*/) { return 0; }
    // Why a save of `path` cannot work now (its folder cannot be written or made, no
    // storage is open), checked once at start; empty when nothing is known against it.
    virtual std::string WriteProblem(const std::string& /*path*/) { return {}; }
    // For storage that commits after ReplaceDurably has returned: true, once, when such
    // a write failed afterwards, with its reason.
    virtual bool LateFailure(std::string& /*error*/) { return false; }
};

// The operating system's files (POSIX calls, which the web build also provides), made
// through `calls` (the real system calls when null).
std::shared_ptr<PreferenceFileOps> SystemPreferenceFileOps(std::shared_ptr<FileCalls> calls = {});

// How a file store writes.
struct FileStoreOptions {
    std::shared_ptr<PreferenceFileOps> ops; // the system's files when null
    std::function<std::string()> timestamp; // the UTC stamp of a damaged file's new name
    std::function<double()> clock;          // seconds, for the back-off of failed saves
    // Write on a thread of the store's own, so the frame only pays for the snapshot
    // of the values; Sync waits for it.
    bool background = false;
};

// A JSON file holding {"version": 1, "values": {"key": {"int": 5} | {"float": 0.5} |
// {"string": "abc"}, ...}}. The changes of a frame reach disk in one durable write at
// Flush (and at destruction). A save that fails is retried after one second, then
// after twice as long each time up to a minute, with one log line per run of failures;
// the last saved file stays as it was. A damaged file is moved aside to
// "<file>.damaged-<UTC timestamp>", reported in one log line, and the store starts
// with every well-formed entry it held; so is a file longer than kMaxInputFileBytes. A
// path that cannot be read (a folder, a file without read permission) is left alone:
// the store starts empty and never saves; so is a file a newer version wrote.
// Health() tells which of these happened at load, and whether saves fail now (a folder
// that cannot be written is found at load, before the first save).
class FilePreferenceStore : public ValuePreferenceStore {
public:
    explicit FilePreferenceStore(std::string path,
                                 std::shared_ptr<PreferenceFileOps> ops = SystemPreferenceFileOps(),
                                 std::function<std::string()> timestamp = {});
    FilePreferenceStore(std::string path, FileStoreOptions options);
    ~FilePreferenceStore() override;
    FilePreferenceStore(const FilePreferenceStore&) = delete;
    FilePreferenceStore& operator=(const FilePreferenceStore&) = delete;

    void Flush() override;
    // Flushes, then waits until every save so far has reached disk or failed; true when
    // the values as they are now are on disk. Ignores the back-off.
    bool Sync();
    const std::string& Path() const { return path_; }
    bool Dirty() const { return dirty_; }
    // Where a damaged file was moved at load; empty when none was.
    const std::string& MovedAsideTo() const { return movedAside_; }
    // Keys of the loaded file that were dropped as malformed.
    const std::vector<std::string>& DroppedKeys() const { return dropped_; }
    // false when the path could not be read at load: the store then never saves.
    bool Writable() const { return writable_; }
    RecordsHealth Health() const override;

    // The file's text for a set of values (linear in their size), and the reverse.
    static std::string Serialize(const std::map<std::string, Value>& values);
    // false and a reason when the text is no store at all; otherwise true with every
    // well-formed entry in `values` and the keys of the others in `dropped` (error
    // then describes the first of them).
    static bool Parse(const std::string& text, std::map<std::string, Value>& values,
                      std::string& error, std::vector<std::string>& dropped);
    // The version of a store file written by a later version of the game (a JSON object
    // whose "version" is a whole number above 1); 0 for any other text.
    static long long NewerVersion(const std::string& text);
    // The same, true only when every entry was well-formed.
    static bool Parse(const std::string& text, std::map<std::string, Value>& values,
                      std::string& error);

protected:
    void Changed(const std::string& key) override;

private:
    class Writer;
    void Load();
    void CheckWritable();
    void Save(bool ignoreBackOff);
    void Collect();
    void Failed(const std::string& error);
    std::string path_;
    FileStoreOptions options_;
    std::unique_ptr<Writer> writer_;
    std::string movedAside_;
    std::vector<std::string> dropped_;
    bool dirty_ = false;
    bool writable_ = true;
    bool damaged_ = false; // the loaded file was damaged (moved aside or not)
    bool failing_ = false; // the last write failed; logged once until one succeeds
    double retryAt_ = 0;   // clock time before which a failed save is not redone
    double backOff_ = 1;   // seconds until the next try after a failure
};

} // namespace engine
