// A hostile settings.json in the writable folder (edited by hand, half-written by another program,
// restored from an old backup): the reload, typed reads of every key, and writes surviving a restart.

#include <json/json.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/storage/FileUtils.h"
#include "engine/storage/StoredSettings.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

namespace {

std::string g_dir;

// Keys the game itself stores, so their typed reads are always tried.
const char* const kGameKeys[] = {"sfxStatus",  "bgmStatus",         "hintsStatus",  "questPlayedStatus",
                                 "Tutorial_0", "BossKilledStage_1", "welcomeShown", ""};

// Member names of the document when it is a JSON object, read leniently (more than the store accepts).
std::vector<std::string> memberNames(const std::string& text) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value doc;
    std::string errors;
    try {
        if (reader->parse(text.data(), text.data() + text.size(), &doc, &errors) && doc.isObject())
            return doc.getMemberNames();
    } catch (const std::exception&) {
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    g_dir = fuzz::scratchDir() + "writable/";
    FileUtils::getInstance()->setWritablePath(g_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove(g_dir + "settings.json.corrupt", ec);
    const std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::writeFile(g_dir + "settings.json", data, size);

    StoredSettings* settings = StoredSettings::getInstance();
    settings->reload();
    const bool keptAside = fs::exists(g_dir + "settings.json.corrupt", ec);

    std::vector<std::string> keys = memberNames(text);
    for (const char* k : kGameKeys) keys.emplace_back(k);
    for (const std::string& key : keys) {
        const bool present = settings->hasKey(key);
        // A file put aside as corrupt leaves an empty store.
        if (keptAside) FUZZ_CHECK(!present);
        const int i = settings->getIntegerForKey(key, 7);
        const bool b = settings->getBoolForKey(key, true);
        const std::string s = settings->getStringForKey(key, "default");
        if (!present) FUZZ_CHECK(i == 7 && b && s == "default");
    }

    // Whatever was in the file, what is written now reads back the same after a restart, and the keys
    // the file held that nobody touched are still there.
    std::vector<std::string> untouched;
    for (size_t n = 0; n < keys.size() && n < 8; ++n)
        if (settings->hasKey(keys[n])) untouched.push_back(keys[n]);
    const std::string stringKey = keys.empty() ? "s" : keys.front() + "#s";
    const std::string stringValue = text.substr(0, 64);
    settings->setIntegerForKey("fuzz.int", int(size) - 1000);
    settings->setBoolForKey("fuzz.bool", size % 2 == 0);
    settings->setStringForKey(stringKey, stringValue);
    settings->reload();
    FUZZ_CHECK(!fs::exists(g_dir + "settings.json.corrupt", ec) || keptAside);
    FUZZ_CHECK(settings->getIntegerForKey("fuzz.int", 0) == int(size) - 1000);
    FUZZ_CHECK(settings->getBoolForKey("fuzz.bool", size % 2 != 0) == (size % 2 == 0));
    FUZZ_CHECK(settings->getStringForKey(stringKey, "") == stringValue);
    for (const std::string& key : untouched)
        if (key != "fuzz.int" && key != "fuzz.bool" && key != stringKey) FUZZ_CHECK(settings->hasKey(key));

    settings->removeKey("fuzz.int");
    settings->reload();
    FUZZ_CHECK(!settings->hasKey("fuzz.int"));
    return 0;
}
