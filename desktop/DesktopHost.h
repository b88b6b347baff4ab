#pragma once

#include <memory>
#include <string>

#include "desktop/DesktopOptions.h"
#include "desktop/parse/ParseTransport.h"

namespace engine {
class HttpTransport;
}

class DesktopAppActivity;
class DesktopBackendHost;
class ParseServerManager;
class DesktopBillingService;
class DesktopParseManager;
class DesktopStore;

/// \brief Everything the desktop plays the phone host with: the options, the record store and the
/// host classes "ParseManager", "AppActivity" and "BillingService" on the host bridge.
///
/// The program makes one after the engine is set up (the writable directory known) and keeps it for
/// the whole run:
/// ```
/// DesktopOptions options;
/// options.configure(args, FileUtils::getInstance()->getWritablePath(), error);
/// DesktopHost host(options);
/// host.install();
/// ```
class DesktopHost {
public:
    /// \brief A host answering as `options` say; nothing is opened or registered before `install`.
    /// With the server backend chosen, `serverTransport` carries its requests (null: libcurl).
    explicit DesktopHost(DesktopOptions options = DesktopOptions(),
                         std::unique_ptr<ParseTransport> serverTransport = nullptr);
    /// \brief Leaves the bridge and closes the store.
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// \brief Opens the store and registers the host classes. False when the record could not be
    /// kept on disk (the game still plays, from memory; the log says why).
    bool install();
    /// \brief Unregisters the classes and closes the store. With the server backend the saves still
    /// waiting are first given a few seconds to reach the server; what does not stays in the outbox.
    void uninstall();

    /// \brief The database file used: the options' store, else "duvovo.sqlite" in the writable
    /// directory.
    std::string storePath() const;

    /// \brief The transport for the engine's HTTP client: profile pictures under the options' Graph
    /// root answered from this host's players, everything else through `network`. It refers to this
    /// host, so the client must let go of it (`HttpClient::reset`) before the host goes.
    std::unique_ptr<engine::HttpTransport> makePictureService(std::unique_ptr<engine::HttpTransport> network);

    /// \brief The options in force; changes apply to the next request.
    DesktopOptions& options() { return options_; }
    /// \brief The record store.
    DesktopStore& store() { return *store_; }
    /// \brief The local backend host class (registered unless the server backend is chosen).
    DesktopParseManager& parseManager() { return *parse_; }
    /// \brief The backend answering the game: the server's when chosen, else the local one.
    DesktopBackendHost& backend();
    /// \brief The server backend; null when the local store answers.
    ParseServerManager* serverManager() { return server_.get(); }
    /// \brief The activity host class.
    DesktopAppActivity& appActivity() { return *activity_; }
    /// \brief The billing service's stand-in.
    DesktopBillingService& billing() { return *billing_; }

private:
    DesktopOptions options_;
    std::unique_ptr<DesktopStore> store_;
    std::unique_ptr<DesktopParseManager> parse_;
    std::unique_ptr<ParseServerManager> server_;
    std::unique_ptr<DesktopAppActivity> activity_;
    std::unique_ptr<DesktopBillingService> billing_;
};
