// Power-loss trials: the store's system calls go to an in-memory file system that
// records what is durable. At a random call the power goes: that call and every later
// one fail, then the disk keeps only what was synced, plus any subset of the unsynced
// folder changes (renames, creations, removals, in order) and any prefix of unsynced
// file data. The store must then open with exactly the state of one commit, none older
// than the last that Sync reported durable.
// GEOQUIZ_POWER_TRIALS=N sets the number of trials (500 by default).
#include "TrialRecords.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <random>
#include <sys/stat.h>

namespace {

const std::string kFolder = "/sim";
const std::string kFile = "/sim/prefs.json";

class SimulatedDisk : public engine::FileCalls {
public:
    struct Inode {
        std::string data, durable;
    };
    std::vector<Inode> inodes;
    std::map<std::string, int> names, durableNames;
    std::vector<std::pair<std::string, int>> pendingFolder; // name -> inode, -1 removed
    long calls = 0, cutAt = -1;
    bool dead = false;
    bool syncsFiles = true; // false: a faulty disk that ignores fsync on files

    int Open(const std::string& path, int flags, int) override {
        if (!Step()) return -1;
        if (path == kFolder) return NewFd(-1);
        auto it = names.find(path);
        if (it == names.end()) {
            if (!(flags & O_CREAT)) return Err(ENOENT);
            inodes.push_back({});
            int id = static_cast<int>(inodes.size()) - 1;
            names[path] = id;
            pendingFolder.emplace_back(path, id);
            return NewFd(id);
        }
        if ((flags & O_CREAT) && (flags & O_EXCL)) return Err(EEXIST);
        if (flags & O_TRUNC) inodes[static_cast<size_t>(it->second)].data.clear();
        return NewFd(it->second);
    }
    long Read(int fd, void* data, size_t size) override {
        if (!Step()) return -1;
        Fd& f = fds_.at(fd);
        const std::string& d = inodes[static_cast<size_t>(f.inode)].data;
        size_t n = f.pos >= d.size() ? 0 : std::min(size, d.size() - f.pos);
        std::memcpy(data, d.data() + f.pos, n);
        f.pos += n;
        return static_cast<long>(n);
    }
    long Write(int fd, const void* data, size_t size) override {
        if (!Step()) return -1;
        // Writes land in pieces, so a cut can fall between two of them.
        size = std::min<size_t>(size, 512);
        inodes[static_cast<size_t>(fds_.at(fd).inode)].data.append(static_cast<const char*>(data),
                                                                   size);
        return static_cast<long>(size);
    }
    int Fsync(int fd) override {
        if (!Step()) return -1;
        int inode = fds_.at(fd).inode;
        if (inode < 0) {
            durableNames = names;
            pendingFolder.clear();
        } else if (syncsFiles) {
            inodes[static_cast<size_t>(inode)].durable = inodes[static_cast<size_t>(inode)].data;
        }
        return 0;
    }
    int Fstat(int fd, struct stat& st) override {
        if (!Step()) return -1;
        st = {};
        int inode = fds_.at(fd).inode;
        st.st_mode = inode < 0 ? S_IFDIR : S_IFREG;
        if (inode >= 0)
            st.st_size = static_cast<off_t>(inodes[static_cast<size_t>(inode)].data.size());
        return 0;
    }
    int Close(int fd) override {
        fds_.erase(fd);
        return Step() ? 0 : -1;
    }
    int Rename(const std::string& from, const std::string& to) override {
        if (!Step()) return -1;
        auto it = names.find(from);
        if (it == names.end()) return Err(ENOENT);
        int inode = it->second;
        names.erase(it);
        names[to] = inode;
        pendingFolder.emplace_back(to, inode);
        pendingFolder.emplace_back(from, -1);
        return 0;
    }
    int Unlink(const std::string& path) override {
        if (!Step()) return -1;
        if (!names.erase(path)) return Err(ENOENT);
        pendingFolder.emplace_back(path, -1);
        return 0;
    }
    int Lstat(const std::string& path, struct stat& st) override {
        if (!Step()) return -1;
        st = {};
        if (path == kFolder) return st.st_mode = S_IFDIR, 0;
        if (!names.count(path)) return Err(ENOENT);
        st.st_mode = S_IFREG;
        return 0;
    }
    std::string Readlink(const std::string&) override {
        errno = EINVAL;
        return {};
    }
    std::vector<std::string> List(const std::string& folder) override {
        std::vector<std::string> out;
        if (!Step()) return out;
        for (auto& [name, inode] : names)
            if (name.rfind(folder + "/", 0) == 0) out.push_back(name.substr(folder.size() + 1));
        return out;
    }
    int Mkdirs(const std::string&) override { return 0; }
    bool ProcessAlive(long) override { return false; }

    // What the disk holds when the power comes back.
    SimulatedDisk AfterPowerLoss(std::mt19937& rng) const {
        SimulatedDisk after;
        std::map<std::string, int> kept = durableNames;
        for (const auto& [name, inode] : pendingFolder) {
            if (rng() % 2) continue; // this change never reached the disk
            if (inode < 0)
                kept.erase(name);
            else
                kept[name] = inode;
        }
        std::map<int, int> renumber;
        for (const auto& [name, inode] : kept) {
            if (!renumber.count(inode)) {
                const Inode& old = inodes[static_cast<size_t>(inode)];
                Inode now;
                if (old.data == old.durable) {
                    now.data = old.data;
                } else {
                    // Unsynced data: what was synced, or some prefix of what was written.
                    const std::string& from = rng() % 2 ? old.durable : old.data;
                    now.data = from.substr(0, rng() % (from.size() + 1));
                }
                now.durable = now.data;
                after.inodes.push_back(now);
                renumber[inode] = static_cast<int>(after.inodes.size()) - 1;
            }
            after.names[name] = renumber[inode];
        }
        after.durableNames = after.names;
        return after;
    }

private:
    struct Fd {
        int inode;
        size_t pos = 0;
    };
    std::map<int, Fd> fds_;
    int nextFd_ = 3;
    bool Step() {
        if (dead) return Err(EIO), false;
        if (++calls == cutAt) {
            dead = true;
            return Err(EIO), false;
        }
        return true;
    }
    int NewFd(int inode) {
        fds_[nextFd_] = Fd{inode};
        return nextFd_++;
    }
    static int Err(int e) {
        errno = e;
        return -1;
    }
};

struct PowerLossFigures {
    int trials = 0, commits = 0, lost = 0, failedToOpen = 0, mixed = 0;
};

// Runs trials with cuts spread over a run of `records` commits.
PowerLossFigures RunTrials(int trials, bool diskSyncsFiles) {
    PowerLossFigures f;
    std::mt19937 rng(777);
    engine::SetLogSink([](const std::string&) {});
    // One uncut run tells how many calls a run makes, so cuts can fall anywhere in it.
    const int records = 12;
    long callsInARun = 0;
    {
        auto disk = std::make_shared<SimulatedDisk>();
        {
            engine::FileStoreOptions o;
            o.ops = engine::SystemPreferenceFileOps(disk);
            engine::FilePreferenceStore s(kFile, o);
            for (int n = 1; n <= records; ++n) {
                storetrial::WriteRecord(s, n);
                s.Sync();
            }
        }
        callsInARun = disk->calls;
    }
    for (int t = 0; t < trials; ++t) {
        auto disk = std::make_shared<SimulatedDisk>();
        disk->syncsFiles = diskSyncsFiles;
        disk->cutAt = 1 + static_cast<long>(rng() % static_cast<unsigned long>(callsInARun));
        int durable = 0;
        {
            engine::FileStoreOptions o;
            o.ops = engine::SystemPreferenceFileOps(disk);
            o.clock = [] { return 0.0; };
            engine::FilePreferenceStore s(kFile, o);
            for (int n = 1; n <= records; ++n) {
                storetrial::WriteRecord(s, n);
                if (s.Sync()) durable = n;
            }
        }
        f.commits += durable;
        auto after = std::make_shared<SimulatedDisk>(disk->AfterPowerLoss(rng));
        engine::FileStoreOptions o;
        o.ops = engine::SystemPreferenceFileOps(after);
        engine::FilePreferenceStore reopened(kFile, o);
        const int held = storetrial::RecordHeld(reopened);
        ++f.trials;
        if (!reopened.MovedAsideTo().empty() || !reopened.DroppedKeys().empty())
            ++f.failedToOpen;
        else if (held < 0)
            ++f.mixed;
        else if (held < durable)
            f.lost += durable - held;
    }
    engine::SetLogSink({});
    return f;
}

} // namespace

TEST(StorePowerLoss, EveryCutLeavesTheLastDurableCommitOrLater) {
    const int trials = storetrial::TrialCount("GEOQUIZ_POWER_TRIALS", 500);
    PowerLossFigures f = RunTrials(trials, true);
    std::printf("power-loss trials: %d, commits reported durable %d, records lost %d, stores "
                "that failed to open %d, mixed states %d\n",
                f.trials, f.commits, f.lost, f.failedToOpen, f.mixed);
    EXPECT_EQ(f.lost, 0);
    EXPECT_EQ(f.failedToOpen, 0);
    EXPECT_EQ(f.mixed, 0);
    EXPECT_GT(f.commits, trials) << "the cuts must fall after some commits too";
}

TEST(StorePowerLoss, TheSimulationCatchesADiskThatSkipsFileSyncs) {
    // The same trials on a disk that ignores fsync of files: renamed files may then come
    // back cut short, which the store must report as damage. Without such finds the
    // simulation would prove nothing.
    PowerLossFigures f = RunTrials(200, false);
    EXPECT_GT(f.failedToOpen + f.lost, 0);
}
