/*
 * Drives the HTTP client singleton against a fake transport, so the tests decide when and how each
 * request is answered. A request goes through the client to the transport, the test answers it by
 * index or URL, and the answer then waits in the main-thread queue until a frame or a direct queue
 * run calls the handler. Handlers copy what they saw into Seen records, and expectations are
 * checked on those copies after the frame. The client owns the transport, so the fixture's raw
 * pointer to it is good only until the client is reset or given another one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scheduler.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"
#include "engine/testing/FakeHttpTransport.h"
#include "support/LogCapture.h"

namespace {

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::HttpTransport;
using engine::RefPtr;
using engine::WeakPtr;
using engine::testing::FakeHttpTransport;
using nettest::frame;
using test_support::LogCapture;

// What a handler saw, copied out so the response itself may go away.
struct Seen {
    // The default status of -1 differs from the 0 that the tests expect when no HTTP status came
    // back, so an unfilled record can't pass for a failed request.
    bool succeeded = false;
    long status = -1;
    std::string body, error, tag;
    // Kept for comparing addresses only. The request may be destroyed a frame after its answer, so
    // don't dereference this from a stored record.
    HttpRequest* request = nullptr;
    // The thread the handler ran on, which shows whether an answer given on another thread was
    // brought back to the test's own.
    std::thread::id thread;
};

// Has to be called from inside the handler, because it records the current thread and reads a
// response that may not outlive the frame. The braces fill Seen by position, so a field added
// there needs its value at the same place here.
Seen see(HttpResponse* r) {
    return {r->isSucceed(), r->getResponseCode(), r->getResponseDataString(), r->getErrorBuffer(),
            r->getTag(),    r->getHttpRequest(),  std::this_thread::get_id()};
}

// A screen that asks for data and may be gone when the answer comes.
struct Screen : engine::Ref {
    // Borrowed from the test and dereferenced without a check, so it must be set before a request
    // can be answered and must outlive the last callback.
    std::vector<Seen>* log = nullptr;
    HttpClient* client = nullptr;
    // Remembers the client it was given, so a test can check that the target and selector form
    // passes the client along as well as the response.
    void onResponse(HttpClient* c, HttpResponse* r) {
        client = c;
        log->push_back(see(r));
    }
};

// Client and director are singletons that outlive a test, so the fixture resets them on both sides
// to keep requests and queued work from leaking into the next test.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { freshClient(); }
    // The pool is drained last so that autoreleased objects let go by the two resets are destroyed
    // while the fixture, which handlers capture by pointer, still exists.
    void TearDown() override {
        HttpClient::getInstance()->reset();
        Director::getInstance()->reset();
        engine::AutoreleasePool::current().drain();
    }

    // A new director and a new fake network; table cases start each row with it.
    void freshClient() {
        // Clearing the records along with the director lets each table row expect exactly one
        // answer, whatever earlier rows received.
        Director::getInstance()->reset();
        seen_.clear();
        auto fake = std::make_unique<FakeHttpTransport>();
        // The pointer is taken before the move, because the unique_ptr is empty once the client
        // has taken the transport.
        net_ = fake.get();
        HttpClient::getInstance()->setTransport(std::move(fake));
    }

    // Sends a request whose handler appends to `seen_`.
    HttpRequest* send(const std::string& url, const std::string& tag = {}) {
        // The caller gets a pointer it doesn't own: the autorelease pool and then the waiting
        // client keep the request alive. The handler is set before sending because the transport
        // may answer while the request is still being started.
        HttpRequest* r = HttpRequest::create(url, tag);
        r->setResponseCallback([this](HttpResponse* response) { seen_.push_back(see(response)); });
        HttpClient::getInstance()->send(r);
        return r;
    }

    // Requests are addressed by the order in which they started, from 0, and an index keeps its
    // meaning after other requests have been answered.
    FakeHttpTransport* net_ = nullptr;
    std::vector<Seen> seen_;
};

TEST_F(HttpClientTest, AnswersReachTheHandlerOnlyInsideAFrame) {
    // However the transport answers, the handler waits for the main-thread queue to run.
    struct Case {
        const char* name;
        // Either step may be null when a row has nothing to do there; an empty std::function tests
        // false, and the loop checks before calling.
        std::function<void(FakeHttpTransport&)> prepare;  // before the request starts
        std::function<void(FakeHttpTransport&)> answer;   // after it started
        std::function<void()> runQueue;
    };
    auto viaFrame = [] { frame(); };
    auto viaQueue = [] { Director::getInstance()->getScheduler()->runQueuedFunctions(); };
    // A failed ASSERT here only leaves the lambda, not the test. The expectations after the call
    // still run and show the consequence.
    auto respondLater = [](FakeHttpTransport& n) { ASSERT_TRUE(n.respond(0, 200, "hello")); };
    const Case cases[] = {
        {"answered later, frame", nullptr, respondLater, viaFrame},
        {"answered later, queue run by hand", nullptr, respondLater, viaQueue},
        {"answered inside start",
         [](FakeHttpTransport& n) {
             // This answers during the send call itself. It is the row where a client that passed
             // answers straight on would call the handler before send returned.
             n.setAutoResponder([](const std::string&) {
                 HttpTransport::Result r;
                 r.ok = true;
                 r.status = 200;
                 r.body = {'h', 'e', 'l', 'l', 'o'};
                 return std::optional<HttpTransport::Result>(r);
             });
         },
         nullptr, viaFrame},
        {"answered from another thread", nullptr,
         [](FakeHttpTransport& n) {
             // Joining before the checks means the answer has been fully handed over when they
             // run, so the row tests the change of thread without depending on timing.
             std::thread t([&n] { n.respond(0, 200, "hello"); });
             t.join();
         },
         viaFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshClient();
        if (c.prepare) c.prepare(*net_);
        HttpRequest* req = send("http://example.test/a", "tag-a");
        EXPECT_EQ(net_->requestedUrls(), std::vector<std::string>{"http://example.test/a"});
        if (c.answer) c.answer(*net_);
        // The two counts differ on purpose here: the transport is finished with the request, while
        // the client counts it as pending until its handler has run.
        EXPECT_EQ(net_->openCount(), 0u);
        EXPECT_TRUE(seen_.empty()) << "handler ran outside a frame";
        EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 1u);

        c.runQueue();
        ASSERT_EQ(seen_.size(), 1u);
        EXPECT_TRUE(seen_[0].succeeded);
        EXPECT_EQ(seen_[0].status, 200);
        EXPECT_EQ(seen_[0].body, "hello");
        EXPECT_EQ(seen_[0].error, "");
        EXPECT_EQ(seen_[0].tag, "tag-a");
        EXPECT_EQ(seen_[0].request, req);
        EXPECT_EQ(seen_[0].thread, std::this_thread::get_id());
        EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
        // Another frame shows that delivery took the answer off the queue, so it isn't handed out
        // again.
        frame();
        EXPECT_EQ(seen_.size(), 1u) << "answered twice";
    }
}

// Requests start as one, two, three but are answered as three, one, then two, and the handlers
// must follow the answers. Index 1 still means the second request after its neighbours are
// answered, which is why the later respond(1) reaches "two".
TEST_F(HttpClientTest, AnswersComeInTheOrderTheyArriveWithTheirOwnTags) {
    send("http://example.test/1", "one");
    send("http://example.test/2", "two");
    send("http://example.test/3", "three");
    ASSERT_TRUE(net_->respondTo("http://example.test/3", 200, "c"));
    ASSERT_TRUE(net_->respond(0, 200, "a"));
    frame();
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].tag, "three");
    EXPECT_EQ(seen_[0].body, "c");
    EXPECT_EQ(seen_[1].tag, "one");
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 1u);
    ASSERT_TRUE(net_->respond(1, 200, "b"));
    EXPECT_FALSE(net_->respond(1, 200, "again")) << "a request is answered once";
    frame();
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[2].tag, "two");
}

// The rows bracket the success range: 204 and 299 succeed while 302, 404 and 500 fail. An HTTP
// failure keeps its body and gets a reason built from the status; a network failure has status 0
// and carries the transport's own text.
TEST_F(HttpClientTest, FailuresReachTheHandlerWithStatusAndReason) {
    struct Case {
        const char* name;
        std::function<void(FakeHttpTransport&)> answer;
        bool succeeded;
        long status;
        std::string body, error;
    };
    const Case cases[] = {
        {"network down", [](FakeHttpTransport& n) { n.failNetwork(0, "could not connect"); }, false, 0, "",
         "could not connect"},
        {"not found", [](FakeHttpTransport& n) { n.respond(0, 404, "nope"); }, false, 404, "nope",
         "HTTP status 404"},
        {"server error", [](FakeHttpTransport& n) { n.respond(0, 500, ""); }, false, 500, "",
         "HTTP status 500"},
        {"redirect not followed", [](FakeHttpTransport& n) { n.respond(0, 302, ""); }, false, 302, "",
         "HTTP status 302"},
        {"no content is a success", [](FakeHttpTransport& n) { n.respond(0, 204, ""); }, true, 204, "", ""},
        {"last 2xx", [](FakeHttpTransport& n) { n.respond(0, 299, "x"); }, true, 299, "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshClient();
        // Created anew for each row, so a failure logged by an earlier row can't satisfy this one.
        LogCapture logs;
        send("http://example.test/f");
        c.answer(*net_);
        frame();
        ASSERT_EQ(seen_.size(), 1u);
        EXPECT_EQ(seen_[0].succeeded, c.succeeded);
        EXPECT_EQ(seen_[0].status, c.status);
        EXPECT_EQ(seen_[0].body, c.body);
        EXPECT_EQ(seen_[0].error, c.error);
        // Comparing the two flags checks both directions: a failure has to be logged with its URL,
        // and a success must not be.
        EXPECT_EQ(logs.contains("http://example.test/f failed"), !c.succeeded);
    }
}

// The bytes include zeros at both ends, a CR LF pair and values that aren't valid UTF-8, so
// cutting at a zero, translating line ends or re-encoding would all show up.
TEST_F(HttpClientTest, BodyBytesArriveUntouched) {
    send("http://example.test/bin");
    HttpTransport::Result r;
    r.ok = true;
    r.status = 200;
    r.body = {0x00, 0xff, 0x0d, 0x0a, 0x80, 0x00};
    ASSERT_TRUE(net_->answer(0, r));
    std::vector<uint8_t> got;
    // A second request to read the raw vector, not the string copy.
    HttpRequest* raw = HttpRequest::create("http://example.test/bin2");
    // The vector is copied inside the handler, because the response may be gone once the frame
    // ends.
    raw->setResponseCallback([&](HttpResponse* response) { got = response->getResponseData(); });
    HttpClient::getInstance()->send(raw);
    ASSERT_TRUE(net_->answer(1, r));
    frame();
    EXPECT_EQ(got, r.body);
    ASSERT_EQ(seen_.size(), 1u);
    // The length is given explicitly; without it the string would end at its leading zero byte and
    // be empty.
    EXPECT_EQ(seen_[0].body, std::string("\0\xff\r\n\x80\0", 6));
}

// A new object starts with one reference and RefPtr adds its own, so the release leaves the RefPtr
// as sole owner. The screen therefore stays alive until the test ends.
TEST_F(HttpClientTest, TargetAndSelectorFormReachesALiveTarget) {
    RefPtr<Screen> screen(new Screen);
    screen->release();
    std::vector<Seen> log;
    screen->log = &log;
    HttpRequest* r = HttpRequest::create("http://example.test/s", "scores");
    r->setResponseCallback(screen.get(), httpresponse_selector(Screen::onResponse));
    EXPECT_TRUE(r->hasHandler());
    HttpClient::getInstance()->send(r);
    net_->respond(0, 200, "ok");
    frame();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].tag, "scores");
    EXPECT_EQ(screen->client, HttpClient::getInstance());
}

// The last call wins: the function is set first and the target second, so only the target hears
// the answer. The opposite order isn't exercised here.
TEST_F(HttpClientTest, SettingOneHandlerFormReplacesTheOther) {
    RefPtr<Screen> screen(new Screen);
    screen->release();
    std::vector<Seen> log;
    screen->log = &log;
    int functionCalls = 0;
    HttpRequest* r = HttpRequest::create("http://example.test/x");
    r->setResponseCallback([&](HttpResponse*) { ++functionCalls; });
    r->setResponseCallback(screen.get(), httpresponse_selector(Screen::onResponse));
    HttpClient::getInstance()->send(r);
    net_->respond(0, 200, "");
    frame();
    EXPECT_EQ(functionCalls, 0);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(HttpClientTest, LateAnswersReachNobody) {
    // A screen that left (detached, or destroyed) must never hear its answer, whether the answer
    // arrives after it left or was already queued for the next frame.
    enum class Leave { Detach, DestroyTarget };
    struct Case {
        const char* name;
        Leave how;
        bool answerBeforeLeaving;
    };
    const Case cases[] = {
        {"detached, answer after", Leave::Detach, false},
        {"detached, answer already queued", Leave::Detach, true},
        {"target destroyed, answer after", Leave::DestroyTarget, false},
        {"target destroyed, answer already queued", Leave::DestroyTarget, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshClient();
        std::vector<Seen> log;
        int functionCalls = 0;
        // The test holds the only reference, dropped by the release further down. The screen is
        // destroyed in every row, but only the DestroyTarget rows have a request pointing at it.
        auto* screen = new Screen;
        screen->log = &log;
        WeakPtr<Screen> watch(screen);

        HttpRequest* r = HttpRequest::create("http://example.test/late");
        if (c.how == Leave::Detach) {
            r->setResponseCallback([&](HttpResponse*) { ++functionCalls; });
        } else {
            r->setResponseCallback(screen, httpresponse_selector(Screen::onResponse));
        }
        HttpClient::getInstance()->send(r);
        if (c.answerBeforeLeaving) net_->respond(0, 200, "late");

        if (c.how == Leave::Detach) {
            r->detach();
            EXPECT_FALSE(r->hasHandler());
        }
        // No frame has run since the request was created, so the pool hasn't been drained and the
        // request can still be queried after its target is gone.
        screen->release();
        EXPECT_FALSE(watch) << "the request must not keep its target alive";
        if (c.how == Leave::DestroyTarget) {
            EXPECT_FALSE(r->hasHandler());
        }

        if (!c.answerBeforeLeaving) net_->respond(0, 200, "late");
        // The request must leave the pending count even though nobody hears the answer. The second
        // frame would catch a delivery that came one frame late.
        frame();
        frame();
        EXPECT_EQ(functionCalls, 0);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
    }
}

TEST_F(HttpClientTest, RequestIsRetainedUntilItsAnswerIsHandled) {
    WeakPtr<HttpRequest> watch(send("http://example.test/keep"));
    // Drains the pool's reference from create, so whatever keeps the request alive from here on is
    // the client.
    engine::AutoreleasePool::current().drain();
    ASSERT_TRUE(watch) << "the client must keep a waiting request alive";
    frame();
    EXPECT_TRUE(watch);
    net_->respond(0, 200, "");
    frame();  // handled, then the frame's drain lets the response go, and with it the request
    frame();
    EXPECT_FALSE(watch);
    EXPECT_EQ(seen_.size(), 1u);
}

// The two refusals differ: a null request is only logged, since there is no handler to tell, while
// an empty URL produces a failed response with status 0 that takes the usual route through the
// queue.
TEST_F(HttpClientTest, BadRequestsFailSafely) {
    LogCapture logs;
    HttpClient::getInstance()->send(nullptr);
    EXPECT_TRUE(logs.contains("send without a request"));
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);

    send("", "empty");
    EXPECT_EQ(net_->requestCount(), 0u) << "nothing to fetch";
    EXPECT_TRUE(seen_.empty()) << "even a refusal waits for the frame";
    frame();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_FALSE(seen_[0].succeeded);
    EXPECT_EQ(seen_[0].status, 0);
    EXPECT_EQ(seen_[0].error, "no URL");
    EXPECT_EQ(seen_[0].tag, "empty");
    EXPECT_TRUE(logs.contains("has no URL"));
}

// Covers both waiting states at once: the first request has an answer queued and the second is
// still open at the transport, so both count as pending before the reset.
TEST_F(HttpClientTest, ResetDropsWaitingRequestsAndTheirAnswers) {
    WeakPtr<HttpRequest> first(send("http://example.test/1"));
    send("http://example.test/2");
    net_->respond(0, 200, "queued already");
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 2u);

    HttpClient::getInstance()->reset();
    net_ = nullptr;  // gone with the reset
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
    // Running frames gives the queued answer its chance to be delivered, and lets the pool drain
    // so that the weak pointer can go null.
    frame();
    frame();
    EXPECT_TRUE(seen_.empty());
    EXPECT_FALSE(first);

    // A fresh transport works as before.
    auto fake = std::make_unique<FakeHttpTransport>();
    // A local pointer is enough, as the send helper goes through the client and doesn't use the
    // fixture's pointer, which stays null.
    FakeHttpTransport* again = fake.get();
    HttpClient::getInstance()->setTransport(std::move(fake));
    send("http://example.test/3", "three");
    again->respond(0, 200, "x");
    frame();
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].tag, "three");
}

// The handler sends while the client is in the middle of delivering, so delivery has to cope with
// its pending requests changing. The new request starts at once, within the same frame, but its
// answer needs a later one.
TEST_F(HttpClientTest, HandlerMaySendTheNextRequest) {
    HttpRequest* r = HttpRequest::create("http://example.test/page1");
    r->setResponseCallback([this](HttpResponse* response) {
        seen_.push_back(see(response));
        send("http://example.test/page2", "second");
    });
    HttpClient::getInstance()->send(r);
    net_->respond(0, 200, "1");
    frame();
    ASSERT_EQ(seen_.size(), 1u);
    ASSERT_EQ(net_->requestCount(), 2u);
    EXPECT_EQ(net_->requestedUrls()[1], "http://example.test/page2");
    net_->respond(1, 200, "2");
    frame();
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[1].tag, "second");
}

// Uses the fake without a client, so there is no queue and the callback runs directly with no
// frame. The refused calls must not reach it: only failNetwork counts, which gives exactly one
// answer.
TEST(FakeHttpTransportTest, UnknownOrAnsweredRequestsAreRefused) {
    LogCapture logs;
    FakeHttpTransport net;
    int answers = 0;
    net.start("http://a.test/", [&](HttpTransport::Result) { ++answers; });
    EXPECT_TRUE(net.isOpen(0));
    EXPECT_FALSE(net.respond(1, 200, ""));
    EXPECT_FALSE(net.respondTo("http://b.test/", 200, ""));
    EXPECT_TRUE(logs.contains("no open request"));
    EXPECT_TRUE(net.failNetwork(0));
    EXPECT_FALSE(net.isOpen(0));
    EXPECT_FALSE(net.respond(0, 200, ""));
    EXPECT_EQ(answers, 1);
}

}  // namespace
