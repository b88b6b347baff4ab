// The bridge over a real Java VM: every kind of argument and answer, missing methods, exceptions,
// threads, and natives called from Java.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <thread>

#include "engine/host/HostList.h"
#include "engine/host/HostObject.h"
#include "jni/JniTestSupport.h"
#include "support/LogCapture.h"

namespace {

using engine::HostValue;
using jnitest::call;
using jnitest::D;
using jnitest::F;
using jnitest::I;
using jnitest::J;
using jnitest::java;
using jnitest::javaCalls;
using jnitest::S;
using jnitest::Z;

class JniBridgeTest : public jnitest::JniTest {};

TEST_F(JniBridgeTest, PrimitivesArriveAtTheirLimits) {
    // The fields follow the order of the signature ZBCSIJFD. Byte, char and short are held and
    // passed as int, so the signature letter alone decides what the Java method receives.
    struct Row {
        bool z;
        int b, c, s, i;
        int64_t j;
        float f;
        double d;
    };
    // The first row holds the lowest values, the second the highest, and the third ordinary ones
    // with a NaN. A Java char is an unsigned 16-bit value, so its range runs from 0 to UINT16_MAX
    // while byte and short are signed.
    const Row rows[] = {
        {true, INT8_MIN, 0, INT16_MIN, INT32_MIN, INT64_MIN, -std::numeric_limits<float>::max(), -0.0},
        {false, INT8_MAX, UINT16_MAX, INT16_MAX, INT32_MAX, INT64_MAX,
         std::numeric_limits<float>::denorm_min(), std::numeric_limits<double>::infinity()},
        {true, 0, 'A', 0, 0, 0, 1.5f, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Row& r : rows) {
        // Empties the record of calls, so that each row is compared with exactly one call.
        java("HostScript", "reset", "()V");
        const auto result = java("SignatureProbe", "primitives", "(ZBCSIJFD)V",
                                 {r.z, r.b, r.c, r.s, r.i, HostValue(r.j), r.f, r.d});
        EXPECT_TRUE(result.ok) << result.error;
        // The comparison is made on text. As numbers, NaN would not equal itself, and -0.0 would
        // pass for 0.0.
        EXPECT_EQ(javaCalls(),
                  std::vector<std::string>{
                      call("primitives", {Z(r.z), "b:" + std::to_string(r.b), "c:" + std::to_string(r.c),
                                          "h:" + std::to_string(r.s), I(r.i), J(r.j), F(r.f), D(r.d)})});
    }
}

TEST_F(JniBridgeTest, TextsArriveIntactAndComeBackIntact) {
    // The lone NUL and the four-byte character are the cases where JNI's modified UTF-8 differs
    // from standard UTF-8: it writes NUL as two bytes and the other as a surrogate pair of three
    // bytes each. A conversion that mixes up the two encodings would pass on plain text and fail
    // here.
    const std::string texts[] = {
        "", "plain", jnitest::tricky(), std::string(1, '\0'), "\xF0\x9F\x98\x80", jnitest::longText()};
    for (const std::string& t : texts) {
        java("HostScript", "reset", "()V");
        const auto result = java("SignatureProbe", "echo", "(Ljava/lang/String;)Ljava/lang/String;", {t});
        ASSERT_TRUE(result.ok) << result.error;
        // The Java side saw exactly these characters (its own UTF-8 of them), and they came back.
        EXPECT_EQ(javaCalls(), std::vector<std::string>{call("echo", {S(t)})}) << t.size();
        EXPECT_EQ(result.value.asString(), t) << t.size();
        // Made by Java from the bytes themselves, not from our conversion.
        EXPECT_EQ(
            java("SignatureProbe", "decode", "(Ljava/lang/String;)Ljava/lang/String;", {jnitest::hex(t)})
                .value.asString(),
            t);
    }
    // Null is distinct from the empty string: "" came back as "" in the loop, and null must come
    // back as null.
    EXPECT_TRUE(java("SignatureProbe", "echo", "(Ljava/lang/String;)Ljava/lang/String;", {HostValue::null()})
                    .value.isNull());
}

TEST_F(JniBridgeTest, BadUtf8IsSentAsReplacementCharactersWithALogLine) {
    test_support::LogCapture log;
    // The byte 0xFF cannot occur in UTF-8. It alone is replaced by U+FFFD, whose UTF-8 form is EF
    // BF BD, so three bytes go out and five come back; the letters around it are kept.
    const auto result = java("SignatureProbe", "echo", "(Ljava/lang/String;)Ljava/lang/String;", {"a\xFFz"});
    EXPECT_EQ(result.value.asString(), "a\xEF\xBF\xBDz");
    EXPECT_TRUE(log.contains("not valid UTF-8"));
}

TEST_F(JniBridgeTest, ArraysAndListsArriveElementByElement) {
    std::vector<HostValue> ints = {INT32_MIN, -1, 0, INT32_MAX};
    std::vector<HostValue> longs = {HostValue(int64_t{INT64_MIN}), HostValue(int64_t{INT64_MAX})};
    // A null element and an empty text sit side by side so that neither can be taken for the
    // other; the Java side must report null for one and an empty string for the other.
    std::vector<HostValue> texts = {jnitest::tricky(), HostValue::null(), ""};
    std::vector<HostValue> anything = {"x", HostValue::null()};
    const auto result = java("SignatureProbe", "arrays", "([I[J[Ljava/lang/String;[Ljava/lang/Object;)V",
                             {ints, longs, texts, anything});
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(javaCalls(),
              std::vector<std::string>{call(
                  "arrays", {"[" + I(INT32_MIN) + "," + I(-1) + "," + I(0) + "," + I(INT32_MAX) + "]",
                             "[" + J(INT64_MIN) + "," + J(INT64_MAX) + "]",
                             "[" + S(jnitest::tricky()) + ",null," + S("") + "]", "[" + S("x") + ",null]"})});

    java("HostScript", "reset", "()V");
    // A host list's entries go boxed where they are numbers.
    engine::RefPtr<engine::HostList> list(
        engine::HostList::create({"a", jnitest::tricky(), 7, true, HostValue(int64_t{8}), 2.5, 0.5f}));
    // The entries keep their own width when boxed: 7 arrives as an int and 8 as a long, 2.5 as a
    // double and 0.5f as a float.
    ASSERT_TRUE(java("SignatureProbe", "list", "(Ljava/util/List;)V", {list.get()}).ok);
    EXPECT_EQ(javaCalls(), std::vector<std::string>{call(
                               "list", {"list[" + S("a") + "," + S(jnitest::tricky()) + "," + I(7) + "," +
                                        Z(true) + "," + J(8) + "," + D(2.5) + "," + F(0.5f) + "]"})});

    // Empty arrays are arrays, not nothing.
    java("HostScript", "reset", "()V");
    // The three empty vectors must show as [] and the null in the last place as null, which keeps
    // an empty array apart from an absent one.
    ASSERT_TRUE(java("SignatureProbe", "arrays", "([I[J[Ljava/lang/String;[Ljava/lang/Object;)V",
                     {std::vector<HostValue>{}, std::vector<HostValue>{}, std::vector<HostValue>{},
                      HostValue::null()})
                    .ok);
    EXPECT_EQ(javaCalls(), std::vector<std::string>{call("arrays", {"[]", "[]", "[]", "null"})});
}

TEST_F(JniBridgeTest, AnswersOfEveryKindComeBackAsTheSignatureSays) {
    // The method answers twice its argument. Both 1 << 40 and 1 << 41 lie beyond 32 bits, so an
    // answer cut to an int anywhere on the way would read as 0.
    EXPECT_EQ(java("SignatureProbe", "longAnswer", "(J)J", {HostValue(int64_t{1} << 40)}).value.asLong(),
              int64_t{1} << 41);
    EXPECT_EQ(java("SignatureProbe", "floatAnswer", "(F)F", {2.25f}).value.asFloat(), -2.25f);
    // A char answer widens without a sign, giving 65535 and not -1, whereas the byte answer on the
    // next line keeps its sign and gives -128.
    EXPECT_EQ(java("SignatureProbe", "charAnswer", "()C").value.asInt(), 0xFFFF);
    EXPECT_EQ(java("SignatureProbe", "byteAnswer", "()B").value.asInt(), INT8_MIN);
    EXPECT_EQ(java("SignatureProbe", "intsAnswer", "()[I").value,
              HostValue(std::vector<HostValue>{INT32_MIN, 0, INT32_MAX}));
    EXPECT_EQ(java("SignatureProbe", "textsAnswer", "(Ljava/lang/String;)[Ljava/lang/String;",
                   {jnitest::hex(jnitest::tricky())})
                  .value,
              HostValue(std::vector<HostValue>{jnitest::tricky(), HostValue::null(), ""}));
    // A boxed number is a number, and the bridge takes no number for an object.
    EXPECT_FALSE(java("SignatureProbe", "boxedAnswer", "()Ljava/lang/Object;").ok);

    // A list answer is a host list the game reads through "toArray".
    const auto list = java("SignatureProbe", "listAnswer", "(Ljava/lang/String;)Ljava/util/List;",
                           {jnitest::hex(jnitest::tricky())});
    ASSERT_TRUE(list.ok) << list.error;
    EXPECT_EQ(engine::HostBridge::stringsFromList(list.value),
              (std::vector<std::string>{jnitest::tricky(), "b"}));

    // An object with no bridge form reads as null, with a log line.
    test_support::LogCapture log;
    // The signature promises only an Object, so the kind of answer is known only from the object's
    // runtime class, and that class is what the log names.
    EXPECT_TRUE(java("SignatureProbe", "threadAnswer", "()Ljava/lang/Object;").value.isNull());
    EXPECT_TRUE(log.contains("java/lang/Thread"));
}

TEST_F(JniBridgeTest, AHostObjectWithoutAJavaFormIsNotSent) {
    test_support::LogCapture log;
    engine::RefPtr<engine::HostObject> odd(engine::HostObject::create("Odd"));
    // The log and the empty call record prove that the call was dropped before it reached Java.
    const auto result = java("SignatureProbe", "list", "(Ljava/util/List;)V", {odd.get()});
    EXPECT_FALSE(javaCalls().size());
    EXPECT_TRUE(log.contains("no Java counterpart")) << log.all();
    EXPECT_TRUE(result.ok);  // a void method: nothing to fall back to, but no call was made
}

TEST_F(JniBridgeTest, AJavaExceptionIsClearedLoggedAndGivesTheFallback) {
    test_support::LogCapture log;
    jnitest::script("getUserID", "throw");
    jnitest::script("getIntValueInUserGameObject", "throw");
    const auto id = java("ParseManager", "getUserID", "()Ljava/lang/String;");
    EXPECT_FALSE(id.ok);
    EXPECT_TRUE(id.value.isNull());
    // An int has no null to signal failure, so ok is what tells a failed call from a real answer.
    const auto number =
        java("ParseManager", "getIntValueInUserGameObject", "(Ljava/lang/String;I)I", {"k", 5});
    EXPECT_FALSE(number.ok);
    EXPECT_TRUE(log.contains("java.lang.IllegalStateException: scripted failure of getUserID")) << log.all();
    // The method was found and run, so called is true even though it threw.
    EXPECT_TRUE(java("SignatureProbe", "thrower", "()V").called);
    EXPECT_TRUE(log.contains("UnsupportedOperationException: not today"));
    // The VM is fine afterwards: the next call answers.
    jnitest::script("getUserID", "ok");
    // The answer travels as hex, which keeps the text independent of the string conversion under
    // test.
    java("HostScript", "answerText", "(Ljava/lang/String;Ljava/lang/String;)V",
         {"getUserID", jnitest::hex("u")});
    EXPECT_EQ(java("ParseManager", "getUserID", "()Ljava/lang/String;").value.asString(), "u");
}

TEST_F(JniBridgeTest, AMethodMissingFromTheJavaClassIsNotFound) {
    test_support::LogCapture log;
    // Installs a different Java class under the name the game looks up, so requests for
    // ParseManager now meet a class without some of its methods.
    ASSERT_TRUE(host_.installClass("ParseManager", "ParseManagerLacking"));
    engine::HostMethodInfo info;
    engine::HostBridge* bridge = engine::HostBridge::getInstance();
    // Present by name with another signature, and absent altogether.
    EXPECT_FALSE(bridge->getStaticMethodInfo(info, "ParseManager", "getUserID", "()Ljava/lang/String;"));
    EXPECT_FALSE(
        bridge->getStaticMethodInfo(info, "ParseManager", "initGameObject", "(Ljava/lang/String;)V"));
    EXPECT_TRUE(log.contains("host method not found: ParseManager.getUserID ()Ljava/lang/String;"))
        << log.all();
    // A method that the class does have still resolves, so a missing one does not spoil the rest
    // of the class. The lookups make no Java call, as the empty record below confirms.
    EXPECT_TRUE(bridge->getStaticMethodInfo(info, "ParseManager", "refreshUser", "()V"));
    EXPECT_TRUE(javaCalls().empty());

    // A class the VM does not have is not installed, and says so.
    log.clear();
    // A failed install leaves nothing behind under the name: findClass then gives a null pointer.
    EXPECT_FALSE(host_.installClass("Nowhere", "NoSuchHostClass"));
    EXPECT_TRUE(log.contains("NoSuchHostClass")) << log.all();
    EXPECT_EQ(bridge->findClass("Nowhere"), nullptr);
}

TEST_F(JniBridgeTest, TheJavaPackageIsASetting) {
    // A second host with its own package and class list; the fixture's host_ keeps the package set
    // at build time.
    engine::jni::JniHost elsewhere({"org.nowhere", {"ParseManager"}});
    test_support::LogCapture log;
    EXPECT_FALSE(elsewhere.install());
    EXPECT_TRUE(log.contains("org/nowhere/ParseManager")) << log.all();
    // The VM names classes with slashes where Java source has dots, so the setting is converted
    // before it is compared.
    std::string expected = DUVOVO_HOST_JAVA_PACKAGE;
    for (char& c : expected)
        if (c == '.') c = '/';
    EXPECT_EQ(host_.qualifiedName("ParseManager"), expected + "/ParseManager");
}

TEST_F(JniBridgeTest, ANativeThreadIsAttachedForItsCallsAndDetachedWhenItEnds) {
    engine::HostCallResult result;
    std::thread worker([&] {
        // The worker writes result by reference, so it may be read only after the join.
        result = java("SignatureProbe", "echo", "(Ljava/lang/String;)Ljava/lang/String;", {"from a worker"});
    });
    worker.join();
    EXPECT_EQ(result.value.asString(), "from a worker");
    // The Java side remembers the thread that made the last call. The name shows that the worker
    // was attached under the bridge's own thread name.
    EXPECT_EQ(java("HostScript", "lastCallerName", "()Ljava/lang/String;").value.asString(), "duvovo-native");
    // The thread left the VM when it ended.
    EXPECT_FALSE(java("HostScript", "lastCallerAlive", "()Z").value.asBool());
}

TEST_F(JniBridgeTest, ANativeCalledFromAJavaThreadRunsOnTheMainThread) {
    // The handler notes the thread it runs on and its arguments, so the test can check where the
    // call ran as well as what it carried.
    std::vector<std::thread::id> ranOn;
    std::vector<std::vector<HostValue>> got;
    engine::HostBridge::getInstance()->registerNative("ParseManager.refreshUserCallback",
                                                      [&](const std::vector<HostValue>& args) {
                                                          ranOn.push_back(std::this_thread::get_id());
                                                          got.push_back(args);
                                                      });
    jnitest::script("refreshUser", "late:30");
    java("ParseManager", "refreshUser", "()V");
    // Nothing runs before the main thread's next frame.
    jnitest::waitForLateAnswers();
    // The Java thread has already answered by now, so an empty list means that the call is waiting
    // and was not run on that thread.
    EXPECT_TRUE(ranOn.empty());
    app_.stepFrames(1);
    ASSERT_EQ(ranOn.size(), 1u);
    EXPECT_EQ(ranOn[0], std::this_thread::get_id());
    EXPECT_EQ(got[0], std::vector<HostValue>{true});
    // Confirms that the answer really came from another Java thread; otherwise the thread check
    // above would prove nothing.
    const auto threads = jnitest::strings(java("HostScript", "answeredOn", "()[Ljava/lang/String;").value);
    EXPECT_EQ(threads, std::vector<std::string>{"host-answer-refreshUser"});
    // The handler refers to the local lists, which end with this scope, so it is taken off the
    // bridge here.
    engine::HostBridge::getInstance()->unregisterNative("ParseManager.refreshUserCallback");
}

TEST_F(JniBridgeTest, NativesTheGameLacksOrCannotTakeAreLoggedNotFatal) {
    test_support::LogCapture log;
    // Bound when the class was installed, but nothing on the bridge answers it.
    java("SignatureProbe", "callOrphan", "()V");
    // Native calls from a Java thread wait for a main-thread frame, as the test above shows, so
    // one is stepped before the log is read.
    app_.stepFrames(1);
    EXPECT_TRUE(log.contains("no native registered as SignatureProbe.orphan")) << log.all();
    // Installing again binds again (and says a native with an answer cannot be bound).
    log.clear();
    // The install still succeeds although one native cannot be bound: a native that returns a
    // value is named in the log and does not fail the class.
    ASSERT_TRUE(host_.installClass("SignatureProbe", "SignatureProbe"));
    EXPECT_TRUE(log.contains("SignatureProbe.notVoid")) << log.all();
}

}  // namespace
