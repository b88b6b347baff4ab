// The tuning-data delivery exactly as the host hands it over: a host list of seven texts through the
// native "ParseManager.gameDataCallBack", the dispatch to every catalogue's reader, and then every
// look-up the game makes in the catalogues filled that way.
//
// Input: the seven texts separated by NUL bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "engine/core/Ref.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostList.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/GameCatalogues.h"

using engine::HostBridge;
using engine::HostList;
using engine::HostValue;

namespace {

// The loading screen waiting for the delivery.
class Loader : public engine::Ref {
public:
    void onSuccess() { ++successes; }
    void onFailure() { ++failures; }
    int successes = 0;
    int failures = 0;
};

engine::testing::TestApp* g_app = nullptr;
Loader* g_loader = nullptr;

void shutDown() {
    ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    if (g_loader) g_loader->release();
    delete g_app;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    g_app = new engine::testing::TestApp();
    engine::FileUtils::getInstance()->setMissingResourceHandler([](const std::string&) {});
    ParseAdapterJni::registerNativeCallbacks();
    g_app->host("ParseManager").addMethod("getGameDataFromParse", "(I)V");
    g_loader = new Loader();
    std::atexit(shutDown);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::clearCatalogues();
    g_loader->successes = g_loader->failures = 0;
    ParseHelper::getInstance()->getGameDataFromParse(g_loader, callfunc_selector(Loader::onSuccess),
                                                     callfunc_selector(Loader::onFailure));
    const std::vector<std::string> texts = fuzz::splitTexts(data, size);
    const std::vector<HostValue> args = {HostValue(HostList::createWithStrings(texts)), HostValue(true)};
    FUZZ_CHECK(HostBridge::getInstance()->invokeNative("ParseManager.gameDataCallBack", args));
    // Whatever the texts hold, the loading screen hears exactly one success.
    FUZZ_CHECK(g_loader->successes == 1 && g_loader->failures == 0);
    fuzz::exerciseCatalogues();

    g_app->host("ParseManager").clearCalls();
    fuzz::drainAutoreleased();
    return 0;
}
