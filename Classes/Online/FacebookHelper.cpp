/*
 * Hands account linking and the login question on to `ParseHelper`, and checks a picture service
 * root before storing it, so that the stored root ends in '/' and a player's id can be appended
 * directly.
 */
#include "Online/FacebookHelper.h"

#include <cctype>
#include <mutex>
#include <new>

#include "Online/ParseHelper.h"
#include "engine/core/Log.h"

namespace {
std::mutex _fbMutex;
FacebookHelper* _fbInstance = nullptr;

bool startsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(prefix[i]))
            return false;
    }
    // Something has to follow the scheme: a host at least.
    return text.size() > i;
}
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

void FacebookHelper::setGraphServiceRoot(const std::string& root) {
    if (!startsWithNoCase(root, "http://") && !startsWithNoCase(root, "https://")) {
        ENGINE_LOG_ERROR("Facebook: picture service root \"%s\" is not an http(s) address; keeping %s",
                         engine::logSafe(root, 120).c_str(), graphServiceRoot_.c_str());
        return;
    }
    graphServiceRoot_ = root.back() == '/' ? root : root + "/";
}
