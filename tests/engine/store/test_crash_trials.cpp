// Kill trials: a child process writes records as fast as the game would and
// acknowledges each on a pipe once the store says it is on disk; the parent kills it
// with SIGKILL at a random moment. After every kill the store must open undamaged,
// hold every acknowledged record, and leave no temporary file behind.
// GEOQUIZ_CRASH_TRIALS=N sets the number of trials (200 by default).
#include "TrialRecords.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The child: records from `first` on, each acknowledged after Sync. Never returns.
[[noreturn]] void Writer(const std::string& file, int first, int ack) {
    engine::SetLogSink([](const std::string&) {});
    engine::FileStoreOptions o;
    o.background = true; // as the game runs it
    engine::FilePreferenceStore store(file, o);
    for (int n = first;; ++n) {
        storetrial::WriteRecord(store, n);
        store.Flush(); // the frame's hand-over
        if (!store.Sync()) _exit(3);
        if (write(ack, &n, sizeof n) != sizeof n) _exit(4);
    }
}

} // namespace

TEST(StoreCrashTrials, KilledSavesLoseNoAcknowledgedRecord) {
    const int trials = storetrial::TrialCount("GEOQUIZ_CRASH_TRIALS", 200);
    char tmpl[] = "/tmp/geoquiz-crash-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    const std::string file = (dir / "prefs.json").string();
    std::mt19937 rng(20261224);
    std::vector<std::string> logLines;
    engine::SetLogSink([&](const std::string& l) { logLines.push_back(l); });

    int acknowledged = 0, lost = 0, failedToOpen = 0, staleRemoved = 0, killedMidSave = 0;
    int held = 0;
    for (int trial = 0; trial < trials; ++trial) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Writer(file, held + 1, fds[1]);
        }
        close(fds[1]);
        // Let it run from a moment to a few dozen saves, then kill it mid-whatever.
        usleep(static_cast<useconds_t>(rng() % 50000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        int n = 0, lastAck = held;
        while (read(fds[0], &n, sizeof n) == sizeof n)
            lastAck = n;
        close(fds[0]);
        acknowledged += lastAck - held;

        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".tmp-") != std::string::npos) ++killedMidSave;
        logLines.clear();
        engine::FilePreferenceStore store(file);
        for (const std::string& l : logLines)
            if (l.find("removed") != std::string::npos) ++staleRemoved;
        const int now = storetrial::RecordHeld(store);
        if (!store.MovedAsideTo().empty() || !store.Writable() || now < 0) ++failedToOpen;
        if (now < lastAck) lost += lastAck - now;
        EXPECT_GE(now, lastAck) << "trial " << trial;
        EXPECT_TRUE(store.MovedAsideTo().empty()) << "trial " << trial;
        EXPECT_GE(now, 0) << "trial " << trial << ": a mixed state";
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string(), "prefs.json") << "trial " << trial;
        held = std::max(now, 0);
    }
    engine::SetLogSink({});
    fs::remove_all(dir);
    std::printf("kill trials: %d, records acknowledged %d, records lost %d, stores that failed "
                "to open %d, kills that left a temporary file %d (removed at the next start "
                "%d)\n",
                trials, acknowledged, lost, failedToOpen, killedMidSave, staleRemoved);
    RecordProperty("trials", trials);
    RecordProperty("lost", lost);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(failedToOpen, 0);
    EXPECT_GT(acknowledged, trials / 4) << "the trials must exercise saves";
}
