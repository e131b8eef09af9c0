// Preference stores: an in-memory one that records what was written (tests and the
// default headless run), and the file-backed one the game ships with.
#pragma once

#include "engine/Services.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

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

// Keeps everything in memory and records each change and each flush.
class MemoryPreferenceStore : public ValuePreferenceStore {
public:
    std::vector<std::string> changes; // "key=<Describe(key)>" or "key deleted", in order
    int flushes = 0;                  // flushes that had changes to write
    void Flush() override;

protected:
    void Changed(const std::string& key) override;

private:
    bool dirty_ = false;
};

// The file operations the file store needs, replaceable so tests can count writes or
// make them fail.
class PreferenceFileOps {
public:
    virtual ~PreferenceFileOps() = default;
    // false when the file does not exist; sets error for any other failure.
    virtual bool Read(const std::string& path, std::string& contents, std::string& error) = 0;
    // Writes a new file beside `path`, syncs it to disk and renames it over `path`.
    virtual bool ReplaceDurably(const std::string& path, const std::string& contents,
                                std::string& error) = 0;
    virtual bool Rename(const std::string& from, const std::string& to, std::string& error) = 0;
    virtual bool Exists(const std::string& path) = 0;
};

// The operating system's files (POSIX calls, which the web build also provides).
std::shared_ptr<PreferenceFileOps> SystemPreferenceFileOps();

// A JSON file holding {"version": 1, "values": {"key": {"int": 5} | {"float": 0.5} |
// {"string": "abc"}, ...}}. The changes of a frame reach disk in one durable write at
// Flush (and at destruction). A damaged file is moved aside to
// "<file>.damaged-<UTC timestamp>", reported in one log line, and the store starts
// empty.
class FilePreferenceStore : public ValuePreferenceStore {
public:
    explicit FilePreferenceStore(std::string path,
                                 std::shared_ptr<PreferenceFileOps> ops = SystemPreferenceFileOps(),
                                 std::function<std::string()> timestamp = {});
    ~FilePreferenceStore() override;
    FilePreferenceStore(const FilePreferenceStore&) = delete;
    FilePreferenceStore& operator=(const FilePreferenceStore&) = delete;

    void Flush() override;
    const std::string& Path() const { return path_; }
    bool Dirty() const { return dirty_; }
    // Where a damaged file was moved at load; empty when none was.
    const std::string& MovedAsideTo() const { return movedAside_; }

    // The file's text for a set of values, and the reverse (false and a reason when
    // the text is not a valid store).
    static std::string Serialize(const std::map<std::string, Value>& values);
    static bool Parse(const std::string& text, std::map<std::string, Value>& values,
                      std::string& error);

protected:
    void Changed(const std::string& key) override;

private:
    void Load();
    std::string path_;
    std::shared_ptr<PreferenceFileOps> ops_;
    std::function<std::string()> timestamp_;
    std::string movedAside_;
    bool dirty_ = false;
    bool failing_ = false; // the last write failed; logged once until one succeeds
};

} // namespace engine
