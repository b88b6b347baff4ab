// A purchase that succeeded is granted exactly once, however the game is killed: a child process plays
// the game's start-up and a purchase over the desktop host and is killed with SIGKILL between the
// billing answer and the save, or between the save and finishing the purchase; the next launches must
// show the coins granted once, and the purchase finished.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/GameDataParser.h"
#include "Player/UserData.h"
#include "RewardsAndPacks/BillingPlugin.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopStore.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/LocalPlayers.h"
#include "engine/testing/TestApp.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProfile = "buyer";
constexpr const char* kProduct = "duvovo.coins.sack";
constexpr int kSackCoins = 6000;

// Where the child is killed.
enum class Mode {
    // Launch, settle what the service delivers, report the coins, exit.
    Check,
    // Buy; the store screen's success handler reports and stops before granting anything.
    DieBeforeTheSave,
    // Buy; the handler grants and saves, reports, and stops before the purchase is finished.
    DieAfterTheSave,
};

void say(int fd, const std::string& line) {
    const std::string text = line + "\n";
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(20);
}

// The item store, as far as a purchase goes: it grants its copy of the pack on success.
class StoreScreen : public engine::Ref {
public:
    StoreScreen(Mode mode, int fd, PurchasePack pack) : mode_(mode), fd_(fd), pack_(std::move(pack)) {}
    void bought() {
        if (mode_ == Mode::DieBeforeTheSave) {
            say(fd_, "answered");
            for (;;) pause();
        }
        pack_.addRewardsOnPurchase();
        say(fd_, "saved");
        for (;;) pause();
    }
    void failed() { _exit(21); }

private:
    Mode mode_;
    int fd_;
    PurchasePack pack_;
};

// The child: the game's start-up over the desktop host on the record at `store`, then `mode`.
[[noreturn]] void launch(const std::string& dir, const std::string& store, Mode mode, int fd) {
    // The harness's own scratch folders go inside the test's folder, which the parent removes.
    setenv("TMPDIR", dir.c_str(), 1);
    engine::testing::TestApp app;
    IAPHelper* iap = IAPHelper::getInstance();
    iap->clearForTests(false);
    ParseAdapterJni::registerNativeCallbacks();
    ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    DesktopOptions options;
    options.setProfile(kProfile);
    options.setStorePath(store);
    options.setPlan(DesktopOptions::Service::Billing, {DesktopOptions::Outcome::Success, 2});
    DesktopHost host(options);
    if (!host.install()) _exit(22);
    // As the application delegate does at launch.
    BillingPlugin::setListener(iap);
    BillingPlugin::init();
    // The loading steps: tuning data, the player, the game object, the record.
    GameDataParser::dispatchGameData(
        {desktoptest::readFile(desktoptest::shippedTuningDir() + "/0_InApp.json")});
    desktoptest::signIn(app, 2);
    UserData::getInstance()->initDataFromParseUserGameObject();
    app.stepFrames(2);
    if (mode == Mode::Check) {
        say(fd, "coins " + std::to_string(UserData::getInstance()->getCoinCount()));
        _exit(0);
    }
    auto* screen = new StoreScreen(mode, fd, iap->getIAPPurchasePack(kIAPPack2));
    iap->buyProduct(kProduct, screen, callfunc_selector(StoreScreen::bought),
                    callfunc_selector(StoreScreen::failed));
    say(fd, "buying");
    app.stepFrames(10);
    _exit(23);  // the answer never came
}

class DesktopPurchaseKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "duvovo-purchase-kill-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        store_ = dir_ + "/duvovo.sqlite";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs a child in `mode`; kills it once it says `killAt` (empty: lets it finish). The lines it said.
    std::vector<std::string> run(Mode mode, const std::string& killAt = "") {
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "no pipe";
            return {};
        }
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            ::close(fds[0]);
            launch(dir_, store_, mode, fds[1]);
        }
        ::close(fds[1]);
        std::vector<std::string> lines;
        FILE* in = fdopen(fds[0], "r");
        char line[128];
        bool killed = false;
        while (in && std::fgets(line, sizeof line, in)) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n') text.pop_back();
            lines.push_back(text);
            if (!killAt.empty() && text == killAt) {
                kill(child, SIGKILL);
                killed = true;
            }
        }
        if (in) std::fclose(in);
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        if (killAt.empty()) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << (WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "killed");
        } else {
            EXPECT_TRUE(killed) << "the child never got to \"" << killAt << "\"";
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        return lines;
    }
    int coinsAtLaunch() {
        for (const std::string& line : run(Mode::Check))
            if (line.rfind("coins ", 0) == 0) return std::atoi(line.c_str() + 6);
        ADD_FAILURE() << "no coins reported";
        return -1;
    }
    size_t unfinished() {
        DesktopStore store;
        if (!store.open(store_)) return 999;
        return store.unfinishedPurchases(kProfile).size();
    }

    std::string dir_;
    std::string store_;
};

TEST_F(DesktopPurchaseKillTest, AKilledPurchaseIsGrantedExactlyOnceAtTheNextLaunch) {
    struct Case {
        const char* what;
        Mode mode;
        const char* killAt;
        int coinsRightAfter;  // coins of the record as the kill left it, before anything is delivered again
    };
    const Case cases[] = {
        {"killed between the billing answer and the save", Mode::DieBeforeTheSave, "answered", 0},
        {"killed between the save and finishing the purchase", Mode::DieAfterTheSave, "saved", kSackCoins},
    };
    int coins = coinsAtLaunch();
    ASSERT_GE(coins, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unfinished(), 0u);
        run(c.mode, c.killAt);
        // Paid, and not finished: the service still has it.
        EXPECT_EQ(unfinished(), 1u);
        {
            DesktopStore store;
            ASSERT_TRUE(store.open(store_));
            const std::string user = store.userForProfile(kProfile);
            std::map<std::string, DesktopValue> fields;
            ASSERT_TRUE(store.loadFields(store.findGameObject(user, "Lumerith"), fields));
            int64_t saved = 0;
            if (fields.count("CoinCount")) fields.at("CoinCount").toLong(saved);
            EXPECT_EQ(saved, coins + c.coinsRightAfter);
        }
        // The next launch settles it once; the one after finds nothing more to grant.
        EXPECT_EQ(coinsAtLaunch(), coins + kSackCoins);
        EXPECT_EQ(unfinished(), 0u);
        EXPECT_EQ(coinsAtLaunch(), coins + kSackCoins);
        coins += kSackCoins;
    }
}

}  // namespace
