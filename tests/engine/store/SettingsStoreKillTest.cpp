// A writer process is killed with SIGKILL at random moments while it saves; every time, the
// store must open with the state of exactly one complete save, no older than the last save the
// writer saw succeed.

#include "engine/store/SettingsStore.h"

#include "engine/platform/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kap {
namespace {

namespace fs = std::filesystem;

constexpr int kKeys = 12;
constexpr int kRounds = 60;

std::string TextValue(int gen, int key) {
    // Long enough that one save spans several database pages.
    return "gen " + std::to_string(gen) + " key " + std::to_string(key) + " " + std::string(3000, 'a' + key % 26);
}

// The writer: continues from the generation in the store, one save per generation, and reports
// each generation whose save returned true.
[[noreturn]] void Writer(const fs::path& file, int reportFd) {
    auto store = SettingsStore::Open(file);
    int gen = store->GetInt("gen", 0);
    for (;;) {
        ++gen;
        if (gen % 5 == 0)
            store->DeleteAll();
        store->SetInt("gen", gen);
        for (int k = 0; k < kKeys; ++k) {
            store->SetString("text" + std::to_string(k), TextValue(gen, k));
            store->SetInt("int" + std::to_string(k), gen * 100 + k);
            store->SetFloat("float" + std::to_string(k), static_cast<float>(gen) + k / 4.0f);
        }
        if (gen % 2 == 1)
            store->SetInt("odd", gen);
        else
            store->DeleteKey("odd");
        if (!store->Save())
            _exit(3);
        if (write(reportFd, &gen, sizeof gen) != sizeof gen)
            _exit(4);
    }
}

// Checks that every key belongs to generation gen.
void ExpectGeneration(const SettingsStore& store, int gen) {
    if (gen == 0) {
        EXPECT_FALSE(store.HasKey("text0"));
        return;
    }
    for (int k = 0; k < kKeys; ++k) {
        EXPECT_EQ(store.GetString("text" + std::to_string(k)), TextValue(gen, k)) << "key " << k;
        EXPECT_EQ(store.GetInt("int" + std::to_string(k), -1), gen * 100 + k) << "key " << k;
        EXPECT_EQ(store.GetFloat("float" + std::to_string(k), -1), static_cast<float>(gen) + k / 4.0f)
            << "key " << k;
    }
    EXPECT_EQ(store.HasKey("odd"), gen % 2 == 1);
    if (gen % 2 == 1) {
        EXPECT_EQ(store.GetInt("odd"), gen);
    }
}

TEST(SettingsStoreKill, EverySigkillLeavesOneWholeSave) {
    test::TempFolder folder;
    fs::path file = folder / "settings.sqlite3";
    std::mt19937 random(20240501);
    // Mostly short lives after the first save, some long enough for the log to be checkpointed.
    std::uniform_int_distribution<int> lifeMicros(0, 30000);

    int committed = 0; // the newest generation the writer saw saved
    int roundsWithProgress = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Writer(file, fds[1]);
        }
        close(fds[1]);
        // Kill only after the writer's first save of this life, so a loaded machine that starts
        // the writer late still kills it mid-save rather than before it got anywhere.
        int reported = 0, newest = committed;
        if (read(fds[0], &reported, sizeof reported) == sizeof reported)
            newest = std::max(newest, reported);
        std::this_thread::sleep_for(std::chrono::microseconds(lifeMicros(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        while (read(fds[0], &reported, sizeof reported) == sizeof reported)
            newest = std::max(newest, reported);
        close(fds[0]);

        LogCapture log;
        auto store = SettingsStore::Open(file);
        ASSERT_FALSE(store->InMemory());
        int gen = store->GetInt("gen", 0);
        // A reported save is never lost; at most the one save in flight got in as well.
        EXPECT_GE(gen, newest);
        EXPECT_LE(gen, newest + 1);
        ExpectGeneration(*store, gen);
        EXPECT_FALSE(log.Contains("settings store")) << log.Text();
        if (gen > committed)
            ++roundsWithProgress;
        committed = std::max(gen, committed);
        if (testing::Test::HasFailure())
            break;
    }
    for (auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    // The test means something only when many rounds were killed in the middle of saving.
    EXPECT_GT(roundsWithProgress, kRounds / 2);
    std::printf("%d rounds, %d with new saves, %d generations saved\n", kRounds, roundsWithProgress, committed);
}

} // namespace
} // namespace kap
