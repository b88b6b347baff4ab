#pragma once
#include <string>
#include <vector>

#include "engine/host/HostObject.h"

namespace engine {

/// \brief A host-side list (java/util/ArrayList) with "toArray", "size" and "get(int)".
class HostList : public HostObject {
public:
    static constexpr const char* CLASS_NAME = "java/util/ArrayList";

    /// \brief A list of `items` (autoreleased).
    static HostList* create(std::vector<HostValue> items);
    /// \brief A list of strings (autoreleased).
    static HostList* createWithStrings(const std::vector<std::string>& strings);

    const std::vector<HostValue>& items() const { return items_; }
    void add(HostValue item) { items_.push_back(std::move(item)); }

private:
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
    HostList() = default;
    bool initWithItems(std::vector<HostValue> items);

    std::vector<HostValue> items_;
};

}  // namespace engine
