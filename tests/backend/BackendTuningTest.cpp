// The tuning data the server hands out is what the game reads: seven texts, each holding its slot's
// section, the same as the files the desktop host delivers.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "backend/BackendEnv.h"

namespace {

// libcurl may deliver one body in several chunks, so this appends. Returning any number other than
// the bytes received would make libcurl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A status of 0 means no transfer completed. It matches neither 200 nor 403, so an unreachable
// server cannot pass as an answer or as a refusal.
struct Answer {
    long status = 0;
    std::string body;
};

// The application id is sent either way; withKey decides just the second header, so the key is the
// one difference between the two tests' requests.
Answer get(const BackendEnv& env, const std::string& route, bool withKey) {
    Answer answer;
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) return answer;
    // curl_slist_append copies the text, so the temporary string may go. The list itself is not
    // copied by curl_easy_setopt and has to live until the transfer is over.
    curl_slist* headers = curl_slist_append(nullptr, ("X-Parse-Application-Id: " + env.appId).c_str());
    if (withKey) headers = curl_slist_append(headers, ("X-Parse-REST-API-Key: " + env.clientKey).c_str());
    std::string url = env.url + route;
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 20L);
    if (curl_easy_perform(curl.get()) == CURLE_OK)
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &answer.status);
    curl_slist_free_all(headers);
    return answer;
}

// Binary mode keeps the bytes as they are on disk, since the caller compares whole texts. A file
// that cannot be opened gives an empty string.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

TEST(BackendTuning, TheServerHandsOutTheSevenSectionsOfTheShippedFiles) {
    BackendEnv env = BackendEnv::load();
    if (!env.skipReason.empty()) GTEST_SKIP() << env.skipReason;
    // A state folder without a readable client.env leaves skipReason empty too, so this case fails
    // the test instead of skipping it.
    ASSERT_FALSE(env.url.empty()) << "no client settings in " << env.dir;

    Answer answer = get(env, "/config", true);
    ASSERT_EQ(answer.status, 200) << answer.body;
    Json::Value root;
    std::istringstream in(answer.body);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &root, nullptr)) << answer.body;
    const Json::Value& texts = root["params"]["tuningTexts"];
    ASSERT_TRUE(texts.isArray());
    ASSERT_EQ(texts.size(), 7u);

    // Both arrays are indexed by slot and must stay in the same order: slot 2 is compared with
    // 2_BossRewards.json and must hold a member named BossRewards.
    const char* files[] = {"0_InApp.json", "1_Enemy.json",    "2_BossRewards.json", "3_Weapon.json",
                           "4_World.json", "5_PowerUps.json", "6_GameUtils.json"};
    const char* sections[] = {"InApp", "Enemy", "BossRewards", "Weapon", "World", "PowerUps", "GameUtils"};
    std::string tuningDir = std::string(DUVOVO_SOURCE_DIR) + "/assets/tuning/";
    for (Json::ArrayIndex slot = 0; slot < 7; ++slot) {
        SCOPED_TRACE(files[slot]);
        ASSERT_TRUE(texts[slot].isString());
        EXPECT_EQ(texts[slot].asString(), fileText(tuningDir + files[slot]));
        Json::Value section;
        std::istringstream text(texts[slot].asString());
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), text, &section, nullptr));
        // Looking up a missing name yields null, which is neither object nor array, so an absent
        // section fails here.
        EXPECT_TRUE(section[sections[slot]].isObject() || section[sections[slot]].isArray());
    }
}

TEST(BackendTuning, WithoutTheClientKeyTheServerAnswersNothing) {
    BackendEnv env = BackendEnv::load();
    if (!env.skipReason.empty()) GTEST_SKIP() << env.skipReason;
    Answer answer = get(env, "/config", false);
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(answer.body.find("tuningTexts"), std::string::npos);
}
