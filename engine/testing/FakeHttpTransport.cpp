/*
 * Keeps each request in a list that only grows, so the position of a request is its permanent
 * number. A request enters through start, which may answer it at once through the auto responder;
 * otherwise it stays open until a test answers it. Every answer ends in the answer method, which
 * closes the request and runs its callback. One mutex guards the list and the responder, and is
 * released before callbacks run.
 */
#include "engine/testing/FakeHttpTransport.h"

#include "engine/core/Log.h"

namespace engine::testing {

void FakeHttpTransport::start(const std::string& url, std::function<void(Result)> done) {
    AutoResponder responder;
    size_t index = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back({url, std::move(done), true});
        index = requests_.size() - 1;
        // Copied so it can run after the lock is released: a responder that calls back into this
        // transport would otherwise deadlock on the mutex.
        responder = auto_;
    }
    if (!responder) return;
    // Runs on the caller's thread, so done may be called before start returns.
    if (std::optional<Result> r = responder(url)) answer(index, std::move(*r));
}

std::vector<std::string> FakeHttpTransport::requestedUrls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> urls;
    urls.reserve(requests_.size());
    for (const Pending& p : requests_) urls.push_back(p.url);
    return urls;
}

size_t FakeHttpTransport::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

size_t FakeHttpTransport::openCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    for (const Pending& p : requests_) n += p.open ? 1 : 0;
    return n;
}

bool FakeHttpTransport::isOpen(size_t index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return index < requests_.size() && requests_[index].open;
}

bool FakeHttpTransport::answer(size_t index, Result result) {
    std::function<void(Result)> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index >= requests_.size() || !requests_[index].open) {
            ENGINE_LOG_ERROR("fake http: no open request #%zu", index);
            return false;
        }
        // Closed under the same lock as the check, so when two threads answer one request only the
        // first gets the callback.
        requests_[index].open = false;
        done = std::move(requests_[index].done);
    }
    // Outside the lock: the callback may start another request.
    if (done) done(std::move(result));
    return true;
}

bool FakeHttpTransport::respond(size_t index, long status, const std::string& body) {
    Result r;
    r.ok = true;
    r.status = status;
    r.body.assign(body.begin(), body.end());
    return answer(index, std::move(r));
}

bool FakeHttpTransport::respondTo(const std::string& url, long status, const std::string& body) {
    size_t index = 0;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < requests_.size() && !found; ++i) {
            if (requests_[i].open && requests_[i].url == url) {
                index = i;
                found = true;
            }
        }
    }
    if (!found) {
        ENGINE_LOG_ERROR("fake http: no open request for %s", url.c_str());
        return false;
    }
    // The index stays valid without the lock, but another thread may answer first; respond then
    // returns false.
    return respond(index, status, body);
}

bool FakeHttpTransport::failNetwork(size_t index, const std::string& error) {
    Result r;
    r.error = error;
    return answer(index, std::move(r));
}

void FakeHttpTransport::setAutoResponder(AutoResponder responder) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto_ = std::move(responder);
}

}  // namespace engine::testing
