#include "engine/host/HostList.h"

#include "engine/core/Log.h"

namespace engine {

HostList* HostList::create(std::vector<HostValue> items) {
    return createAutoreleased<HostList>([&](HostList* l) { return l->initWithItems(std::move(items)); });
}

HostList* HostList::createWithStrings(const std::vector<std::string>& strings) {
    return create(HostValue(strings).asArray());
}

bool HostList::initWithItems(std::vector<HostValue> items) {
    if (!init(CLASS_NAME)) return false;
    items_ = std::move(items);
    // The methods live in this object's own table, so capturing `this` cannot outlive it.
    setMethod("toArray", [this](const std::vector<HostValue>&) { return HostValue(items_); });
    setMethod("size",
              [this](const std::vector<HostValue>&) { return HostValue(static_cast<int>(items_.size())); });
    setMethod("get", [this](const std::vector<HostValue>& args) {
        if (args.size() != 1 || !args[0].is(HostValue::Kind::Int)) {
            ENGINE_LOG_ERROR("host list get: expects one int");
            return HostValue::null();
        }
        int i = args[0].asInt();
        if (i < 0 || static_cast<size_t>(i) >= items_.size()) {
            ENGINE_LOG_ERROR("host list get: index %d outside 0..%zu", i, items_.size());
            return HostValue::null();
        }
        return items_[static_cast<size_t>(i)];
    });
    return true;
}

}  // namespace engine
