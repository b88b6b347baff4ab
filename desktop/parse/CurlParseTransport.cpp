/*
 * Runs HTTP requests one at a time on a background thread, so the caller never waits for the
 * network. A request passes from start into a locked queue, the worker loop takes it out, performs
 * it with libcurl and hands the result to the request's callback. That callback runs on the worker
 * thread, except when start turns a request down, where it runs on the caller's before start
 * returns. Destruction stops the loop, cuts short the running transfer and drops what is still
 * queued without calling back.
 */
#include "desktop/parse/CurlParseTransport.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/CurlSetup.h"
#include "engine/net/CurlTransport.h"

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

    explicit Worker(const Options& o) : options(o), noProxy(engine::curl_setup::noProxyList()) {}

    static size_t write(char* data, size_t size, size_t count, void* user) {
        auto* b = static_cast<Body*>(user);
        size_t n = size * count;
        // The cap is inclusive: with a cap of 10 and 8 bytes held, a chunk of 2 is kept and one of
        // 3 aborts the transfer.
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
            // libcurl keeps this pointer without copying, so the request must outlive the
            // transfer; run holds the job until perform returns. The explicit size lets a body
            // contain zero bytes.
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        }
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        engine::curl_setup::applyCommonOptions(
            e, {options.connectTimeoutMs, options.totalTimeoutMs, options.maxBodyBytes}, noProxy);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::write);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &body);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, error);
        // libcurl calls the progress function only with this at 0; without it the destructor's
        // join would wait for the transfer to end by itself.
        curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Worker::progress);
        curl_easy_setopt(e, CURLOPT_XFERINFODATA, this);
        CURLcode code = curl_easy_perform(e);
        long status = 0;
        curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
        if (code == CURLE_OK) {
            // Tells only that the transfer completed; an HTTP error such as 404 is left for the
            // caller to read from the status.
            r.ok = true;
            r.status = status;
            r.body = std::move(body.data);
        } else if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = engine::stringFormat("answer larger than %zu bytes", options.maxBodyBytes);
        } else {
            // libcurl may fail without filling the buffer, hence the general text for the code.
            r.error = error[0] ? error : curl_easy_strerror(code);
        }
        // The list is not copied by libcurl, so it is freed only once the transfer is over.
        curl_slist_free_all(headers);
        curl_easy_cleanup(e);
        return r;
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The predicate covers spurious wakes and jobs queued before the wait began.
                wake.wait(lock, [&] { return stopping.load() || !jobs.empty(); });
                if (stopping.load()) return;
                // Taken out under the lock but performed after its release, so start can queue
                // more during a transfer.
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
        // Set under the mutex, or the worker could test the flag, miss the notify and sleep on
        // while join waits.
        worker_->stopping = true;
    }
    worker_->wake.notify_all();
    if (worker_->thread.joinable()) worker_->thread.join();
}

void CurlParseTransport::start(Request request, std::function<void(Result)> done) {
    if (!done) return;
    if (!engine::CurlTransport::isSupportedUrl(request.url)) {
        ENGINE_LOG_ERROR("game server: refused address \"%s\" (only http:// and https://)",
                         request.url.c_str());
        Result r;
        r.error = "unsupported address";
        done(std::move(r));
        return;
    }
    // The thread starts with the first accepted request. No lock guards worker_ itself, so calls
    // to start must not overlap.
    if (!worker_) {
        engine::curl_setup::initOnce();
        auto worker = std::make_unique<Worker>(options_);
        // Moving the unique_ptr into worker_ leaves the Worker at the same address, so the
        // thread's pointer stays valid.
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
        // Stored only once the thread runs; after a failure worker_ stays null and the next start
        // tries again.
        worker_ = std::move(worker);
    }
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->jobs.push_back({std::move(request), std::move(done)});
    }
    worker_->wake.notify_one();
}
