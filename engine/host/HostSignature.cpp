#include "engine/host/HostSignature.h"

#include <cstdint>

#include "engine/core/Log.h"

namespace engine {

namespace {

bool isPrimitive(char c) {
    switch (c) {
        case 'Z':
        case 'B':
        case 'C':
        case 'S':
        case 'I':
        case 'J':
        case 'F':
        case 'D':
            return true;
        default:
            return false;
    }
}

// Reads one type at `pos`; void only where the caller allows it.
bool parseType(const std::string& s, size_t& pos, bool allowVoid, HostSignature::Type& out,
               std::string& error) {
    out = {};
    while (pos < s.size() && s[pos] == '[') {
        ++out.arrayDepth;
        ++pos;
    }
    if (out.arrayDepth > 255) {
        error = "array nesting too deep";
        return false;
    }
    if (pos >= s.size()) {
        error = "type missing at the end";
        return false;
    }
    char c = s[pos];
    if (c == 'L') {
        size_t end = s.find(';', pos);
        if (end == std::string::npos || end == pos + 1) {
            error = stringFormat("bad class name at %zu", pos);
            return false;
        }
        out.code = 'L';
        out.className = s.substr(pos + 1, end - pos - 1);
        if (out.className.find_first_of("()[;") != std::string::npos) {
            error = stringFormat("bad class name '%s'", out.className.c_str());
            return false;
        }
        pos = end + 1;
        return true;
    }
    if (c == 'V' && allowVoid && out.arrayDepth == 0) {
        out.code = 'V';
        ++pos;
        return true;
    }
    if (!isPrimitive(c)) {
        error = stringFormat("unknown type '%c' at %zu", c, pos);
        return false;
    }
    out.code = c;
    ++pos;
    return true;
}

const char* typeWord(const HostSignature::Type& t) {
    if (t.arrayDepth > 0) return "array";
    switch (t.code) {
        case 'Z':
            return "bool";
        case 'B':
            return "byte";
        case 'C':
            return "char";
        case 'S':
            return "short";
        case 'I':
            return "int";
        case 'J':
            return "long";
        case 'F':
            return "float";
        case 'D':
            return "double";
        case 'V':
            return "void";
        default:
            return t.className == "java/lang/String" ? "string" : "object";
    }
}

bool inRange(const HostValue& v, int64_t lo, int64_t hi) {
    return v.asInt() >= lo && v.asInt() <= hi;
}

}  // namespace

HostSignature::Type HostSignature::Type::element() const {
    Type e = *this;
    if (e.arrayDepth > 0) --e.arrayDepth;
    return e;
}

std::string HostSignature::Type::text() const {
    std::string t(static_cast<size_t>(arrayDepth), '[');
    if (code == 'L') return t + "L" + className + ";";
    return t + code;
}

bool HostSignature::parse(const std::string& text, HostSignature& out, std::string& error) {
    out = {};
    if (text.empty() || text[0] != '(') {
        error = "must start with '('";
        return false;
    }
    size_t pos = 1;
    while (pos < text.size() && text[pos] != ')') {
        Type t;
        if (!parseType(text, pos, false, t, error)) return false;
        out.params_.push_back(std::move(t));
    }
    if (pos >= text.size()) {
        error = "missing ')'";
        return false;
    }
    ++pos;
    if (!parseType(text, pos, true, out.return_, error)) return false;
    if (pos != text.size()) {
        error = stringFormat("trailing characters after the return type at %zu", pos);
        return false;
    }
    return true;
}

bool HostSignature::accepts(const Type& type, const HostValue& value, std::string& why) {
    using K = HostValue::Kind;
    auto refuse = [&] {
        why = stringFormat("%s given where %s is expected", value.describe().c_str(), typeWord(type));
        return false;
    };
    if (type.isReference()) {
        if (value.isNull()) return true;
        if (type.arrayDepth > 0) {
            if (!value.is(K::Array)) return refuse();
            Type e = type.element();
            const auto& items = value.asArray();
            for (size_t i = 0; i < items.size(); ++i) {
                std::string inner;
                if (!accepts(e, items[i], inner)) {
                    why = stringFormat("element %zu: %s", i, inner.c_str());
                    return false;
                }
            }
            return true;
        }
        if (value.is(K::String)) {
            bool stringLike = type.className == "java/lang/String" || type.className == "java/lang/Object" ||
                              type.className == "java/lang/CharSequence";
            return stringLike ? true : refuse();
        }
        if (value.is(K::Object)) return type.isString() ? refuse() : true;
        return refuse();
    }
    switch (type.code) {
        case 'Z':
            return value.is(K::Bool) ? true : refuse();
        case 'I':
            return value.is(K::Int) ? true : refuse();
        case 'J':
            return value.is(K::Long) ? true : refuse();
        case 'F':
            return value.is(K::Float) ? true : refuse();
        case 'D':
            return value.is(K::Double) ? true : refuse();
        case 'B':
            return value.is(K::Int) && inRange(value, INT8_MIN, INT8_MAX) ? true : refuse();
        case 'S':
            return value.is(K::Int) && inRange(value, INT16_MIN, INT16_MAX) ? true : refuse();
        case 'C':
            return value.is(K::Int) && inRange(value, 0, UINT16_MAX) ? true : refuse();
        case 'V':
            return value.isVoid() ? true : refuse();
        default:
            return refuse();
    }
}

}  // namespace engine
