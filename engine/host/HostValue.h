#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class HostObject;

/// \brief A value crossing the host bridge in either direction.
///
/// Strings are UTF-8 byte strings and are carried byte for byte: the bridge never decodes or
/// re-encodes them, so multi-byte characters, embedded NULs and even invalid sequences arrive exactly
/// as sent. A backend that talks to a real VM must do its own conversion at its edge.
///
/// Reading a value as the wrong kind gives that kind's default (0, false, "", null, empty array).
/// Unsigned integers do not convert on purpose: cast them to the width the signature asks for.
class HostValue {
public:
    enum class Kind { Void, Null, Bool, Int, Long, Float, Double, String, Object, Array };

    /// \brief No value (what a void method returns).
    HostValue() = default;
    HostValue(std::nullptr_t) : kind_(Kind::Null) {}
    HostValue(bool b) : kind_(Kind::Bool), int_(b ? 1 : 0) {}
    HostValue(int i) : kind_(Kind::Int), int_(i) {}
    HostValue(long l) : kind_(Kind::Long), int_(l) {}
    HostValue(long long l) : kind_(Kind::Long), int_(static_cast<int64_t>(l)) {}
    HostValue(float f) : kind_(Kind::Float), float_(f) {}
    HostValue(double d) : kind_(Kind::Double), double_(d) {}
    HostValue(std::string s) : kind_(Kind::String), string_(std::move(s)) {}
    HostValue(std::string_view s) : kind_(Kind::String), string_(s) {}
    /// \brief A C string; null becomes a null reference.
    HostValue(const char* s) : kind_(s ? Kind::String : Kind::Null), string_(s ? s : "") {}
    /// \brief A host object (null pointer: a null reference). Other pointers do not convert.
    template <typename T>
    HostValue(T* p) : HostValue(fromPointer(p)) {}
    template <typename T>
    HostValue(const RefPtr<T>& p) : HostValue(fromPointer(p.get())) {}
    HostValue(std::vector<HostValue> items) : kind_(Kind::Array), array_(std::move(items)) {}
    HostValue(const std::vector<std::string>& strings);

    static HostValue null() { return HostValue(nullptr); }

    /// \brief What the value holds.
    Kind kind() const { return kind_; }
    bool isVoid() const { return kind_ == Kind::Void; }
    bool isNull() const { return kind_ == Kind::Null; }
    bool is(Kind k) const { return kind_ == k; }

    /// \brief The value when it has that kind, else the kind's default.
    bool asBool() const { return kind_ == Kind::Bool && int_ != 0; }
    int32_t asInt() const { return kind_ == Kind::Int ? static_cast<int32_t>(int_) : 0; }
    int64_t asLong() const { return kind_ == Kind::Long ? int_ : 0; }
    float asFloat() const { return kind_ == Kind::Float ? float_ : 0.f; }
    double asDouble() const { return kind_ == Kind::Double ? double_ : 0.0; }
    const std::string& asString() const;
    HostObject* asObject() const;
    const std::vector<HostValue>& asArray() const;

    /// \brief Short text for log lines, e.g. `int 3`, `string "ab"`.
    std::string describe() const;
    /// \brief The kind's name: "void", "null", "bool", "int", "long", "float", "double", ...
    static const char* kindName(Kind kind);

    /// \brief Same kind and same contents (objects compare by identity).
    bool operator==(const HostValue& o) const;

private:
    template <typename T>
    static HostValue fromPointer(T* p) {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, char>) {
            return HostValue(static_cast<const char*>(p));
        } else {
            static_assert(std::is_base_of_v<Ref, T>, "only host objects cross the bridge as pointers");
            return fromRef(static_cast<Ref*>(const_cast<std::remove_cv_t<T>*>(p)));
        }
    }
    static HostValue fromRef(Ref* object);

    Kind kind_ = Kind::Void;
    int64_t int_ = 0;
    float float_ = 0.f;
    double double_ = 0.0;
    std::string string_;
    RefPtr<Ref> object_;
    std::vector<HostValue> array_;
};

}  // namespace engine
