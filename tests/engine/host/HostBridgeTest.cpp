/*
 * Exercises calls both ways between native code and host classes that TestHost provides. Outwards,
 * a method is looked up by class, name and JNI signature into a HostMethodInfo; a call through it
 * checks the arguments against the signature, runs the host method and checks its answer against
 * the return type. Inwards, natives registered by name are invoked at once or posted to the
 * Director's next frame. Bridge and director are shared instances, so the fixture resets both
 * around each test. A refused typed call gives a zero or empty value and a log line, which
 * LogCapture lets the tests match.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostList.h"
#include "engine/host/HostObject.h"
#include "engine/scene/Director.h"
#include "engine/testing/TestHost.h"
#include "support/LogCapture.h"

namespace {

using engine::HostBridge;
using engine::HostCallResult;
using engine::HostList;
using engine::HostMethodInfo;
using engine::HostObject;
using engine::HostValue;
using engine::testing::TestHost;
using test_support::LogCapture;
using K = HostValue::Kind;

// The signature of a method without parameters that returns a string; several methods below share
// it, not just getUserID.
constexpr const char* kUserId = "()Ljava/lang/String;";

class HostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        HostBridge::getInstance()->reset();
        engine::Director::getInstance()->reset();
    }
    void TearDown() override {
        HostBridge::getInstance()->reset();
        engine::Director::getInstance()->reset();
        // Empties the autorelease pool, so objects a test left there do not live on into the next
        // one.
        engine::AutoreleasePool::current().drain();
    }
    // A failed lookup is recorded as a test failure but does not stop the test. The caller then
    // gets an invalid info, and calls through that are refused.
    HostMethodInfo lookup(const char* cls, const char* method, const char* sig) {
        HostMethodInfo info;
        EXPECT_TRUE(bridge->getStaticMethodInfo(info, cls, method, sig))
            << cls << "." << method << " " << sig;
        return info;
    }

    HostBridge* bridge = HostBridge::getInstance();
};

TEST_F(HostBridgeTest, MissingClassOrMethodIsNotFound) {
    TestHost host("ParseManager");
    host.setAnswer("getUserID", kUserId, HostValue("u-1"));
    struct Case {
        const char *cls, *method, *sig, *logged;
    };
    // The first five rows each differ from the registered method in one part: class, letter case
    // of the name, return type, parameters, and the semicolon that must end a class type. The last
    // row passes null for all three, which must fail like any unknown name.
    const Case cases[] = {
        {"NoSuchManager", "getUserID", kUserId,
         "host method not found: NoSuchManager.getUserID ()Ljava/lang/String;"},
        {"ParseManager", "getUserId", kUserId,
         "host method not found: ParseManager.getUserId ()Ljava/lang/String;"},
        {"ParseManager", "getUserID", "()I", "host method not found: ParseManager.getUserID ()I"},
        {"ParseManager", "getUserID", "(I)Ljava/lang/String;",
         "host method not found: ParseManager.getUserID (I)"},
        {"ParseManager", "getUserID", "()Ljava/lang/String", "bad signature"},
        {nullptr, nullptr, nullptr, "host method not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        LogCapture logs;
        HostMethodInfo info;
        EXPECT_FALSE(bridge->getStaticMethodInfo(info, c.cls, c.method, c.sig));
        EXPECT_FALSE(info.isValid());
        EXPECT_TRUE(logs.contains(c.logged));
        // A call through the failed lookup is refused as well.
        EXPECT_EQ(bridge->callStaticStringMethod(info), "");
    }
    EXPECT_TRUE(host.calls().empty());

    // The exact class, name and signature do work, so the refusals above come from the mismatches
    // and not from the registration.
    HostMethodInfo info = lookup("ParseManager", "getUserID", kUserId);
    EXPECT_EQ(bridge->callStaticStringMethod(info), "u-1");
    EXPECT_EQ(host.callCount("getUserID"), 1u);
}

TEST_F(HostBridgeTest, EveryArgumentKindIsConverted) {
    TestHost host("Kinds");
    // In JNI notation I, Z, F, D and J are int, boolean, float, double and long, and a leading [
    // makes an array. The ten parameters stand in the order of the arguments passed below.
    const char* sig =
        "(Ljava/lang/String;Ljava/lang/String;IZFDJ[Ljava/lang/String;Ljava/util/ArrayList;"
        "Ljava/lang/String;)V";
    host.addMethod("take", sig);
    HostMethodInfo info = lookup("Kinds", "take", sig);
    const std::string owned = "owned";
    engine::RefPtr<HostList> list(HostList::createWithStrings({"x"}));
    // Needs more than 32 bits, so a long cut down to an int on the way would show.
    const int64_t big = int64_t{1} << 40;
    // The cast gives the last argument the type of a C string. A null one is accepted for a String
    // parameter and arrives as kind Null, not as an empty string.
    bridge->callStaticVoidMethod(info, owned, "literal", 7, true, 1.5f, 2.25, big,
                                 std::vector<std::string>{"a", "b"}, list, static_cast<const char*>(nullptr));
    ASSERT_EQ(host.calls().size(), 1u);
    const auto& call = host.calls()[0];
    EXPECT_EQ(call.method, "take");
    EXPECT_EQ(call.signature, sig);
    ASSERT_EQ(call.args.size(), 10u);
    const K kinds[] = {K::String, K::String, K::Int,   K::Bool,   K::Float,
                       K::Double, K::Long,   K::Array, K::Object, K::Null};
    for (size_t i = 0; i < call.args.size(); ++i)
        EXPECT_EQ(call.args[i].kind(), kinds[i]) << "argument " << i;
    EXPECT_EQ(call.args[0].asString(), "owned");
    EXPECT_EQ(call.args[1].asString(), "literal");
    EXPECT_EQ(call.args[2].asInt(), 7);
    EXPECT_TRUE(call.args[3].asBool());
    EXPECT_EQ(call.args[4].asFloat(), 1.5f);
    EXPECT_EQ(call.args[5].asDouble(), 2.25);
    EXPECT_EQ(call.args[6].asLong(), big);
    EXPECT_EQ(call.args[7], HostValue(std::vector<std::string>{"a", "b"}));
    // Objects are passed by identity: the host sees the same list, not a copy.
    EXPECT_EQ(call.args[8].asObject(), list.get());
}

TEST_F(HostBridgeTest, TypedCallsReturnTheAnswerInTheirType) {
    TestHost host("Answers");
    engine::RefPtr<HostList> list(HostList::createWithStrings({"a"}));
    host.setAnswer("i", "()I", HostValue(-42));
    host.setAnswer("z", "()Z", HostValue(true));
    host.setAnswer("f", "()F", HostValue(0.25f));
    // 1e300 does not fit a float and the long below does not fit 32 bits, so an answer that passed
    // through a narrower type would differ.
    host.setAnswer("d", "()D", HostValue(1e300));
    host.setAnswer("j", "()J", HostValue(int64_t{-1} << 50));
    host.setAnswer("s", kUserId, HostValue("text"));
    host.setAnswer("o", "()Ljava/util/ArrayList;", HostValue(list));
    host.setAnswer("nul", kUserId, HostValue::null());
    host.addMethod("v", "()V");

    EXPECT_EQ(bridge->callStaticIntMethod(lookup("Answers", "i", "()I")), -42);
    EXPECT_TRUE(bridge->callStaticBooleanMethod(lookup("Answers", "z", "()Z")));
    EXPECT_EQ(bridge->callStaticFloatMethod(lookup("Answers", "f", "()F")), 0.25f);
    EXPECT_EQ(bridge->callStaticDoubleMethod(lookup("Answers", "d", "()D")), 1e300);
    EXPECT_EQ(bridge->callStaticLongMethod(lookup("Answers", "j", "()J")), int64_t{-1} << 50);
    EXPECT_EQ(bridge->callStaticStringMethod(lookup("Answers", "s", kUserId)), "text");
    EXPECT_EQ(bridge->callStaticObjectMethod(lookup("Answers", "o", "()Ljava/util/ArrayList;")).asObject(),
              list.get());
    // A string call cannot tell a null answer from an empty one; callStaticMethod keeps the
    // difference in its value.
    EXPECT_EQ(bridge->callStaticStringMethod(lookup("Answers", "nul", kUserId)), "");
    HostCallResult v = bridge->callStaticMethod(lookup("Answers", "v", "()V"));
    EXPECT_TRUE(v.ok);
    EXPECT_TRUE(v.value.isVoid());
    // Nine calls for nine methods: the lookups leave no record.
    EXPECT_EQ(host.calls().size(), 9u);
}

TEST_F(HostBridgeTest, MismatchedCallsMakeNoCall) {
    TestHost host("Strict");
    host.setAnswer("submit", "(Ljava/lang/String;IJ)I", HostValue(1));
    host.setAnswer("flag", "()Z", HostValue(true));
    HostMethodInfo submit = lookup("Strict", "submit", "(Ljava/lang/String;IJ)I");
    HostMethodInfo flag = lookup("Strict", "flag", "()Z");
    struct Case {
        const char* name;
        std::function<int()> call;  // what the caller got back
        const char* logged;
    };
    // Boolean and string results are turned into an int so that one check fits all rows: a refused
    // call gives 0, false or an empty string. The real answers are 1 and true. The void row
    // returns 0 in any case, so there the log and the empty call record carry the proof.
    const Case cases[] = {
        {"too few", [&] { return bridge->callStaticIntMethod(submit, "a", 1); },
         "2 argument(s) given, 3 expected"},
        {"too many", [&] { return bridge->callStaticIntMethod(submit, "a", 1, int64_t{2}, 3); },
         "4 argument(s) given"},
        {"int for long", [&] { return bridge->callStaticIntMethod(submit, "a", 1, 2); },
         "argument 3: int 2 given"},
        {"string for int", [&] { return bridge->callStaticIntMethod(submit, "a", "1", int64_t{2}); },
         "argument 2"},
        {"bool for int", [&] { return bridge->callStaticIntMethod(submit, "a", true, int64_t{2}); },
         "argument 2"},
        {"int for string", [&] { return bridge->callStaticIntMethod(submit, 5, 1, int64_t{2}); },
         "argument 1"},
        {"called as boolean",
         [&] { return int(bridge->callStaticBooleanMethod(submit, "a", 1, int64_t{2})); },
         "called as a boolean method, returns I"},
        {"called as string", [&] { return int(bridge->callStaticStringMethod(flag).size()); },
         "called as a string"},
        {"called as void",
         [&] {
             bridge->callStaticVoidMethod(flag);
             return 0;
         },
         "called as a void method"},
        {"called as int", [&] { return bridge->callStaticIntMethod(flag); }, "called as a int method"},
        {"never looked up", [&] { return bridge->callStaticIntMethod(HostMethodInfo{}); }, "never looked up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        EXPECT_EQ(c.call(), 0);
        EXPECT_TRUE(logs.contains(c.logged));
        EXPECT_TRUE(host.calls().empty());
    }
    // The general form reports what the typed ones hide. The plain int 2 is not widened to the
    // long parameter, so the host is never reached and called is false as well as ok.
    HostCallResult r = bridge->callStaticMethod(submit, "a", 1, 2);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.called);
    EXPECT_FALSE(r.error.empty());
    // With the third argument written as int64_t the same call goes through, and it is the first
    // one the host records.
    EXPECT_EQ(bridge->callStaticIntMethod(submit, "a", 1, int64_t{2}), 1);
    EXPECT_EQ(host.calls().size(), 1u);
}

TEST_F(HostBridgeTest, AnswersAreCheckedAgainstTheReturnType) {
    TestHost host("Answers");
    // TestHost accepts an answer that contradicts the signature; the mismatch comes to light when
    // the call is made.
    host.setAnswer("count", "()I", HostValue("seven"));
    host.setAnswer("wide", "()J", HostValue(7));
    host.setAnswer("real", "()D", HostValue(0.5f));
    host.setAnswer("name", kUserId, HostValue(3));
    LogCapture logs;

    HostCallResult bad = bridge->callStaticMethod(lookup("Answers", "count", "()I"));
    // Here the host method did run and just its answer was rejected, so a caller must not read a
    // false ok as "nothing happened".
    EXPECT_TRUE(bad.called);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bridge->callStaticIntMethod(lookup("Answers", "count", "()I")), 0);
    EXPECT_TRUE(logs.contains("answer: string \"seven\" given where int is expected"));
    EXPECT_EQ(bridge->callStaticStringMethod(lookup("Answers", "name", kUserId)), "");
    HostCallResult name = bridge->callStaticMethod(lookup("Answers", "name", kUserId));
    EXPECT_TRUE(name.value.isNull()) << "a failed reference call reads as null";

    // Lossless widening is fine.
    EXPECT_EQ(bridge->callStaticLongMethod(lookup("Answers", "wide", "()J")), 7);
    EXPECT_EQ(bridge->callStaticDoubleMethod(lookup("Answers", "real", "()D")), 0.5);
}

TEST_F(HostBridgeTest, StringsRoundTripByteForByte) {
    TestHost host("Echo");
    const char* sig = "(Ljava/lang/String;)Ljava/lang/String;";
    // Returns its argument, so one call covers the conversion in both directions.
    host.setAnswer("echo", sig, [](const std::vector<HostValue>& args) { return args.at(0); });
    HostMethodInfo info = lookup("Echo", "echo", sig);
    // The bytes must come back unchanged even where they are not valid UTF-8; a decoder that
    // replaces bad sequences would fail on the last four. The NUL sample gives its length, 10,
    // since the literal alone would end after "nul".
    const std::string samples[] = {
        "",
        "plain ascii",
        "caf\xc3\xa9",                           // two-byte
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",  // three-byte
        "dice \xf0\x9f\x8e\xb2",                 // four-byte (outside the BMP)
        std::string("nul\0inside", 10),          // embedded NUL
        "\xff\xfe bad lead bytes",               // invalid
        "cut \xe2\x82",                          // truncated sequence
        "\xc0\xaf overlong",                     // overlong form
        "\xed\xa0\x80 lone surrogate",           // encoded surrogate
    };
    for (const std::string& s : samples) {
        // Forgets the previous sample's call, so that calls()[0] below belongs to this one.
        host.clearCalls();
        EXPECT_EQ(bridge->callStaticStringMethod(info, s), s);
        ASSERT_EQ(host.calls().size(), 1u);
        // Looks at what the host received as well, because two opposite conversion errors would
        // cancel out in the returned string.
        EXPECT_EQ(host.calls()[0].args.at(0).asString(), s);
    }
}

TEST_F(HostBridgeTest, ListsAreReadThroughToArray) {
    TestHost host("ParseManager");
    const char* sig = "()Ljava/util/ArrayList;";
    // An answer may be a function, which is run for the call; this one builds its list there.
    host.setAnswer("getFriends", sig, [](const std::vector<HostValue>&) {
        return HostValue(HostList::createWithStrings({"ann", "b\xc3\xb8rge", ""}));
    });
    HostValue friends = bridge->callStaticObjectMethod(lookup("ParseManager", "getFriends", sig));
    // The empty string is a real entry and stays, unlike entries that are not strings.
    EXPECT_EQ(HostBridge::stringsFromList(friends), (std::vector<std::string>{"ann", "b\xc3\xb8rge", ""}));

    struct Case {
        const char* name;
        // Builds the value inside the loop, while that row's LogCapture is already listening.
        std::function<HostValue()> make;
        std::vector<std::string> expected;
        const char* logged;
    };
    // What makes an object a list is a toArray method that gives an array, not its class name.
    // From "a", 1, null, "b" the two strings remain, and one message counts the two skipped
    // entries. Whatever is no list gives an empty result and a log line that names what came
    // instead.
    const Case cases[] = {
        {"mixed entries",
         [] {
             return HostValue(HostList::create({"a", 1, HostValue::null(), "b"}));
         },
         {"a", "b"},
         "2 entries that are not strings skipped"},
        {"empty list", [] { return HostValue(HostList::create({})); }, {}, nullptr},
        {"object without toArray",
         [] { return HostValue(HostObject::create("java/lang/Thread")); },
         {},
         "java/lang/Thread is not a list (no toArray)"},
        {"toArray gives no array",
         [] {
             HostObject* o = HostObject::create("odd/List");
             o->setMethod("toArray", [](const std::vector<HostValue>&) { return HostValue(3); });
             return HostValue(o);
         },
         {},
         "toArray gave int 3"},
        {"a string", [] { return HostValue("a,b"); }, {}, "host list expected, got string"},
        {"an int", [] { return HostValue(4); }, {}, "host list expected, got int"},
        {"null", [] { return HostValue::null(); }, {}, "host list expected, got null"},
        {"void", [] { return HostValue(); }, {}, "host list expected, got void"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        EXPECT_EQ(HostBridge::stringsFromList(c.make()), c.expected);
        if (c.logged) {
            EXPECT_TRUE(logs.contains(c.logged));
        } else {
            // An empty list is a normal answer, so it must not log anything.
            EXPECT_EQ(logs.size(), 0u);
        }
    }
}

TEST_F(HostBridgeTest, HostListAnswersSizeAndGet) {
    engine::RefPtr<HostList> list(HostList::createWithStrings({"a", "b"}));
    HostValue out;
    // The return value says whether the object has such a method; the result itself comes back
    // through out.
    ASSERT_TRUE(list->call("size", {}, out));
    EXPECT_EQ(out, HostValue(2));
    ASSERT_TRUE(list->call("get", {1}, out));
    EXPECT_EQ(out, HostValue("b"));
    LogCapture logs;
    // An index past the end still counts as answered: with two entries, index 2 gives true, a null
    // result and a log line. An unknown method such as clear gives false.
    ASSERT_TRUE(list->call("get", {2}, out));
    EXPECT_TRUE(out.isNull());
    EXPECT_TRUE(logs.contains("index 2 outside"));
    EXPECT_FALSE(list->call("clear", {}, out));
    EXPECT_TRUE(logs.contains("has no method clear"));
}

TEST_F(HostBridgeTest, StaleLookupsMakeNoCall) {
    // Held by pointer so that the test can destroy the host while info lives on.
    auto host = std::make_unique<TestHost>("ParseManager");
    host->setAnswer("getUserID", kUserId, HostValue("u-1"));
    // This one info is used to the end. Its validity is judged anew at each call, so it fails
    // while the method or class is away and works again once they are back, without a new lookup.
    HostMethodInfo info = lookup("ParseManager", "getUserID", kUserId);
    LogCapture logs;

    // Hides the method from new lookups and from calls through old ones, but keeps its answer for
    // restoreMethod.
    host->failMethod("getUserID", kUserId);
    HostMethodInfo again;
    EXPECT_FALSE(bridge->getStaticMethodInfo(again, "ParseManager", "getUserID", kUserId));
    EXPECT_EQ(bridge->callStaticStringMethod(info), "");
    EXPECT_TRUE(logs.contains("method is no longer there"));

    host->restoreMethod("getUserID", kUserId);
    EXPECT_EQ(bridge->callStaticStringMethod(info), "u-1") << "restored with its answer";

    host->removeMethod("getUserID", kUserId);
    host->restoreMethod("getUserID", kUserId);
    EXPECT_EQ(bridge->callStaticStringMethod(info), "") << "removed is gone for good";

    host->setAnswer("getUserID", kUserId, HostValue("u-2"));
    EXPECT_EQ(bridge->callStaticStringMethod(info), "u-2");
    // Takes the class off the bridge while the TestHost keeps its methods, so registering it again
    // brings back "u-2".
    EXPECT_TRUE(bridge->unregisterClass("ParseManager"));
    EXPECT_EQ(bridge->callStaticStringMethod(info), "");
    EXPECT_TRUE(logs.contains("class is no longer registered"));
    host->registerOnBridge();
    EXPECT_EQ(bridge->callStaticStringMethod(info), "u-2");

    host.reset();  // unregisters itself
    EXPECT_EQ(bridge->findClass("ParseManager"), nullptr);
    EXPECT_EQ(bridge->callStaticStringMethod(info), "");
}

TEST_F(HostBridgeTest, TestHostRecordsCallsInOrder) {
    TestHost host("Game");
    host.addMethod("track", "(Ljava/lang/String;)V");
    // The same name with another signature is a separate method, so each needs its own lookup,
    // while calls("track") gathers the calls of both.
    host.addMethod("track", "(Ljava/lang/String;I)V");
    host.addMethod("score", "()I");
    HostMethodInfo one = lookup("Game", "track", "(Ljava/lang/String;)V");
    HostMethodInfo two = lookup("Game", "track", "(Ljava/lang/String;I)V");
    HostMethodInfo score = lookup("Game", "score", "()I");
    bridge->callStaticVoidMethod(one, "start");
    EXPECT_EQ(bridge->callStaticIntMethod(score), 0) << "added methods answer the default";
    bridge->callStaticVoidMethod(two, "level", 3);

    ASSERT_EQ(host.calls().size(), 3u);
    EXPECT_EQ(host.calls()[1].method, "score");
    auto tracks = host.calls("track");
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].signature, "(Ljava/lang/String;)V");
    EXPECT_EQ(tracks[0].args, std::vector<HostValue>{"start"});
    EXPECT_EQ(tracks[1].args, (std::vector<HostValue>{"level", 3}));
    EXPECT_EQ(host.callCount("nothing"), 0u);
}

TEST_F(HostBridgeTest, MethodMayRemoveItselfWhileRunning) {
    TestHost host("Once");
    // The function removes its own entry and then still has to return. It must therefore stay
    // alive until it is done, even though the table no longer holds it; the second call finds
    // nothing and gives 0.
    host.setAnswer("go", "()I", [&host](const std::vector<HostValue>&) {
        host.removeMethod("go", "()I");
        return HostValue(9);
    });
    HostMethodInfo info = lookup("Once", "go", "()I");
    EXPECT_EQ(bridge->callStaticIntMethod(info), 9);
    EXPECT_EQ(bridge->callStaticIntMethod(info), 0);
}

TEST_F(HostBridgeTest, BadRegistrationsAreRefused) {
    LogCapture logs;
    auto cls = std::make_shared<engine::HostClass>("Broken");
    // The parameter list is never closed, so the signature is refused; below, a valid signature
    // without a function is refused too. Neither leaves a key behind.
    EXPECT_FALSE(cls->addStaticMethod("m", "(I", [](const std::vector<HostValue>&) { return HostValue(); }));
    EXPECT_FALSE(cls->addStaticMethod("m", "()V", nullptr));
    EXPECT_TRUE(cls->methodKeys().empty());
    // A null class and one with an empty name must both be survivable; the check below asks for
    // one matching log entry between them.
    bridge->registerClass(nullptr);
    bridge->registerClass(std::make_shared<engine::HostClass>(""));
    EXPECT_TRUE(logs.contains("bad signature"));
    EXPECT_TRUE(logs.contains("without a name"));

    struct NotHost : engine::Ref {};
    engine::RefPtr<NotHost> plain(new NotHost);
    plain->release();
    // A HostValue accepts a Ref pointer, but an object that is no HostObject turns into null with
    // a log entry instead of being carried along.
    HostValue v(plain.get());
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(logs.contains("not a host object"));
}

TEST_F(HostBridgeTest, NativeCallbacksAreInvokedByName) {
    std::vector<std::vector<HostValue>> got;
    bridge->registerNative("ParseManager.gameDataCallBack",
                           [&](const std::vector<HostValue>& args) { got.push_back(args); });
    // Runs the native before returning, so its arguments are in got at once.
    EXPECT_TRUE(bridge->invokeNative("ParseManager.gameDataCallBack", {"level-3", 120}));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (std::vector<HostValue>{"level-3", 120}));

    LogCapture logs;
    EXPECT_FALSE(bridge->invokeNative("ParseManager.nobody", {}));
    EXPECT_TRUE(logs.contains("no native registered as ParseManager.nobody"));

    EXPECT_TRUE(bridge->unregisterNative("ParseManager.gameDataCallBack"));
    // The second removal finds nothing and says so by returning false.
    EXPECT_FALSE(bridge->unregisterNative("ParseManager.gameDataCallBack"));
    EXPECT_FALSE(bridge->invokeNative("ParseManager.gameDataCallBack", {}));
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(HostBridgeTest, PostedNativesRunOnTheNextFrame) {
    std::vector<std::string> got;
    std::thread::id ranOn;
    bridge->registerNative("Host.done", [&](const std::vector<HostValue>& args) {
        got.push_back(args.at(0).asString());
        // Overwritten by each call, so in the end it holds the thread that ran the call posted by
        // the worker.
        ranOn = std::this_thread::get_id();
    });
    bridge->postNative("Host.done", {"main"});
    std::thread other([&] { bridge->postNative("Host.done", {"worker"}); });
    // Joining before the frame makes the order certain: "main" was posted before the thread
    // started, and "worker" is in the queue once the thread has ended.
    other.join();
    // Even the post from this same thread waits for the frame.
    EXPECT_TRUE(got.empty());
    engine::Director::getInstance()->mainLoop(1.f / 60);
    EXPECT_EQ(got, (std::vector<std::string>{"main", "worker"}));
    // The worker's call ran on the thread that drives mainLoop, so a native reached through
    // postNative need not guard its data against the posting thread.
    EXPECT_EQ(ranOn, std::this_thread::get_id());

    LogCapture logs;
    // Posting has no result to check here; an unknown name shows as a log entry by the time the
    // frame has run.
    bridge->postNative("Host.gone", {});
    engine::Director::getInstance()->mainLoop(1.f / 60);
    EXPECT_TRUE(logs.contains("no native registered as Host.gone"));
}

TEST_F(HostBridgeTest, NativeMayUnregisterItselfWhileRunning) {
    int runs = 0;
    bridge->registerNative("Once.cb", [&](const std::vector<HostValue>&) {
        // Uses its captures while its entry still exists and removes the entry last. The first
        // invocation still reports true, and the second finds no native.
        ++runs;
        bridge->unregisterNative("Once.cb");
    });
    EXPECT_TRUE(bridge->invokeNative("Once.cb", {}));
    EXPECT_FALSE(bridge->invokeNative("Once.cb", {}));
    EXPECT_EQ(runs, 1);
}

}  // namespace
