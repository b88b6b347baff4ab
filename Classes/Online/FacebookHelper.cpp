#include "Online/FacebookHelper.h"

#include <mutex>
#include <new>

#include "Online/ParseHelper.h"

namespace {
std::mutex _fbMutex;
FacebookHelper* _fbInstance = nullptr;
}  // namespace

FacebookHelper* FacebookHelper::getInstance() {
    std::lock_guard<std::mutex> lock(_fbMutex);
    if (!_fbInstance) _fbInstance = new (std::nothrow) FacebookHelper();
    return _fbInstance;
}

void FacebookHelper::linkExistingUserWithFacebook(engine::Ref* target, engine::SEL_CallFuncB onResult) {
    ParseHelper::getInstance()->linkCurrentUserWithFacebook(target, onResult);
}

bool FacebookHelper::hasLoggedIntoFacebook() const {
    return ParseHelper::getInstance()->hasLoggedIntoFacebook();
}
