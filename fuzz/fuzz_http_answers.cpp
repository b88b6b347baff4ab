// What the game reads from answers over the network and from the host about them: leaderboard rows as
// the host hands them (lists of names, scores and ids, the player's id, the outcome, of any kind and
// length), then the profile pictures those rows ask for, answered with whatever bytes the input holds:
// the service's placeholder, pictures cut short, bodies too big, errors, no network.
//
// Input: FuzzedDataProvider. Checks: rows stay within the lists and the row cap, the player has at most
// one row, and nothing but "<plain id>.png" files, each a readable picture, appears in the writable
// directory, and nothing at all outside it.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Online/FBLeaderBoardItem.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostList.h"
#include "engine/host/HostObject.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Image.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/FakeHttpTransport.h"
#include "engine/testing/TestApp.h"
#include "fuzz/FuzzSupport.h"

namespace fs = std::filesystem;
using engine::HostValue;

namespace {

engine::testing::TestApp* g_app = nullptr;
std::set<std::string> g_outside;  // what lies next to the writable directory before any input
std::vector<uint8_t> g_png;       // a real 64 × 64 picture to cut and pad

std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) out.insert(e.path().filename().string());
    return out;
}

std::string writableDir() {
    return engine::FileUtils::getInstance()->getWritablePath();
}

void shutDown() {
    LeaderBoardManager::getInstance()->clearForTests();
    ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    delete g_app;
}

// A list the host hands over: usually a host list of texts, sometimes anything else.
HostValue makeList(FuzzedDataProvider& in, size_t& length) {
    length = 0;
    switch (in.ConsumeIntegralInRange(0, 9)) {
        case 0:
            return HostValue::null();
        case 1:
            return HostValue(in.ConsumeRandomLengthString(8));
        case 2: {
            engine::HostObject* object = engine::HostObject::create("java/util/List");
            if (in.ConsumeBool())
                object->setMethod("toArray", [](const std::vector<HostValue>&) { return HostValue(7); });
            return HostValue(object);
        }
        default: {
            std::vector<HostValue> items(in.ConsumeIntegralInRange<size_t>(0, 12));
            for (HostValue& item : items)
                item = in.ConsumeIntegralInRange(0, 7) == 0 ? HostValue(in.ConsumeIntegral<int>())
                                                            : HostValue(in.ConsumeRandomLengthString(24));
            length = items.size();
            return HostValue(engine::HostList::create(std::move(items)));
        }
    }
}

HostValue makeOutcome(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return HostValue(in.ConsumeIntegral<int>());
        case 1:
            return HostValue(in.ConsumeRandomLengthString(4));
        default:
            return HostValue(in.ConsumeIntegralInRange(0, 7) != 0);
    }
}

// A picture answer from the bytes of the input.
engine::HttpTransport::Result makePictureAnswer(FuzzedDataProvider& in) {
    engine::HttpTransport::Result r;
    r.ok = true;
    r.status = in.ConsumeIntegralInRange(0, 9) == 0 ? in.ConsumeIntegralInRange<long>(0, 999) : 200;
    switch (in.ConsumeIntegralInRange(0, 6)) {
        case 0:
            r.ok = false;
            r.status = 0;
            r.error = "could not connect";
            break;
        case 1: {  // the placeholder, and whatever follows it
            static const char kGif[] = {'G', 'I', 'F', '8', '9', 'a', '2', 0};
            r.body.assign(kGif, kGif + sizeof kGif);
            const std::string rest = in.ConsumeRandomLengthString(64);
            r.body.insert(r.body.end(), rest.begin(), rest.end());
            break;
        }
        case 2:  // a picture cut short
            r.body.assign(g_png.begin(), g_png.begin() + static_cast<long>(in.ConsumeIntegralInRange<size_t>(
                                                             0, g_png.size())));
            break;
        case 3:  // a picture with something after it, or far too much after it
            r.body = g_png;
            r.body.resize(g_png.size() + (in.ConsumeBool() ? in.ConsumeIntegralInRange<size_t>(0, 64)
                                                           : FBLeaderBoardItem::kMaxPictureBytes + 1),
                          0x5a);
            break;
        case 4:
            r.body = g_png;
            break;
        default: {  // any bytes at all
            const std::string raw = in.ConsumeRandomLengthString(512);
            r.body.assign(raw.begin(), raw.end());
            break;
        }
    }
    return r;
}

void checkRows(const LeaderBoardManager::Rows& rows, size_t most) {
    FUZZ_CHECK(rows.size() <= most && rows.size() <= ParseAdapterJni::kMaxBoardRows);
    const std::string dir = writableDir();
    for (const auto& row : rows) {
        FUZZ_CHECK(row);
        const std::string& path = row->getPicturePath();
        // A row names a file only for a plain id, and only inside the writable directory.
        FUZZ_CHECK(path.empty() == !FBLeaderBoardItem::isPlainId(row->getFbId()));
        if (!path.empty()) FUZZ_CHECK(path == dir + row->getFbId() + ".png");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    // Everything the harness makes goes inside the scratch folder, so what appears next to the
    // writable directory can be told.
    setenv("TMPDIR", fuzz::scratchDir().c_str(), 1);
    g_app = new engine::testing::TestApp();
    engine::FileUtils::getInstance()->setMissingResourceHandler([](const std::string&) {});
    ParseAdapterJni::registerNativeCallbacks();
    std::vector<uint8_t> pixels(64 * 64 * 4, 0x80);
    engine::Image::encodePixelsToPNG(64, 64, pixels.data(), g_png);
    g_outside = entries(fs::path(writableDir()).parent_path().parent_path().string());
    std::atexit(shutDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // A network of this input's own: every picture request lands here.
    auto network = std::make_unique<engine::testing::FakeHttpTransport>();
    engine::testing::FakeHttpTransport* http = network.get();
    engine::HttpClient::getInstance()->setTransport(std::move(network));
    LeaderBoardManager* boards = LeaderBoardManager::getInstance();

    const int answers = in.ConsumeIntegralInRange(1, 3);
    for (int a = 0; a < answers; ++a) {
        const bool friends = in.ConsumeBool();
        size_t names = 0, scores = 0, ids = 0;
        std::vector<HostValue> args;
        args.push_back(makeList(in, names));
        args.push_back(makeList(in, scores));
        args.push_back(makeList(in, ids));
        const int player = in.ConsumeIntegralInRange(0, 3);
        args.push_back(player == 0   ? HostValue::null()
                       : player == 1 ? HostValue(in.ConsumeIntegral<int>())
                                     : HostValue(in.ConsumeRandomLengthString(24)));
        args.push_back(makeOutcome(in));
        // The host may also send too few arguments.
        args.resize(in.ConsumeIntegralInRange<size_t>(args.size() - 2, args.size()));
        engine::HostBridge::getInstance()->invokeNative(friends
                                                            ? "ParseManager.getFBFriendsScoreSortedCallback"
                                                            : "ParseManager.getFBPlayersScoreSortedCallback",
                                                        args);
        const size_t most = std::min({names, scores, ids});
        checkRows(friends ? boards->getFBFriendsLBElementsVector() : boards->getFBGlobalLBElementsVector(),
                  std::max(most, friends ? boards->getFBFriendsLBElementsVector().size()
                                         : boards->getFBGlobalLBElementsVector().size()));
        FUZZ_CHECK(boards->getPlayerFBFriendsLBElementsVector().size() <= 1);
        FUZZ_CHECK(boards->getPlayerFBGlobalLBElementsVector().size() <= 1);
    }

    // The pictures those rows asked for, answered in any order, some never.
    for (size_t i = 0; i < http->requestCount() && in.remaining_bytes() > 0; ++i) {
        if (!in.ConsumeBool()) continue;
        http->answer(i, makePictureAnswer(in));
    }
    g_app->stepFrames(1);

    const std::string dir = writableDir();
    for (const std::string& name : entries(dir)) {
        if (name == "settings.json") continue;
        const std::string id = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
        FUZZ_CHECK(name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 &&
                   FBLeaderBoardItem::isPlainId(id));
        // What the cache keeps is a picture the next row can show.
        const std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(dir + name);
        engine::Image image;
        FUZZ_CHECK(image.initWithImageData(bytes.data(), bytes.size()));
        std::error_code ec;
        fs::remove(dir + name, ec);
    }
    FUZZ_CHECK(entries(fs::path(dir).parent_path().parent_path().string()) == g_outside);

    boards->clearForTests();
    fuzz::drainAutoreleased();
    engine::HttpClient::getInstance()->setTransport(std::make_unique<engine::testing::FakeHttpTransport>());
    return 0;
}
