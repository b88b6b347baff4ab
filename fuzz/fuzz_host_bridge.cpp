// What crosses the host bridge: method signatures as a host registers and the game looks them up,
// arguments and answers of every kind checked against them, host lists read as strings, and the same
// values handed to the game's leaderboard natives as the rows of a board.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapterJni.h"
#include "engine/core/RefPtr.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostClass.h"
#include "engine/host/HostList.h"
#include "engine/host/HostObject.h"
#include "engine/host/HostSignature.h"
#include "engine/host/HostValue.h"
#include "engine/net/HttpClient.h"
#include "engine/storage/FileUtils.h"
#include "engine/testing/FakeHttpTransport.h"
#include "engine/testing/TestApp.h"
#include "fuzz/FuzzSupport.h"

using namespace engine;

namespace {

// The names stay fixed; only the signature registered under them comes from the input.
constexpr const char* kClass = "fuzz/Host";
constexpr const char* kMethod = "m";

// Declared ahead because makeValues and makeValue call each other.
HostValue makeValue(FuzzedDataProvider& in, int depth);

// The elements are made one level deeper than the caller, which is what ends the recursion. Once
// the input is used up the count comes out as 0.
std::vector<HostValue> makeValues(FuzzedDataProvider& in, int depth, size_t most) {
    std::vector<HostValue> values(in.ConsumeIntegralInRange<size_t>(0, most));
    for (HostValue& v : values) v = makeValue(in, depth + 1);
    return values;
}

HostValue makeValue(FuzzedDataProvider& in, int depth) {
    // Kinds 8 to 11 are containers and objects, and from depth 3 on only the plain kinds 0 to 7
    // are left. A value started at depth 0 can thus hold lists at depths 0, 1 and 2, with plain
    // values at depth 3.
    const int kind = in.ConsumeIntegralInRange(0, depth < 3 ? 11 : 7);
    switch (kind) {
        case 0:
            return HostValue();
        case 1:
            return HostValue::null();
        case 2:
            return HostValue(in.ConsumeBool());
        case 3:
            return HostValue(in.ConsumeIntegral<int>());
        case 4:
            return HostValue(in.ConsumeIntegral<int64_t>());
        case 5:
            return HostValue(in.ConsumeFloatingPoint<float>());
        case 6:
            return HostValue(in.ConsumeFloatingPoint<double>());
        case 7:
            return HostValue(in.ConsumeRandomLengthString(32));
        case 8:
            return HostValue(makeValues(in, depth, 4));
        case 9:
            return HostValue(HostList::create(makeValues(in, depth, 4)));
        case 10: {
            // An object that claims to be a list and answers whatever it likes.
            HostObject* object = HostObject::create(in.ConsumeRandomLengthString(16));
            if (in.ConsumeBool()) {
                // The answer is fixed now and captured by copy, so it outlives this call and each
                // call of toArray gives the same value. checkList and checkBoardAnswer depend on
                // that, as they call toArray again to work out what to expect.
                HostValue answer = makeValue(in, depth + 1);
                object->setMethod("toArray", [answer](const std::vector<HostValue>&) { return answer; });
            }
            return HostValue(object);
        }
        default:
            return HostValue(
                std::vector<std::string>{in.ConsumeRandomLengthString(8), in.ConsumeRandomLengthString(8)});
    }
}

engine::testing::TestApp* g_app = nullptr;

// The values as a board answer: whatever the host sends, the rows stay within what it sent.
void checkBoardAnswer(const std::vector<HostValue>& args, bool friends) {
    // Done for each input, since the target resets the bridge at the end of the one before.
    ParseAdapterJni::registerNativeCallbacks();
    HostBridge::getInstance()->invokeNative(friends ? "ParseManager.getFBFriendsScoreSortedCallback"
                                                    : "ParseManager.getFBPlayersScoreSortedCallback",
                                            args);
    LeaderBoardManager* boards = LeaderBoardManager::getInstance();
    // A reference into the manager, so clearForTests has to wait until the checks are done.
    const LeaderBoardManager::Rows& rows =
        friends ? boards->getFBFriendsLBElementsVector() : boards->getFBGlobalLBElementsVector();
    // The bound is worked out here from the first argument, apart from the game's own reading.
    // With no arguments, or a first one that has no working toArray, it stays 0 and no row may
    // appear.
    size_t names = 0;
    if (!args.empty()) {
        HostValue array;
        HostObject* list = args[0].asObject();
        if (list && list->hasMethod("toArray") && list->call("toArray", {}, array))
            names = array.asArray().size();
    }
    FUZZ_CHECK(rows.size() <= names && rows.size() <= ParseAdapterJni::kMaxBoardRows);
    // A row may do without a picture path, but one that has a path must have a plain id.
    for (const auto& row : rows)
        FUZZ_CHECK(row && (row->getPicturePath().empty() || FBLeaderBoardItem::isPlainId(row->getFbId())));
    FUZZ_CHECK(boards->getPlayerFBFriendsLBElementsVector().size() <= 1);
    FUZZ_CHECK(boards->getPlayerFBGlobalLBElementsVector().size() <= 1);
    boards->clearForTests();
}

std::string rebuild(const HostSignature& sig) {
    std::string text = "(";
    for (const HostSignature::Type& t : sig.params()) text += t.text();
    return text + ")" + sig.returnType().text();
}

// Predicts whether the bridge should run the method: the count must match, and each argument must
// fit its parameter. It stops at the first misfit, which must come with a reason.
bool allAccepted(const HostSignature& sig, const std::vector<HostValue>& args) {
    if (args.size() != sig.params().size()) return false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string why;
        if (!HostSignature::accepts(sig.params()[i], args[i], why)) {
            FUZZ_CHECK(!why.empty());
            return false;
        }
    }
    return true;
}

// Accepts a value of any kind. From the items "a", 7, "b" it expects "a", "b"; a value that is no
// object with a toArray method must give no strings.
void checkList(const HostValue& list) {
    const std::vector<std::string> strings = HostBridge::stringsFromList(list);
    // The strings come out exactly as the host's array holds them, in order, others skipped.
    std::vector<std::string> expected;
    HostObject* object = list.asObject();
    HostValue array;
    if (object && object->hasMethod("toArray") && object->call("toArray", {}, array))
        for (const HostValue& item : array.asArray())
            if (item.is(HostValue::Kind::String)) expected.push_back(item.asString());
    FUZZ_CHECK(strings == expected);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    // Rows need the resource pack and a network that goes nowhere.
    setenv("TMPDIR", fuzz::scratchDir().c_str(), 1);
    // Made after TMPDIR is set, so that its files land in the scratch folder and go away with it.
    g_app = new engine::testing::TestApp();
    engine::FileUtils::getInstance()->setMissingResourceHandler([](const std::string&) {});
    return 0;
}

// Takes the signature first, then the arguments, then the answer. Saved inputs depend on this
// order, so moving or adding a Consume call changes what they mean.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string signature = in.ConsumeRandomLengthString(96);

    HostSignature sig;
    std::string error;
    const bool parsed = HostSignature::parse(signature, sig, error);
    if (parsed) {
        // The parsed form writes back to the very same text.
        FUZZ_CHECK(rebuild(sig) == signature);
        HostSignature again;
        FUZZ_CHECK(HostSignature::parse(rebuild(sig), again, error));
        FUZZ_CHECK(again.params().size() == sig.params().size());
    } else {
        FUZZ_CHECK(!error.empty());
    }

    std::vector<HostValue> args = makeValues(in, 0, 6);
    // Starts at depth 0 while the arguments start at 1, so the answer can nest one level deeper.
    const HostValue answer = makeValue(in, 0);
    for (const HostValue& v : args) (void)v.describe();
    (void)answer.describe();

    HostBridge* bridge = HostBridge::getInstance();
    auto cls = std::make_shared<HostClass>(kClass);
    int calls = 0;
    // The closure refers to calls and answer, which are locals, so the bridge must drop the class
    // before this function returns.
    const bool added = cls->addStaticMethod(kMethod, signature, [&](const std::vector<HostValue>&) {
        ++calls;
        return answer;
    });
    // addStaticMethod must refuse exactly the signatures that parse refuses. The class is
    // registered even so, without the method, and the look-up must then fail.
    FUZZ_CHECK(added == parsed);
    bridge->registerClass(cls);

    HostMethodInfo info;
    const bool found = bridge->getStaticMethodInfo(info, kClass, kMethod, signature.c_str());
    // A signature with a NUL in it cannot be named through the C string the game passes.
    FUZZ_CHECK(found == (parsed && signature.find('\0') == std::string::npos));
    if (found) {
        const HostCallResult result = bridge->callStaticMethodWithValues(info, args);
        const bool accepted = allAccepted(sig, args);
        // Refused arguments must stop the call before the method runs, hence the separate counter
        // beside the called flag.
        FUZZ_CHECK(result.called == accepted && calls == (accepted ? 1 : 0));
        if (result.ok) {
            std::string why;
            // A method declared V yields a void value even when the closure returned something
            // else, such as a number.
            FUZZ_CHECK(sig.returnType().is('V')
                           ? result.value.isVoid()
                           : HostSignature::accepts(sig.returnType(), result.value, why));
        } else {
            // Covers both refused arguments and an answer that does not fit the return type.
            FUZZ_CHECK(!result.error.empty());
        }

        // The typed calls run the method only when the return type is theirs (and nothing is passed).
        calls = 0;
        const HostSignature::Type& ret = sig.returnType();
        const bool noParams = sig.params().empty();
        (void)bridge->callStaticStringMethod(info);
        FUZZ_CHECK(calls == (noParams && ret.isString() ? 1 : 0));
        calls = 0;
        (void)bridge->callStaticIntMethod(info);
        // What counts is the declared type, not the answer: with "()I" the method runs even if it
        // answers with a string. J and Z are not among the types this call takes.
        FUZZ_CHECK(calls == (noParams && (ret.is('I') || ret.is('B') || ret.is('S') || ret.is('C')) ? 1 : 0));
        calls = 0;
        bridge->callStaticVoidMethod(info);
        FUZZ_CHECK(calls == (noParams && ret.is('V') ? 1 : 0));
        calls = 0;
        (void)bridge->callStaticObjectMethod(info);
        FUZZ_CHECK(calls == (noParams && ret.isReference() ? 1 : 0));
    }

    checkList(answer);
    for (const HostValue& v : args) checkList(v);
    // Two, four or six arguments go to the friends board; an odd number or none goes to the
    // players board.
    checkBoardAnswer(args, !args.empty() && args.size() % 2 == 0);
    // Replacing the transport drops any requests the rows have made, so they do not pile up from
    // input to input.
    engine::HttpClient::getInstance()->setTransport(std::make_unique<engine::testing::FakeHttpTransport>());

    // Must come before calls and answer go out of scope, because the registered closure refers to
    // them.
    bridge->reset();
    // A looked-up method whose class went away makes no call.
    if (found) {
        calls = 0;
        // cls still keeps the class alive here and info still describes the method, so the call
        // can be refused only because the bridge no longer knows the class.
        FUZZ_CHECK(!bridge->callStaticMethodWithValues(info, args).called && calls == 0);
    }
    args.clear();
    fuzz::drainAutoreleased();
    return 0;
}
