/*
 * Owns the store, the backends and the other host services, and brings them up and down together.
 * The constructor decides once whether a server backend exists, and install and uninstall both go
 * through backend to reach the same choice.
 */
#include "desktop/DesktopHost.h"

#include "desktop/DesktopAppActivity.h"
#include "desktop/DesktopBillingService.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopPictureService.h"
#include "desktop/DesktopStore.h"
#include "desktop/parse/CurlParseTransport.h"
#include "desktop/parse/ParseServerManager.h"
#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

namespace {

// The server keeps the saves of a run that ends while they are on their way for this long at most.
constexpr double kFlushSeconds = 10.0;

}  // namespace

// options_ and store_ are declared first because the services are built on references to them;
// they are also destroyed last. The local backend is made even when the server one is chosen.
DesktopHost::DesktopHost(DesktopOptions options, std::unique_ptr<ParseTransport> serverTransport)
    : options_(std::move(options)),
      store_(std::make_unique<DesktopStore>()),
      parse_(std::make_unique<DesktopParseManager>(*store_, options_)),
      activity_(std::make_unique<DesktopAppActivity>(options_)),
      billing_(std::make_unique<DesktopBillingService>(*store_, options_)) {
    if (options_.backend() == DesktopOptions::Backend::Parse) {
        if (!serverTransport) serverTransport = std::make_unique<CurlParseTransport>();
        server_ = std::make_unique<ParseServerManager>(*store_, options_, std::move(serverTransport));
    }
}

// Follows server_, not the current option, so changing the backend option after construction does
// not switch backends.
DesktopBackendHost& DesktopHost::backend() {
    if (server_) return *server_;
    return *parse_;
}

DesktopHost::~DesktopHost() {
    uninstall();
}

std::string DesktopHost::storePath() const {
    if (!options_.storePath().empty()) return options_.storePath();
    return engine::FileUtils::getInstance()->getWritablePath() + DesktopStore::kFileName;
}

std::unique_ptr<engine::HttpTransport> DesktopHost::makePictureService(
    std::unique_ptr<engine::HttpTransport> network) {
    return std::make_unique<DesktopPictureService>(*store_, options_, std::move(network));
}

bool DesktopHost::install() {
    // Opened before registration, so the classes find the store ready. A false result does not
    // stop the registration.
    bool kept = store_->open(storePath());
    backend().registerOnBridge();
    activity_->registerOnBridge();
    billing_->registerOnBridge();
    ENGINE_LOG_INFO("desktop host: record %s%s; %s", storePath().c_str(), kept ? "" : " (in memory only)",
                    options_.describe().c_str());
    return kept;
}

void DesktopHost::uninstall() {
    // Flushed while the store is still open and the classes are still registered; closing comes
    // last.
    if (server_) server_->flush(kFlushSeconds);
    backend().unregisterFromBridge();
    activity_->unregisterFromBridge();
    billing_->unregisterFromBridge();
    store_->close();
}
