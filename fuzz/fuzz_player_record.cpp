// The player record read from the cloud game object the host keeps: every key with values of any kind
// the host may answer, then the record's own rules on what was read (lives and their clock, levels,
// worlds, tiers), and a write and read back that must give the same record.

#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Player/GameDataParser.h"
#include "Player/QuestStage.h"
#include "Player/UserData.h"
#include "PrimaryRound/PowerupType.h"
#include "engine/core/Log.h"
#include "engine/host/HostValue.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameCatalogues.h"

using engine::HostValue;

namespace {

// Gives the harness a record it can build as a plain local. Each input makes a new one, and a
// second one takes the read back.
class Record : public UserData {
public:
    Record() = default;
};

// Every key the record reads from the object.
const char* const kKeys[] = {"NumCopperMateria",
                             "NumSilverMateria",
                             "NumGoldMateria",
                             "NumPlatinumMateria",
                             "NumEarthMateria",
                             "NumFireMateria",
                             "NumAirMateria",
                             "NumWaterMateria",
                             "XpOnCurrLevel",
                             "CurrentLevel",
                             "LivesCount",
                             "CoinCount",
                             "HighScore",
                             "grandTotalScore",
                             "dailyBonusStreak",
                             "PlayerStageProgress",
                             "RegenInitTime",
                             "lastCollectionTime",
                             "NumTimerPowerUps",
                             "NumBombPowerUps",
                             "NumNeatFreakPowerUps",
                             "NumPaintBallPowerUps",
                             "NumPickyEaterPowerUps",
                             "NumGoldRushPowerUps",
                             "userTierStatus",
                             "WeaponEquipped",
                             "selectedStage",
                             "weaponsData",
                             "PurchaseUnlockWorlds",
                             "PlayerSince"};

// JNI descriptors of the three getters. Each takes the key and a fallback of the same type it
// returns, which is why answer() can hand back the second argument whenever it has nothing
// fitting.
constexpr const char* kGetInt = "(Ljava/lang/String;I)I";
constexpr const char* kGetBool = "(Ljava/lang/String;Z)Z";
constexpr const char* kGetString = "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";

engine::testing::TestApp* g_app = nullptr;
// The cloud object itself, key to value. The harness fills it directly with hostile values, the
// save methods write into it, and answer() reads from it. It outlives an input, so it is emptied
// before every fill and again before the write back.
std::map<std::string, HostValue> g_object;
// Hostile: the host answers whatever the object holds, of whatever kind. Faithful: like the backend,
// numbers and booleans read as each other and text only as text.
bool g_faithful = false;
// Which state useCatalogue() left behind, kept across inputs so that the catalogues are rebuilt
// only when an input wants the other state.
bool g_catalogueFilled = false;

// Answers one read: args holds the key and the fallback, and want is the type the getter promises
// (I, Z or S for text). A key that is not in the object gives the fallback in both modes. In the
// hostile mode a stored value goes out as it is, even when its kind does not fit the signature.
HostValue answer(const std::vector<HostValue>& args, char want) {
    auto it = g_object.find(args.at(0).asString());
    if (it == g_object.end()) return args.at(1);
    const HostValue& v = it->second;
    if (!g_faithful) return v;
    // With Bool true stored, an int read gives 1; with Int 5 stored, a bool read gives true.
    // Neither is turned into text.
    if (want == 'I' && v.is(HostValue::Kind::Bool)) return HostValue(v.asBool() ? 1 : 0);
    if (want == 'Z' && v.is(HostValue::Kind::Int)) return HostValue(v.asInt() != 0);
    if ((want == 'I' && v.is(HostValue::Kind::Int)) || (want == 'Z' && v.is(HostValue::Kind::Bool)) ||
        (want == 'S' && v.is(HostValue::Kind::String)))
        return v;
    // A kind that does not fit counts as absent: Int 5 read as text, or a null, a list or a double
    // read as anything, gives the caller's fallback.
    return args.at(1);
}

void shutDown() {
    // Runs at exit, registered by the initializer, because the app lives for the whole process and
    // not for one input.
    delete g_app;
}

// Draws one value of any kind, with the first draw choosing the kind. When the input has run out,
// each draw gives its lowest choice, so the result is then Int 0 from the edge table.
HostValue hostileValue(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0: {
            // Small counts around zero and the ends of the int range, where adding or taking away
            // one would overflow. Random ints would rarely hit these.
            static const int kEdges[] = {0,  1,  -1, 2,   6,       7,       14,
                                         15, 16, 17, 100, INT_MAX, INT_MIN, INT_MAX - 1};
            return HostValue(in.PickValueInArray(kEdges));
        }
        case 1:
            return HostValue(in.ConsumeIntegral<int>());
        case 2:
            return HostValue(in.ConsumeBool());
        case 3: {
            // Decimal texts near the edges of a long, as a clock text might hold.
            static const char* const kTexts[] = {"0",
                                                 "-1",
                                                 "1700000000",
                                                 "9223372036854775807",
                                                 "-9223372036854775808",
                                                 "9223372036854775808",
                                                 " 42 ",
                                                 "+5",
                                                 "-",
                                                 "",
                                                 "0,1,2,3,4,5,6",
                                                 ",,",
                                                 "-1,7,2147483648"};
            // 9223372036854775808 is one past the largest signed 64-bit number and 2147483648 one
            // past INT_MAX, so both reading a clock and reading a list of numbers meet values that
            // do not fit.
            return HostValue(std::string(in.PickValueInArray(kTexts)));
        }
        case 4:
            return HostValue(in.ConsumeRandomLengthString(48));
        case 5:
            return HostValue(in.ConsumeIntegral<int64_t>());
        case 6:
            // The provider draws between the type's lowest and highest value, so the number is
            // finite but can be far outside what an int holds.
            return HostValue(in.ConsumeFloatingPoint<double>());
        case 7:
            return HostValue::null();
        case 8:
            // A list of mixed kinds, for a reader that expects a single value.
            return HostValue(std::vector<HostValue>{HostValue(1), HostValue("x")});
        default:
            return HostValue(in.ConsumeFloatingPoint<float>());
    }
}

// Everything the record holds, as text, in one line per field.
std::vector<std::string> snapshot(const UserData& r) {
    // Fields are compared by position, so the order only has to be the same for both records. As
    // text, numbers, enums and strings fit in one vector. A field missing from this list is not
    // covered by the write and read back check, so a new saved field belongs here too.
    return {std::to_string(r.getNumCopperMateria()),
            std::to_string(r.getNumSilverMateria()),
            std::to_string(r.getNumGoldMateria()),
            std::to_string(r.getNumPlatinumMateria()),
            std::to_string(r.getNumTimerPowerUps()),
            std::to_string(r.getNumBombPowerUps()),
            std::to_string(r.getNumNeatFreakPowerUps()),
            std::to_string(r.getNumPaintBallPowerUps()),
            std::to_string(r.getNumPickyEaterPowerUps()),
            std::to_string(r.getNumGoldRushPowerUps()),
            std::to_string(r.getNumEarthMateria()),
            std::to_string(r.getNumFireMateria()),
            std::to_string(r.getNumAirMateria()),
            std::to_string(r.getNumWaterMateria()),
            std::to_string(r.getRegenInitTime()),
            std::to_string(r.getLivesCount()),
            std::to_string(r.getCoinCount()),
            std::to_string(r.getCurrentLevel()),
            std::to_string(r.getXPOnCurrLevel()),
            std::to_string(r.getHighScore()),
            std::to_string(r.getUserTierSet()),
            std::to_string(int(r.getSelectedStage())),
            std::to_string(int(r.getPlayerStageProgress())),
            r.getPurchaseUnlockWorlds(),
            std::to_string(int(r.getWeaponEquipped())),
            r.getWeaponsData(),
            std::to_string(r.getLastCollectionTime()),
            std::to_string(r.getDailyBonusStreak()),
            std::to_string(r.getGrandTotalScore())};
}

void useCatalogue(bool filled) {
    if (filled == g_catalogueFilled) return;
    // Cleared on the way to either state, so filling starts from empty catalogues and nothing is
    // entered on top of an earlier fill.
    fuzz::clearCatalogues();
    if (filled) GameDataParser::dispatchGameData(fuzz::shippedTuning());
    g_catalogueFilled = filled;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    g_app = new engine::testing::TestApp();
    engine::FileUtils::getInstance()->setMissingResourceHandler([](const std::string&) {});
    engine::testing::TestHost& host = g_app->host("ParseManager");
    // All three getters share answer(); the letter tells it the promised type, since the arguments
    // carry only the key and the fallback. The lambdas capture nothing and read the globals at
    // call time, so one registration serves every input.
    host.setAnswer("getIntValueInUserGameObject", kGetInt,
                   [](const std::vector<HostValue>& a) { return answer(a, 'I'); });
    host.setAnswer("getBoolValueInUserGameObject", kGetBool,
                   [](const std::vector<HostValue>& a) { return answer(a, 'Z'); });
    host.setAnswer("getStringValueInUserGameObject", kGetString,
                   [](const std::vector<HostValue>& a) { return answer(a, 'S'); });
    // One function serves the three save methods, as each passes a key and a value. A later save
    // of the same key replaces the earlier one, and the value keeps the kind it was saved with.
    // The empty HostValue stands for the void return.
    auto store = [](const std::vector<HostValue>& a) {
        g_object[a.at(0).asString()] = a.at(1);
        return HostValue();
    };
    host.setAnswer("saveIntValueInUserGameObject", "(Ljava/lang/String;I)V", store);
    host.setAnswer("saveBoolValueInUserGameObject", "(Ljava/lang/String;Z)V", store);
    host.setAnswer("saveStringValueInUserGameObject", "(Ljava/lang/String;Ljava/lang/String;)V", store);
    // These two return nothing and change nothing in the object, so a name and a signature are
    // enough.
    host.addMethod("saveGameObjectEventually", "()V");
    host.addMethod("subscribeToChannel", "(Ljava/lang/String;)V");
    std::atexit(shutDown);
    return 0;
}

// The order of the draws gives each input byte its meaning: catalogue, clock, object, then steps.
// A draw added in the middle changes what stored inputs do.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    useCatalogue(in.ConsumeBool());
    // A device clock anywhere from 1970 to far in the future.
    int64_t now = in.ConsumeIntegralInRange<int64_t>(0, int64_t(1) << 40);
    // Set before the record is built, so a time looked up during the read is already the fuzzed
    // one. The upper limit of 2^40 seconds is about 34,800 years.
    g_app->clock().setSeconds(now);

    g_object.clear();
    // Each key is present or absent by its own draw, so fallbacks are exercised as well. Once the
    // input is used up the draw gives false and the remaining keys stay absent.
    for (const char* key : kKeys)
        if (in.ConsumeBool()) g_object[key] = hostileValue(in);

    // The previous input left this true after its read back, so it has to be reset before the
    // hostile read.
    g_faithful = false;
    Record record;
    record.initDataFromParseUserGameObject();
    // What the record took in is what the game works with: nothing below zero that counts something.
    FUZZ_CHECK(record.getLivesCount() >= 0 && record.getCoinCount() >= 0 && record.getCurrentLevel() >= 1);
    FUZZ_CHECK(record.getPlayerStageProgress() >= 0 && record.getPlayerStageProgress() < kQuestStageCount);
    FUZZ_CHECK(record.getSelectedStage() >= 0 && record.getSelectedStage() < kQuestStageCount);
    // Has to hold whatever the object contained, also when it had no tier at all.
    FUZZ_CHECK(record.getUserTierSet());

    // Written to a faithful object and read back, the record is the same.
    const std::vector<std::string> before = snapshot(record);
    // Emptied so that only what the record writes can come back. A field it forgets to write would
    // return as the fallback and differ from the snapshot.
    g_object.clear();
    record.writeDataToParseUserGameObject(true);
    g_faithful = true;
    // A new record, because reading into the first one would let its old fields hide a value that
    // was never written.
    Record again;
    again.initDataFromParseUserGameObject();
    FUZZ_CHECK(snapshot(again) == before);

    // The record's rules on what was read, in the order the fuzzer picks.
    const int steps = in.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < steps; ++i) {
        switch (in.ConsumeIntegralInRange(0, 8)) {
            case 0: {
                const int lives = record.getLivesCount();
                // With 3 lives this must give true and leave 2; with 0 it must give false and
                // leave 0.
                const bool spent = record.ConsumeLife();
                FUZZ_CHECK(spent == (lives > 0));
                FUZZ_CHECK(record.getLivesCount() == (spent ? lives - 1 : lives));
                break;
            }
            case 1: {
                const int lives = record.getLivesCount();
                record.HandleLifeRegen();
                // Regeneration only ever adds, and never beyond the cap (more bought lives stay).
                FUZZ_CHECK(record.getLivesCount() >= lives);
                // Together with the check above, a record already over the cap must keep exactly
                // its number, while one below may rise to the cap at most.
                FUZZ_CHECK(record.getLivesCount() <=
                           (lives > UserData::kMaxRegenLives ? lives : UserData::kMaxRegenLives));
                break;
            }
            case 2:
                // Must hold for a start time read from the object that lies far before or after
                // the clock.
                FUZZ_CHECK(record.GetTimeToNextLife() >= 0);
                break;
            case 3: {
                const int level = record.getCurrentLevel();
                record.incrementXpToNextLevel(in.PickValueInArray({10, 10, 50, 330}));
                // One call may raise the level by one at most, even with the largest amount, 330.
                FUZZ_CHECK(record.getCurrentLevel() == level || record.getCurrentLevel() == level + 1);
                FUZZ_CHECK(record.getXPOnCurrLevel() >= 0);
                break;
            }
            case 4:
                record.setGrandTotalScore(record.getGrandTotalScore() +
                                          in.ConsumeIntegralInRange(0, 2'000'000));
                break;
            case 5:
                // Time only moves forward, by up to about 11.6 days, so later regeneration steps
                // see time pass.
                now += in.ConsumeIntegralInRange<int64_t>(0, 1'000'000);
                g_app->clock().setSeconds(now);
                break;
            case 6:
                for (int w = 0; w < kQuestStageCount; ++w) {
                    const auto world = static_cast<QuestStage>(w);
                    // Checked one way only: a world may be unlocked without having been purchased.
                    if (record.IsWorldPurchased(world)) FUZZ_CHECK(record.getIsworldUnlocked(world));
                }
                break;
            case 7:
                for (int t = 0; t < kPowerupTypeCount; ++t)
                    (void)record.getIsPowerupUnlocked(static_cast<PowerupType>(t));
                break;
            default:
                record.writeDataToParseUserGameObject(false);
                break;
        }
    }
    // The host logs its calls, and without this the log would grow with every input.
    g_app->host("ParseManager").clearCalls();
    fuzz::drainAutoreleased();
    return 0;
}
