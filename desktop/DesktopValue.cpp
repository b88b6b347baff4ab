/*
 * Builds tagged values and converts between their kinds. Each factory sets the tag and one storage
 * slot, leaving the others at their defaults, and every reader picks its slot by the tag. Booleans
 * share the integer slot as 0 or 1, so they follow the integer paths. A conversion that fails
 * returns false and leaves the output argument as it was, so a caller can keep a default there.
 */
#include "desktop/DesktopValue.h"

#include <cmath>
#include <cstdio>
#include <limits>

DesktopValue DesktopValue::ofInt(int64_t v) {
    DesktopValue d;
    d.type_ = Type::Int;
    d.int_ = v;
    return d;
}

DesktopValue DesktopValue::ofDouble(double v) {
    DesktopValue d;
    d.type_ = Type::Double;
    d.double_ = v;
    return d;
}

DesktopValue DesktopValue::ofBool(bool v) {
    DesktopValue d;
    d.type_ = Type::Bool;
    d.int_ = v ? 1 : 0;
    return d;
}

DesktopValue DesktopValue::ofString(std::string v) {
    DesktopValue d;
    d.type_ = Type::String;
    d.string_ = std::move(v);
    return d;
}

bool DesktopValue::toLong(int64_t& out) const {
    switch (type_) {
        case Type::Int:
        case Type::Bool:
            out = int_;
            return true;
        case Type::Double: {
            // NaN fails both range tests below and would reach the cast, which is undefined for
            // it.
            if (std::isnan(double_)) return false;
            // Beyond the range the truncation is undefined; pin to the ends instead.
            constexpr double kMax = 9223372036854775807.0;
            // As a double, kMax rounds up to 2^63, one more than int64_t can hold, so equality has
            // to be pinned too. At the lower end -2^63 is exactly the minimum, so pinning it
            // changes nothing.
            if (double_ >= kMax) {
                out = std::numeric_limits<int64_t>::max();
            } else if (double_ <= -kMax) {
                out = std::numeric_limits<int64_t>::min();
            } else {
                out = static_cast<int64_t>(double_);
            }
            return true;
        }
        case Type::String:
            return false;
    }
    return false;
}

// Narrows the result of toLong by clamping, not by dropping high bits: 3000000000 gives 2147483647
// instead of a negative number.
bool DesktopValue::toInt(int32_t& out) const {
    int64_t wide = 0;
    if (!toLong(wide)) return false;
    if (wide > std::numeric_limits<int32_t>::max()) wide = std::numeric_limits<int32_t>::max();
    if (wide < std::numeric_limits<int32_t>::min()) wide = std::numeric_limits<int32_t>::min();
    out = static_cast<int32_t>(wide);
    return true;
}

bool DesktopValue::toDouble(double& out) const {
    switch (type_) {
        case Type::Int:
        case Type::Bool:
            out = static_cast<double>(int_);
            return true;
        case Type::Double:
            out = double_;
            return true;
        case Type::String:
            return false;
    }
    return false;
}

bool DesktopValue::toBool(bool& out) const {
    switch (type_) {
        case Type::Int:
        case Type::Bool:
            out = int_ != 0;
            return true;
        case Type::Double:
            // No truncation here: 0.5 is true although toInt gives 0 for it. NaN also compares
            // unequal to zero and reads as true, where the integer reads fail.
            out = double_ != 0.0;
            return true;
        case Type::String:
            return false;
    }
    return false;
}

bool DesktopValue::toString(std::string& out) const {
    if (type_ != Type::String) return false;
    out = string_;
    return true;
}

std::string DesktopValue::displayText() const {
    char buf[64];
    switch (type_) {
        case Type::Int:
        case Type::Bool:
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(int_));
            return buf;
        case Type::Double:
            // Fifteen digits hide binary rounding noise, so 0.1 + 0.2 shows as 0.3.
            std::snprintf(buf, sizeof buf, "%.15g", double_);
            return buf;
        case Type::String:
            return string_;
    }
    return {};
}

const char* DesktopValue::typeName(Type type) {
    switch (type) {
        case Type::Int:
            return "int";
        case Type::Double:
            return "double";
        case Type::Bool:
            return "bool";
        case Type::String:
            return "string";
    }
    return "int";
}

bool DesktopValue::typeFromName(const std::string& name, Type& out) {
    // Searching through typeName keeps both directions in step; the match is exact, including
    // case.
    for (Type t : {Type::Int, Type::Double, Type::Bool, Type::String}) {
        if (name == typeName(t)) {
            out = t;
            return true;
        }
    }
    return false;
}

bool DesktopValue::operator==(const DesktopValue& o) const {
    // Kinds are compared before contents, so the integer 1 differs from true although both store
    // 1. A NaN double is unequal even to itself.
    if (type_ != o.type_) return false;
    switch (type_) {
        case Type::Int:
        case Type::Bool:
            return int_ == o.int_;
        case Type::Double:
            return double_ == o.double_;
        case Type::String:
            return string_ == o.string_;
    }
    return false;
}
