/*
 * Fetches URLs through curl's multi interface on one worker thread. start checks the scheme, sets
 * up the worker on the first accepted request and puts the job in a queue guarded by the mutex.
 * The worker loop swaps that queue out, turns jobs into transfers, drives them together and hands
 * each finished result to its done callback. Those callbacks run on the worker thread, while
 * requests that fail inside start are answered on the caller's thread. The destructor stops and
 * joins the thread before it frees the multi handle.
 */
#include "engine/net/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/net/CurlSetup.h"

namespace engine {

namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::char_traits<char>::length(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

struct CurlTransport::Worker {
    struct Job {
        std::string url;
        std::function<void(Result)> done;
    };
    // Stays at one heap address until drop, because curl holds raw pointers to it, and to its
    // error buffer, while the transfer runs.
    struct Transfer {
        CURL* easy = nullptr;
        Job job;
        std::vector<uint8_t> body;
        size_t cap = 0;
        bool tooLarge = false;
        char error[CURL_ERROR_SIZE] = {};
    };

    explicit Worker(const Options& o) : options(o), noProxy(curl_setup::noProxyList()) {}

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // Counts the bytes that actually arrive, so the cap holds even when the server declares no
        // length. With a cap of 10 and 8 bytes stored, a chunk of 2 fits and a chunk of 3 aborts.
        if (t->body.size() + n > t->cap) {
            t->tooLarge = true;
            return 0;  // anything short of n aborts the transfer
        }
        t->body.insert(t->body.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
        return n;
    }

    // Does not return null: when curl gives no handle, easy stays null and run answers the job
    // with an error.
    Transfer* begin(Job job) {
        auto* t = new Transfer;
        t->job = std::move(job);
        t->cap = options.maxBodyBytes;
        t->easy = curl_easy_init();
        if (!t->easy) return t;
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, t->job.url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, options.maxRedirects);
        curl_setup::applyCommonOptions(
            e, {options.connectTimeoutMs, options.totalTimeoutMs, options.maxBodyBytes}, noProxy);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        // Lets run get from a finished easy handle back to its Transfer.
        curl_easy_setopt(e, CURLOPT_PRIVATE, t);
        return t;
    }

    Result outcome(Transfer* t, CURLcode code) const {
        Result r;
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = status;
        if (code == CURLE_OK) {
            // ok means the exchange completed, whatever the status: a 404 lands here too, with its
            // body.
            r.ok = true;
            r.body = std::move(t->body);
        } else if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            // An abort from write arrives as curl's general write error; tooLarge is what tells it
            // apart.
            r.error = stringFormat("response body larger than %zu bytes", options.maxBodyBytes);
        } else {
            r.error = t->error[0] ? t->error : curl_easy_strerror(code);
        }
        return r;
    }

    void drop(Transfer* t) {
        if (t->easy) {
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
        }
        delete t;
    }

    void run() {
        std::vector<Transfer*> active;
        for (;;) {
            std::deque<Job> jobs;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stopping) break;
                // Swapping keeps the lock short: transfers and callbacks run without it, so start
                // can queue more jobs meanwhile.
                jobs.swap(incoming);
            }
            for (Job& job : jobs) {
                Transfer* t = begin(std::move(job));
                if (!t->easy || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                    // Moved out first, since drop deletes the transfer and the job inside it.
                    auto done = std::move(t->job.done);
                    drop(t);
                    Result r;
                    r.error = "cannot start the request";
                    done(std::move(r));
                    continue;
                }
                active.push_back(t);
            }
            int running = 0;
            curl_multi_perform(multi, &running);

            // Gathered before any drop, because removing a handle from the multi handle
            // invalidates the messages that refer to it.
            std::vector<std::pair<Transfer*, CURLcode>> finished;
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                if (t) finished.emplace_back(t, msg->data.result);
            }
            for (auto& [t, code] : finished) {
                Result r = outcome(t, code);
                auto done = std::move(t->job.done);
                active.erase(std::find(active.begin(), active.end(), t));
                drop(t);
                done(std::move(r));
            }
            // Sleeps until there is socket activity, a curl timeout or a wakeup, for one second at
            // most.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // These end without their done being called, as do jobs still waiting in incoming.
        for (Transfer* t : active) drop(t);
    }

    Options options;
    std::string noProxy;
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::deque<Job> incoming;
    bool stopping = false;
    std::thread thread;
};

CurlTransport::CurlTransport() : CurlTransport(Options{}) {}

CurlTransport::CurlTransport(Options options) : options_(options) {}

CurlTransport::~CurlTransport() {
    if (!worker_) return;
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->stopping = true;
    }
    // Interrupts the poll, so the join below need not wait out its timeout.
    curl_multi_wakeup(worker_->multi);
    if (worker_->thread.joinable()) worker_->thread.join();
    curl_multi_cleanup(worker_->multi);
}

bool CurlTransport::isSupportedUrl(const std::string& url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

void CurlTransport::start(const std::string& url, std::function<void(Result)> done) {
    if (!done) return;
    if (!isSupportedUrl(url)) {
        ENGINE_LOG_ERROR("http: refused URL '%s' (only http:// and https://)", url.c_str());
        Result r;
        r.error = "unsupported URL scheme";
        done(std::move(r));
        return;
    }
    // The mutex does not cover worker_ itself, so calls to start must not overlap each other or
    // the destructor.
    if (!worker_) {
        curl_setup::initOnce();
        auto worker = std::make_unique<Worker>(options_);
        worker->multi = curl_multi_init();
        if (!worker->multi) {
            ENGINE_LOG_ERROR("http: cannot set up the network worker");
            Result r;
            r.error = "network unavailable";
            done(std::move(r));
            return;
        }
        Worker* w = worker.get();
        try {
            worker->thread = std::thread([w] { w->run(); });
        } catch (const std::system_error&) {
            // Freed by hand, since the destructor only cleans up a worker stored in worker_. That
            // stays null here, so the next start tries again.
            curl_multi_cleanup(worker->multi);
            ENGINE_LOG_ERROR("http: cannot start the network thread");
            Result r;
            r.error = "network unavailable";
            done(std::move(r));
            return;
        }
        worker_ = std::move(worker);
    }
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->incoming.push_back({url, std::move(done)});
    }
    curl_multi_wakeup(worker_->multi);
}

}  // namespace engine
