/*
 * Builds, reads, prints and compares the tagged values that cross the host bridge. The kind tag
 * decides which stored field counts: the readers, `describe` and `==` go by it and leave the other
 * fields alone. Object values get their pointer through `fromRef`, and the later casts lean on its
 * type check.
 */
#include "engine/host/HostValue.h"

#include "engine/core/Log.h"
#include "engine/host/HostObject.h"

namespace engine {

HostValue::HostValue(const std::vector<std::string>& strings) : kind_(Kind::Array) {
    array_.reserve(strings.size());
    for (const std::string& s : strings) array_.emplace_back(s);
}

HostValue HostValue::fromRef(Ref* object) {
    // Null is tested before the cast because `dynamic_cast` of null is null too, and a plain null
    // reference would then be logged as a wrong object.
    if (!object) return HostValue(nullptr);
    auto* host = dynamic_cast<HostObject*>(object);
    if (!host) {
        ENGINE_LOG_ERROR("host bridge: an engine object that is not a host object was passed; sent as null");
        return HostValue(nullptr);
    }
    // Kind and pointer are set together, so a value of kind Object holds a non-null HostObject.
    // `asObject` can therefore use `static_cast`, and `describe` can dereference its result.
    HostValue v;
    v.kind_ = Kind::Object;
    v.object_ = host;
    return v;
}

const std::string& HostValue::asString() const {
    // The result is a reference, so the fallback has to outlive the call.
    static const std::string empty;
    return kind_ == Kind::String ? string_ : empty;
}

HostObject* HostValue::asObject() const {
    return kind_ == Kind::Object ? static_cast<HostObject*>(object_.get()) : nullptr;
}

const std::vector<HostValue>& HostValue::asArray() const {
    static const std::vector<HostValue> empty;
    return kind_ == Kind::Array ? array_ : empty;
}

const char* HostValue::kindName(Kind kind) {
    switch (kind) {
        case Kind::Void:
            return "void";
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "bool";
        case Kind::Int:
            return "int";
        case Kind::Long:
            return "long";
        case Kind::Float:
            return "float";
        case Kind::Double:
            return "double";
        case Kind::String:
            return "string";
        case Kind::Object:
            return "object";
        case Kind::Array:
            return "array";
    }
    return "?";
}

std::string HostValue::describe() const {
    switch (kind_) {
        case Kind::Bool:
            return int_ ? "bool true" : "bool false";
        case Kind::Int:
        case Kind::Long:
            return stringFormat("%s %lld", kindName(kind_), static_cast<long long>(int_));
        case Kind::Float:
            return stringFormat("float %g", static_cast<double>(float_));
        case Kind::Double:
            return stringFormat("double %g", double_);
        case Kind::String:
            return "string \"" + logSafe(string_) + "\"";
        case Kind::Object:
            return "object " + logSafe(asObject()->getClassName());
        case Kind::Array:
            return stringFormat("array[%zu]", array_.size());
        default:
            return kindName(kind_);
    }
}

// Int 1, Long 1 and Bool true differ here although `int_` is 1 in all three, since the kinds are
// compared first. Arrays recurse through this operator element by element, and a NaN is unequal
// even to itself.
bool HostValue::operator==(const HostValue& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
        case Kind::Void:
        case Kind::Null:
            return true;
        case Kind::Bool:
        case Kind::Int:
        case Kind::Long:
            return int_ == o.int_;
        case Kind::Float:
            return float_ == o.float_;
        case Kind::Double:
            return double_ == o.double_;
        case Kind::String:
            return string_ == o.string_;
        case Kind::Object:
            return object_.get() == o.object_.get();
        case Kind::Array:
            return array_ == o.array_;
    }
    return false;
}

}  // namespace engine
