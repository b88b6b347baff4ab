#pragma once
// Private to the curl transports (engine/net and the desktop's game-server transport): the set-up every
// transfer of the game shares. Includes curl; never include it from a public header.

#include <curl/curl.h>

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <string>

namespace engine::curl_setup {

/// \brief Starts curl once per process, before the first transfer.
inline void initOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// \brief The hosts reached without a proxy: loopback always, whatever the environment says, and the
/// user's own list ("no_proxy" or "NO_PROXY") beside it.
inline std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    const char* env = std::getenv("no_proxy");
    if (!env) env = std::getenv("NO_PROXY");
    if (env && *env) list += std::string(",") + env;
    return list;
}

/// \brief Limits of one transfer.
struct Limits {
    long connectTimeoutMs = 0;
    long totalTimeoutMs = 0;
    size_t maxBodyBytes = 0;
};

/// \brief Sets what every transfer shares on `easy`: http and https only, the timeouts and the largest
/// answer body, no signals (transfers run on worker threads), no proxy for `noProxy` (which must outlive
/// the transfer), the game's user agent and any content encoding curl can undo.
inline void applyCommonOptions(CURL* easy, const Limits& limits, const std::string& noProxy) {
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Duvovo/1.0");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
}

}  // namespace engine::curl_setup
