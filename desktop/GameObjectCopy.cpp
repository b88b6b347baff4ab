/*
 * Answers typed reads from a map of fields and prints that map as text. The reads expect the key
 * in args[0] and the default in args[1], so callers must pass at least two arguments. The numeric
 * and boolean reads start from the default and replace it only when the member exists and
 * converts.
 */
#include "desktop/GameObjectCopy.h"

#include <cstdint>

using engine::HostValue;

namespace game_object_copy {

// The pointer refers into the map itself, so it must not be used after that member is erased or
// the map is gone.
const DesktopValue* find(const Fields& fields, const std::string& key) {
    auto it = fields.find(key);
    return it == fields.end() ? nullptr : &it->second;
}

HostValue readInt(const Fields& fields, const Args& args) {
    int32_t v = args[1].asInt();
    if (const DesktopValue* m = find(fields, args[0].asString())) {
        int32_t converted = 0;
        // A stored text or NaN fails to convert, and the default stands.
        if (m->toInt(converted)) v = converted;
    }
    return HostValue(static_cast<int>(v));
}

HostValue readFloat(const Fields& fields, const Args& args) {
    double v = args[1].asDouble();
    if (const DesktopValue* m = find(fields, args[0].asString())) {
        double converted = 0;
        if (m->toDouble(converted)) v = converted;
    }
    return HostValue(v);
}

HostValue readBool(const Fields& fields, const Args& args) {
    bool v = args[1].asBool();
    if (const DesktopValue* m = find(fields, args[0].asString())) {
        bool converted = false;
        if (m->toBool(converted)) v = converted;
    }
    return HostValue(v);
}

HostValue readString(const Fields& fields, const Args& args) {
    const DesktopValue* m = find(fields, args[0].asString());
    // Absent: the caller's default. Present but not a text: no string.
    if (!m) return args[1];
    std::string text;
    return m->toString(text) ? HostValue(text) : HostValue::null();
}

std::vector<std::string> recordLines(const Fields& fields, const std::set<std::string>& unsaved) {
    std::vector<std::string> lines;
    // The map's own ordering sorts the lines. A key in `unsaved` with no member in `fields` yields
    // no line.
    for (const auto& [key, value] : fields) {
        // Booleans are spelled out here because displayText would print them as 1 or 0. A text
        // "abc" under key k, not yet saved, gives: k = "abc" (unsaved).
        std::string text = value.type() == DesktopValue::Type::String ? "\"" + value.stringPart() + "\""
                           : value.type() == DesktopValue::Type::Bool ? (value.intPart() ? "true" : "false")
                                                                      : value.displayText();
        lines.push_back(key + " = " + text + (unsaved.count(key) ? " (unsaved)" : ""));
    }
    return lines;
}

}  // namespace game_object_copy
