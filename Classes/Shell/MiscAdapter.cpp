#include "Shell/MiscAdapter.h"

#include <mutex>
#include <new>

namespace {
constexpr int kGameVersion = 15;
constexpr const char* kSystemVersion = "1.0 (15)";

std::mutex _miscAdapterMutex;
MiscAdapter* _miscAdapterInstance = nullptr;
}  // namespace

MiscAdapter* MiscAdapter::getInstance() {
    std::lock_guard<std::mutex> lock(_miscAdapterMutex);
    // Lives for the whole process, like every other singleton of the game.
    if (!_miscAdapterInstance) _miscAdapterInstance = new (std::nothrow) MiscAdapter();
    return _miscAdapterInstance;
}

int MiscAdapter::getGameVersion() const {
    return kGameVersion;
}

std::string MiscAdapter::getSystemVersion() const {
    return kSystemVersion;
}
