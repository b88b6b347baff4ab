/*
 * Runs the libcurl transport over real sockets against a small HTTP server living in the same
 * process on the loopback address. The server thread handles one connection at a time, records the
 * requested path and sends back prepared bytes, while the test thread sends requests and runs
 * frames until the callbacks have filled in their answers. The two threads share a stop flag and a
 * list of paths guarded by a mutex. That list also tells a test when a request has really arrived,
 * which matters where a transfer is to be broken off halfway.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/net/CurlTransport.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequest.h"
#include "engine/net/HttpResponse.h"
#include "engine/scene/Director.h"
#include "support/LogCapture.h"

namespace {

using engine::CurlTransport;
using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::HttpTransport;
using nettest::runFramesUntil;
using test_support::LogCapture;
using Clock = std::chrono::steady_clock;
using Routes = std::map<std::string, std::string>;

// Content-Length is computed from the body, so the two cannot disagree. Extra headers must each
// end in CRLF, because the blank line that closes the head follows them directly.
std::string reply(int status, const char* reason, const std::string& body, const std::string& headers = {}) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" + headers +
           "\r\n" + body;
}

// A one-thread HTTP server on 127.0.0.1 that answers canned responses by path. It stops by itself
// after a while even if nobody calls, and a path mapped to "" is held open without an answer.
class LocalHttpServer {
public:
    // On failure port_ stays 0 and no thread is started. That is what ok() reports, so check it
    // before using url().
    explicit LocalHttpServer(Routes routes) : routes_(std::move(routes)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return;
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port, and getsockname below reads back which one it
        // was.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        port_ = ntohs(addr.sin_port);
        // Started in the constructor body, when mutex_ and seen_ already exist. They are declared
        // after thread_, so a thread started in the initializer list could run ahead of them.
        thread_ = std::thread([this] { run(); });
    }
    ~LocalHttpServer() {
        // The order matters: the flag ends the loop, join waits for it, and only then is the
        // listening socket closed, since run() polls it until the end.
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }

    bool ok() const { return port_ != 0; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    std::vector<std::string> paths() const {
        // The server thread may be appending, so the list is copied under the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    void run() {
        std::vector<int> held;
        auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!stop_ && Clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            // The 20 ms timeout bounds how long an idle server takes to notice stop_; timeouts and
            // errors both go back to the loop condition.
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::string path = readPath(client);
            std::string answer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Recorded before any answer is sent, so even a request that is held open shows up
                // in paths() while its connection still exists.
                seen_.push_back(path);
                auto it = routes_.find(path);
                answer = it == routes_.end() ? reply(404, "Not Found", "no route") : it->second;
            }
            if (answer.empty()) {
                // As long as the socket stays open, the client sees neither data nor an end of
                // stream. Held sockets are closed when the loop ends.
                held.push_back(client);
                continue;
            }
            for (size_t sent = 0; sent < answer.size();) {
                // send may take only part of the data, so the loop goes on from the offset
                // reached. A client can hang up early, and MSG_NOSIGNAL turns that into an error
                // return instead of a SIGPIPE that would end the test process.
                ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::close(client);
        }
        for (int c : held) ::close(c);
    }

    // Reads the request head (bounded) and returns its path.
    std::string readPath(int client) {
        std::string head;
        auto until = Clock::now() + std::chrono::seconds(3);
        char buf[1024];
        // The head may arrive in pieces, so the end marker is searched for in everything
        // collected. The size is checked before each read, so the text can pass 16384 by at most
        // 1023 bytes.
        while (head.find("\r\n\r\n") == std::string::npos && Clock::now() < until && head.size() < 16384) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t n = ::recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<size_t>(n));
        }
        // Takes the text between the first two spaces: "GET /hello HTTP/1.1" gives "/hello". With
        // fewer than two spaces the result is empty, which run() then looks up like any other
        // path.
        size_t a = head.find(' ');
        size_t b = a == std::string::npos ? a : head.find(' ', a + 1);
        return b == std::string::npos ? std::string() : head.substr(a + 1, b - a - 1);
    }

    Routes routes_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> seen_;
};

// A loopback port nobody listens on: bound once to learn a free number, then closed again.
int unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so bind picks a free one. If anything fails the
    // function returns 0, which the caller has to check.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

struct Answer {
    bool done = false, succeeded = false;
    // Starts at -1 because 0 is a real result, reported when the connection is refused.
    long status = -1;
    std::vector<uint8_t> body;
    std::string error;
};

class CurlTransportTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        HttpClient::getInstance()->reset();  // the real network
    }
    void TearDown() override {
        HttpClient::getInstance()->reset();
        Director::getInstance()->reset();
        engine::AutoreleasePool::current().drain();
    }
    // Sends a GET through the client; the answer lands in the returned slot.
    std::shared_ptr<Answer> get(const std::string& url) {
        // The callback shares ownership of the slot, so an answer can be written even if the test
        // has already let go of its pointer.
        auto slot = std::make_shared<Answer>();
        HttpRequest* r = HttpRequest::create(url);
        r->setResponseCallback([slot](HttpResponse* response) {
            slot->done = true;
            slot->succeeded = response->isSucceed();
            slot->status = response->getResponseCode();
            slot->body = response->getResponseData();
            slot->error = response->getErrorBuffer();
        });
        HttpClient::getInstance()->send(r);
        return slot;
    }
};

TEST_F(CurlTransportTest, FetchesFromALocalServer) {
    // The length is given explicitly because the data starts with a zero byte, at which a plain C
    // string would end. Zero, high bytes and a line break together show that the body arrives
    // unaltered.
    const std::string bytes("\x00\x01\xff\xfe body \r\n\x80", 14);
    LocalHttpServer server({
        {"/hello", reply(200, "OK", bytes, "Content-Type: application/octet-stream\r\n")},
        {"/missing", reply(404, "Not Found", "nope")},
        {"/moved", reply(302, "Found", "", "Location: /hello\r\n")},
    });
    ASSERT_TRUE(server.ok());
    // Taken while the server is already bound, so it cannot be the server's own port.
    const int closed = unusedPort();
    ASSERT_NE(closed, 0);

    auto hello = get(server.url("/hello"));
    auto missing = get(server.url("/missing"));
    auto moved = get(server.url("/moved"));
    auto refused = get("http://127.0.0.1:" + std::to_string(closed) + "/x");
    EXPECT_FALSE(hello->done) << "answers come on a frame, not during send";

    ASSERT_TRUE(runFramesUntil([&] { return hello->done && missing->done && moved->done && refused->done; }));

    EXPECT_TRUE(hello->succeeded);
    EXPECT_EQ(hello->status, 200);
    EXPECT_EQ(std::string(hello->body.begin(), hello->body.end()), bytes);

    EXPECT_FALSE(missing->succeeded);
    EXPECT_EQ(missing->status, 404);
    // A 404 counts as a failure, yet the body sent with it is still delivered.
    EXPECT_EQ(std::string(missing->body.begin(), missing->body.end()), "nope");
    EXPECT_EQ(missing->error, "HTTP status 404");

    EXPECT_TRUE(moved->succeeded) << "redirects are followed";
    // The status is that of the page finally reached, not the 302 on the way.
    EXPECT_EQ(moved->status, 200);
    EXPECT_EQ(moved->body.size(), bytes.size());

    EXPECT_FALSE(refused->succeeded);
    // No HTTP response ever arrived, so there is no status to report, only an error text.
    EXPECT_EQ(refused->status, 0);
    EXPECT_FALSE(refused->error.empty());
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

TEST_F(CurlTransportTest, LimitsTurnIntoFailures) {
    LocalHttpServer server({
        {"/big", reply(200, "OK", std::string(64, 'x'))},
        {"/loop", reply(302, "Found", "", "Location: /loop\r\n")},
        // No length announced: the cap has to catch it while the bytes arrive.
        {"/stream", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(64, 'y')},
        {"/tofile", reply(302, "Found", "", "Location: file:///etc/passwd\r\n")},
    });
    ASSERT_TRUE(server.ok());
    CurlTransport::Options small;
    // Both 64-byte bodies are well over this cap of 16.
    small.maxBodyBytes = 16;
    small.maxRedirects = 2;
    HttpClient::getInstance()->setTransport(std::make_unique<CurlTransport>(small));

    auto big = get(server.url("/big"));
    auto stream = get(server.url("/stream"));
    auto loop = get(server.url("/loop"));
    // The first URL is plain http and is accepted, so it is the redirect target that has to be
    // refused.
    auto toFile = get(server.url("/tofile"));
    ASSERT_TRUE(runFramesUntil([&] { return big->done && stream->done && loop->done && toFile->done; }));
    for (const auto& tooBig : {big, stream}) {
        EXPECT_FALSE(tooBig->succeeded);
        EXPECT_NE(tooBig->error.find("larger than 16 bytes"), std::string::npos) << tooBig->error;
        // Bytes that came in before the cap was reached are not handed over either.
        EXPECT_TRUE(tooBig->body.empty());
    }
    EXPECT_FALSE(toFile->succeeded) << "a redirect must not leave http";
    EXPECT_FALSE(toFile->error.empty());
    EXPECT_FALSE(loop->succeeded);
    EXPECT_FALSE(loop->error.empty());
    // The first visit plus two allowed redirects, then it gives up.
    size_t visits = 0;
    for (const std::string& p : server.paths()) visits += p == "/loop" ? 1 : 0;
    EXPECT_EQ(visits, 3u);
}

TEST_F(CurlTransportTest, OnlyHttpAndHttpsAreFetched) {
    LogCapture logs;
    // Besides other schemes there is an address with no scheme at all, and "httpx", which a check
    // for the bare prefix "http" would let through.
    const char* refused[] = {"file:///etc/passwd", "ftp://127.0.0.1/x",  "gopher://127.0.0.1/",
                             "127.0.0.1/x",        "httpx://127.0.0.1/", "javascript:alert(1)"};
    std::vector<std::shared_ptr<Answer>> answers;
    for (const char* url : refused) answers.push_back(get(url));
    for (const auto& a : answers) EXPECT_FALSE(a->done) << "even a refusal waits for the frame";
    // One frame has to be enough, as a refusal waits for no network.
    nettest::frame();
    for (size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(refused[i]);
        EXPECT_TRUE(answers[i]->done);
        EXPECT_FALSE(answers[i]->succeeded);
        EXPECT_EQ(answers[i]->error, "unsupported URL scheme");
    }
    EXPECT_TRUE(logs.contains("refused URL 'file:///etc/passwd'"));
    // The scheme is matched without regard to case.
    EXPECT_TRUE(CurlTransport::isSupportedUrl("HTTPS://example.test/"));
    EXPECT_TRUE(CurlTransport::isSupportedUrl("http://example.test/"));
}

TEST_F(CurlTransportTest, ShutdownAbandonsARequestInFlight) {
    LocalHttpServer server(Routes{{"/hang", ""}});
    ASSERT_TRUE(server.ok());
    std::mutex m;
    std::condition_variable cv;
    bool answered = false;
    {
        // The transport lives in an inner scope so that its destructor runs while the server still
        // holds the connection open and has sent nothing. The mutex, the condition variable and
        // the flag are declared outside, so the callback's references stay valid until the worker
        // has been joined.
        CurlTransport transport;
        transport.start(server.url("/hang"), [&](HttpTransport::Result) {
            std::lock_guard<std::mutex> lock(m);
            answered = true;
            cv.notify_all();
        });
        // Wait until the server holds the connection, so the transfer is really in flight.
        auto until = Clock::now() + std::chrono::seconds(10);
        while (server.paths().empty() && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(server.paths().size(), 1u);
    }  // joins the worker
    std::lock_guard<std::mutex> lock(m);
    EXPECT_FALSE(answered);
}

TEST_F(CurlTransportTest, ResetWhileWaitingDropsTheAnswer) {
    LocalHttpServer server(Routes{{"/hang", ""}});
    ASSERT_TRUE(server.ok());
    auto slot = get(server.url("/hang"));
    auto until = Clock::now() + std::chrono::seconds(10);
    while (server.paths().empty() && Clock::now() < until) {
        nettest::frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(server.paths().size(), 1u);
    HttpClient::getInstance()->reset();
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
    // Gives a late answer one more chance to be delivered, so the check below would catch it.
    nettest::frame();
    EXPECT_FALSE(slot->done);
}

}  // namespace
