/*
 * Table-driven checks of method signatures written as JNI descriptors and of the values that may
 * be passed for them. Parsing is checked through the texts of the resulting types, refusal through
 * a false result together with a non-empty error, and matching by running single-parameter
 * signatures against HostValues. The matching table builds its values by implicit conversion from
 * C++ literals, so it leans on the last test, which pins the kind that a C++ type turns into.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/HostList.h"
#include "engine/host/HostSignature.h"
#include "engine/host/HostValue.h"

namespace {

using engine::HostSignature;
using engine::HostValue;

// Turning the types back into text lets one comparison cover count, order and content, and a
// mismatch prints readable strings.
std::vector<std::string> paramTexts(const HostSignature& s) {
    std::vector<std::string> out;
    for (const auto& t : s.params()) out.push_back(t.text());
    return out;
}

TEST(HostSignatureTest, ParsesParametersAndReturnType) {
    struct Case {
        const char* text;
        std::vector<std::string> params;
        std::string ret;
    };
    // Types follow one another without separators, so the parser has to find where one ends:
    // "J[Ljava/lang/String;[[I" splits into three, with the brackets staying with the element type
    // after them.
    const Case cases[] = {
        {"()V", {}, "V"},
        {"()Ljava/lang/String;", {}, "Ljava/lang/String;"},
        {"(Ljava/lang/String;IZFD)V", {"Ljava/lang/String;", "I", "Z", "F", "D"}, "V"},
        {"(J[Ljava/lang/String;[[I)[B", {"J", "[Ljava/lang/String;", "[[I"}, "[B"},
        {"(BCS)Lorg/duvovo/Thing;", {"B", "C", "S"}, "Lorg/duvovo/Thing;"},
        {"(Ljava/util/ArrayList;)Z", {"Ljava/util/ArrayList;"}, "Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        HostSignature sig;
        std::string error;
        ASSERT_TRUE(HostSignature::parse(c.text, sig, error)) << error;
        EXPECT_EQ(paramTexts(sig), c.params);
        EXPECT_EQ(sig.returnType().text(), c.ret);
    }
}

TEST(HostSignatureTest, RefusesMalformedText) {
    // V is a return type only, and an array of V is refused even there. An object type needs a
    // non-empty name and its closing semicolon. Nothing may stand before the opening parenthesis
    // or after the return type, not even a space.
    const char* bad[] = {
        "",
        "V",
        "(I",
        "()",
        "(V)V",
        "()VV",
        "(Q)V",
        "([)V",
        "()[V",
        "(L;)V",
        "(Lfoo)V",
        ")V",
        "(Ljava/lang/String)V",
        "(I)V ",
        "I()V",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        HostSignature sig;
        std::string error;
        EXPECT_FALSE(HostSignature::parse(text, sig, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(HostSignatureTest, AcceptsOnlyMatchingKinds) {
    // Wraps one type in a signature, so "[[I" is parsed as "([[I)V" and its only parameter is
    // returned. With at(0) an empty parameter list throws instead of being read past its end.
    auto type = [](const char* sig) {
        HostSignature s;
        std::string error;
        EXPECT_TRUE(HostSignature::parse(std::string("(") + sig + ")V", s, error)) << sig;
        return s.params().at(0);
    };
    struct Case {
        const char* type;
        HostValue value;
        bool accepted;
    };
    auto* list = engine::HostList::create({});
    // Numbers are not converted between kinds: an Int is refused for J and a Double for F. B, S
    // and C take an Int whose value fits, so 127 passes for B and 128 does not, and C is unsigned,
    // from which -1 is refused. Null passes for reference types, also as an element of "[[I", and
    // array elements are checked one by one.
    const Case cases[] = {
        {"Z", true, true},
        {"Z", 1, false},
        {"I", 7, true},
        {"I", int64_t{7}, false},
        {"I", 7.f, false},
        {"I", true, false},
        {"J", int64_t{1} << 40, true},
        {"J", 7, false},
        {"F", 1.5f, true},
        {"F", 1.5, false},
        {"D", 1.5, true},
        {"D", 1.5f, false},
        {"B", 127, true},
        {"B", 128, false},
        {"S", -32768, true},
        {"S", 40000, false},
        {"C", 65535, true},
        {"C", -1, false},
        {"Ljava/lang/String;", "text", true},
        {"Ljava/lang/String;", HostValue::null(), true},
        {"Ljava/lang/String;", 3, false},
        {"Ljava/lang/String;", list, false},
        {"Ljava/util/ArrayList;", list, true},
        {"Ljava/util/ArrayList;", HostValue::null(), true},
        {"Ljava/util/ArrayList;", "text", false},
        {"Ljava/lang/Object;", "text", true},
        {"[Ljava/lang/String;", std::vector<std::string>{"a", "b"}, true},
        {"[Ljava/lang/String;", std::vector<HostValue>{"a", 2}, false},
        {"[Ljava/lang/String;", "a", false},
        {"[I", std::vector<HostValue>{1, 2}, true},
        {"[[I", std::vector<HostValue>{std::vector<HostValue>{1}, HostValue::null()}, true},
        {"[[I", std::vector<HostValue>{1}, false},
        {"I", HostValue(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " <- " + c.value.describe());
        std::string why;
        EXPECT_EQ(HostSignature::accepts(type(c.type), c.value, why), c.accepted);
        // The reason has to be filled in exactly when the value is refused.
        EXPECT_EQ(why.empty(), c.accepted);
    }
}

TEST(HostValueTest, CppValuesTakeTheirKinds) {
    using K = HostValue::Kind;
    struct Case {
        HostValue value;
        K kind;
    };
    const std::string s = "s";
    // int64_t and long long may be distinct C++ types, so both are listed and both have to become
    // Long. A null text or object pointer becomes Null, not String or Object.
    const Case cases[] = {
        {HostValue(), K::Void},
        {nullptr, K::Null},
        {static_cast<const char*>(nullptr), K::Null},
        {true, K::Bool},
        {3, K::Int},
        {int64_t{3}, K::Long},
        {3LL, K::Long},
        {3.f, K::Float},
        {3.0, K::Double},
        {s, K::String},
        {"lit", K::String},
        {std::string_view("v"), K::String},
        {std::vector<std::string>{"a"}, K::Array},
        {engine::HostList::create({}), K::Object},
        {static_cast<engine::HostObject*>(nullptr), K::Null},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.kind(), c.kind) << c.value.describe();
    }
    // The wrong reading gives the default, never garbage.
    HostValue i(5);
    EXPECT_EQ(i.asInt(), 5);
    // No conversion happens on reading either: the stored 5 read as a Long gives 0, and read as a
    // Bool gives false although it is not zero.
    EXPECT_EQ(i.asLong(), 0);
    EXPECT_EQ(i.asString(), "");
    EXPECT_FALSE(i.asBool());
    EXPECT_EQ(i.asObject(), nullptr);
    EXPECT_TRUE(i.asArray().empty());
}

}  // namespace
