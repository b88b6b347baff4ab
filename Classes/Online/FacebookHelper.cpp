#include "Online/FacebookHelper.h"

#include <mutex>
#include <new>

namespace {
std::mutex _fbMutex;
FacebookHelper* _fbInstance = nullptr;
}  // namespace

FacebookHelper* FacebookHelper::getInstance() {
    std::lock_guard<std::mutex> lock(_fbMutex);
    if (!_fbInstance) _fbInstance = new (std::nothrow) FacebookHelper();
    return _fbInstance;
}
