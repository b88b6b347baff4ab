#pragma once
// Where the backend tests' server is: read from the client settings that scripts/backend writes in
// DUVOVO_BACKEND_DIR (set by ctest for the tests labelled "backend").
//
//   BackendEnv env = BackendEnv::load();
//   if (!env.skipReason.empty()) GTEST_SKIP() << env.skipReason;
//   ... env.url, env.appId, env.clientKey ...

#include <cstdlib>
#include <fstream>
#include <string>

struct BackendEnv {
    std::string url;         // e.g. http://127.0.0.1:1337/parse
    std::string appId;       // X-Parse-Application-Id
    std::string clientKey;   // X-Parse-REST-API-Key
    std::string dir;         // the server's state folder (logs/, run/)
    std::string skipReason;  // set when there is no server to test against

    static BackendEnv load() {
        BackendEnv env;
        const char* dir = std::getenv("DUVOVO_BACKEND_DIR");
        if (!dir || !*dir) {
            env.skipReason = "DUVOVO_BACKEND_DIR is unset: run the backend tests through ctest";
            return env;
        }
        env.dir = dir;
        std::ifstream unavailable(env.dir + "/unavailable");
        if (unavailable) {
            std::string reason;
            std::getline(unavailable, reason);
            env.skipReason = "the backend cannot be installed on this machine: " + reason;
            return env;
        }
        std::ifstream in(env.dir + "/client.env");
        std::string line;
        while (std::getline(in, line)) {
            std::string::size_type eq = line.find('=');
            if (eq == std::string::npos) continue;
            std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            if (key == "DUVOVO_PARSE_URL")
                env.url = value;
            else if (key == "DUVOVO_PARSE_APP_ID")
                env.appId = value;
            else if (key == "DUVOVO_PARSE_CLIENT_KEY")
                env.clientKey = value;
        }
        return env;
    }
};
