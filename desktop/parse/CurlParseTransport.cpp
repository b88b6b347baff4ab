#include "desktop/parse/CurlParseTransport.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isWebUrl(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        size_t n = std::char_traits<char>::length(prefix);
        if (url.size() < n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// Loopback never goes through a proxy, whatever the environment says; the user's own list still counts.
std::string noProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    const char* env = std::getenv("no_proxy");
    if (!env) env = std::getenv("NO_PROXY");
    if (env && *env) list += std::string(",") + env;
    return list;
}

}  // namespace

struct CurlParseTransport::Worker {
    struct Job {
        Request request;
        std::function<void(Result)> done;
    };
    struct Body {
        std::string data;
        size_t cap = 0;
        bool tooLarge = false;
    };

    explicit Worker(const Options& o) : options(o), noProxy(noProxyList()) {}

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* b = static_cast<Body*>(user);
        size_t n = size * count;
        if (b->data.size() + n > b->cap) {
            b->tooLarge = true;
            return 0;  // anything short of n aborts the transfer
        }
        b->data.append(data, n);
        return n;
    }

    static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        // Non-zero aborts the transfer: the transport is going away.
        return static_cast<Worker*>(user)->stopping.load() ? 1 : 0;
    }

    Result perform(const Request& request) {
        Result r;
        CURL* e = curl_easy_init();
        if (!e) {
            r.error = "cannot start the request";
            return r;
        }
        Body body;
        body.cap = options.maxBodyBytes;
        char error[CURL_ERROR_SIZE] = {};
        curl_slist* headers = nullptr;
        for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());
        curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.method != "GET") {
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
        curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // signals and worker threads do not mix
        curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
        curl_easy_setopt(e, CURLOPT_USERAGENT, "Duvovo/1.0");
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Worker::progress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
        CURLcode code = curl_easy_perform(e);
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        if (code == CURLE_OK) {
            r.ok = true;
            r.status = status;
            r.body = std::move(body.data);
        } else if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = engine::stringFormat("answer larger than %zu bytes", options.maxBodyBytes);
        } else {
            r.error = error[0] ? error : curl_easy_strerror(code);
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(e);
        return r;
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return stopping.load() || !jobs.empty(); });
                if (stopping.load()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Result r = perform(job.request);
            // A transfer cut short by the shutdown is not answered.
            if (stopping.load()) return;
            job.done(std::move(r));
        }
    }

    Options options;
    std::string noProxy;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    std::atomic<bool> stopping{false};
    std::thread thread;
};

CurlParseTransport::CurlParseTransport() : CurlParseTransport(Options{}) {}

CurlParseTransport::CurlParseTransport(Options options) : options_(options) {}

CurlParseTransport::~CurlParseTransport() {
    if (!worker_) return;
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->stopping = true;
    }
    worker_->wake.notify_all();
    if (worker_->thread.joinable()) worker_->thread.join();
}

void CurlParseTransport::start(Request request, std::function<void(Result)> done) {
    if (!done) return;
    if (!isWebUrl(request.url)) {
        ENGINE_LOG_ERROR("game server: refused address \"%s\" (only http:// and https://)",
                         request.url.c_str());
        Result r;
        r.error = "unsupported address";
        done(std::move(r));
        return;
    }
    if (!worker_) {
        initCurlOnce();
        auto worker = std::make_unique<Worker>(options_);
        Worker* w = worker.get();
        try {
            worker->thread = std::thread([w] { w->run(); });
        } catch (const std::system_error&) {
            ENGINE_LOG_ERROR("game server: cannot start the network thread");
            Result r;
            r.error = "network unavailable";
            done(std::move(r));
            return;
        }
        worker_ = std::move(worker);
    }
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->jobs.push_back({std::move(request), std::move(done)});
    }
    worker_->wake.notify_one();
}
