/*
 * Puts the public static methods of Java classes on the host bridge and runs the calls made to
 * them. `installClass` reads a class by reflection, wraps each usable method in a closure over a
 * JavaMethod, and hands the static natives to `bindNatives`. A bridge call later goes through
 * `callJava`, which converts the arguments, calls the VM and converts the answer back. Both paths
 * take their environment from `currentEnv`, so the VM has to be set first. The installed entries
 * remember what `uninstall` must take down.
 */
#include "engine/host/jni/JniHost.h"

#include <atomic>
#include <utility>

#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostClass.h"
#include "engine/host/HostList.h"
#include "engine/host/jni/JniNatives.h"
#include "engine/host/jni/JniSupport.h"

namespace engine::jni {

namespace {

using detail::takeException;

std::atomic<JavaVM*> gVm{nullptr};

// A thread this layer attached leaves the VM when it ends, as the VM requires.
struct ThreadAttachment {
    // Stays null on a thread that the VM or other code attached; detaching such a thread here
    // would pull it from under its owner.
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment tAttachment;

constexpr jint kPublic = 0x0001;
constexpr jint kStatic = 0x0008;
constexpr jint kNative = 0x0100;

// A global class reference shared by the methods bound to it; let go with the last of them.
struct ClassRef {
    jclass cls = nullptr;
    ~ClassRef() {
        if (JNIEnv* env = cls ? JniHost::currentEnv() : nullptr) env->DeleteGlobalRef(cls);
    }
};

// What one bridge closure needs for its calls. `owner` keeps the class from being unloaded, and a
// method id is valid only as long as its class is loaded.
struct JavaMethod {
    std::shared_ptr<ClassRef> owner;
    jmethodID id = nullptr;
    HostSignature signature;
    std::string where;  // "Cls.method (sig)" for log lines
};

HostValue callJava(const JavaMethod& m, const std::vector<HostValue>& args) {
    // A JNIEnv belongs to one thread, so it is fetched for the call and not stored in the method.
    JNIEnv* env = JniHost::currentEnv();
    if (!env) {
        ENGINE_LOG_ERROR("jni host: %s: no VM on this thread; no call", m.where.c_str());
        return {};
    }
    // Every local reference made for the call goes with the frame.
    if (env->PushLocalFrame(static_cast<jint>(args.size()) + 16) != JNI_OK) {
        takeException(env, m.where + " (making room for the call)");
        return {};
    }
    const auto& params = m.signature.params();
    std::vector<jvalue> jargs(args.size() + 1);
    for (size_t i = 0; i < args.size() && i < params.size(); ++i) {
        std::string why;
        if (!detail::toJava(env, args[i], params[i], jargs[i], why)) {
            takeException(env, m.where);
            ENGINE_LOG_ERROR("jni host: %s: argument %zu: %s; no call", m.where.c_str(), i + 1, why.c_str());
            env->PopLocalFrame(nullptr);
            return {};
        }
    }
    jclass cls = m.owner->cls;
    const jvalue* a = jargs.data();
    const HostSignature::Type& ret = m.signature.returnType();
    HostValue result;
    bool threw = false;
    if (ret.isReference()) {
        jobject r = env->CallStaticObjectMethodA(cls, m.id, a);
        // A thrown exception makes `r` meaningless, and ordinary JNI calls are not allowed while
        // one is pending, so this comes before the conversion.
        threw = takeException(env, m.where);
        if (!threw) {
            bool wasList = false;
            result = detail::fromJava(env, r, &wasList);
            // `asArray` is read while `result` is still the plain array; the assignment then
            // replaces it with the host list.
            if (wasList) result = HostValue(HostList::create(result.asArray()));
            threw = takeException(env, m.where + " (reading the answer)");
        }
    } else {
        HostValue answer;
        switch (ret.code) {
            case 'V':
                env->CallStaticVoidMethodA(cls, m.id, a);
                break;
            case 'Z':
                // The comparison yields a C++ bool and so a value of kind Bool; a raw jboolean is
                // an unsigned byte and would become an Int.
                answer = HostValue(env->CallStaticBooleanMethodA(cls, m.id, a) != JNI_FALSE);
                break;
            case 'B':
                // Byte, char and short have no kind of their own and widen to Int: a Java char 'A'
                // arrives as int 65.
                answer = HostValue(static_cast<int>(env->CallStaticByteMethodA(cls, m.id, a)));
                break;
            case 'C':
                answer = HostValue(static_cast<int>(env->CallStaticCharMethodA(cls, m.id, a)));
                break;
            case 'S':
                answer = HostValue(static_cast<int>(env->CallStaticShortMethodA(cls, m.id, a)));
                break;
            case 'I':
                answer = HostValue(static_cast<int>(env->CallStaticIntMethodA(cls, m.id, a)));
                break;
            case 'J':
                answer = HostValue(static_cast<int64_t>(env->CallStaticLongMethodA(cls, m.id, a)));
                break;
            case 'F':
                answer = HostValue(static_cast<float>(env->CallStaticFloatMethodA(cls, m.id, a)));
                break;
            case 'D':
                answer = HostValue(static_cast<double>(env->CallStaticDoubleMethodA(cls, m.id, a)));
                break;
            default:
                break;
        }
        threw = takeException(env, m.where);
        if (!threw) result = std::move(answer);
    }
    env->PopLocalFrame(nullptr);
    // No answer at all: the bridge gives the caller the method's fallback.
    return threw ? HostValue() : result;
}

// "org.example.host." becomes "org/example/host": dots turn into slashes first, so the loop that
// trims the end catches trailing dots as well.
std::string slashed(std::string name) {
    for (char& c : name)
        if (c == '.') c = '/';
    while (!name.empty() && name.back() == '/') name.pop_back();
    return name;
}

}  // namespace

void JniHost::setJavaVM(JavaVM* vm) {
    gVm.store(vm);
}

JavaVM* JniHost::javaVM() {
    return gVm.load();
}

JNIEnv* JniHost::currentEnv() {
    JavaVM* vm = gVm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) {
        ENGINE_LOG_ERROR("jni host: the VM refuses this thread (%d)", static_cast<int>(state));
        return nullptr;
    }
    JavaVMAttachArgs attach{};
    attach.version = JNI_VERSION_1_6;
    attach.name = const_cast<char*>("duvovo-native");
    attach.group = nullptr;
#ifdef __ANDROID__
    const jint attached = vm->AttachCurrentThread(&env, &attach);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &attach);
#endif
    if (attached != JNI_OK) {
        ENGINE_LOG_ERROR("jni host: this thread could not join the VM (%d)", static_cast<int>(attached));
        return nullptr;
    }
    // Set only after the attach succeeded, which arms the detach at thread end. Later calls on
    // this thread return at JNI_OK above.
    tAttachment.vm = vm;
    return env;
}

JniHost::JniHost(JniHostConfig config) : config_(std::move(config)) {}

JniHost::~JniHost() {
    uninstall();
}

// With package "org.example.host", "Store" gives "org/example/host/Store"; an empty package adds
// no leading slash.
std::string JniHost::qualifiedName(const std::string& javaClass) const {
    const std::string package = slashed(config_.javaPackage);
    return package.empty() ? slashed(javaClass) : package + "/" + slashed(javaClass);
}

bool JniHost::install() {
    bool all = true;
    // `installClass` stands left of `&&` so that it runs even after an earlier class has failed.
    for (const std::string& name : config_.classes) all = installClass(name, name) && all;
    return all;
}

// The bridge sees nothing of a class that fails: those paths return before `registerClass`, and
// the global reference goes with `owner`. A single method that cannot be looked up or parsed is
// skipped without failing the class.
bool JniHost::installClass(const std::string& bridgeName, const std::string& javaClass) {
    JNIEnv* env = currentEnv();
    if (!env) {
        ENGINE_LOG_ERROR("jni host: no Java VM; host class %s not installed", bridgeName.c_str());
        return false;
    }
    const detail::JavaTypes* t = detail::javaTypes(env);
    if (!t) return false;
    const std::string javaName = qualifiedName(javaClass);
    if (env->PushLocalFrame(64) != JNI_OK) {
        takeException(env, "installing " + javaName);
        return false;
    }
    // For failures after the frame was pushed, since it pops that frame. Earlier returns must not
    // use it.
    auto fail = [&](const char* why) {
        takeException(env, "reading " + javaName);
        ENGINE_LOG_ERROR("jni host: host class %s not installed: %s %s", bridgeName.c_str(), javaName.c_str(),
                         why);
        env->PopLocalFrame(nullptr);
        return false;
    };
    jclass local = env->FindClass(javaName.c_str());
    if (!local) return fail("is not a Java class the VM can find");
    auto owner = std::make_shared<ClassRef>();
    // `local` dies with the frame, while bridge calls come later and perhaps from other threads,
    // so they need a global reference.
    owner->cls = static_cast<jclass>(env->NewGlobalRef(local));
    auto methods = static_cast<jobjectArray>(env->CallObjectMethod(local, t->classGetDeclaredMethods));
    if (!methods || env->ExceptionCheck()) return fail("cannot be read");

    auto cls = std::make_shared<HostClass>(bridgeName);
    std::vector<detail::NativeMethod> natives;
    const jsize count = env->GetArrayLength(methods);
    for (jsize i = 0; i < count; ++i) {
        jobject method = env->GetObjectArrayElement(methods, i);
        const jint modifiers = env->CallIntMethod(method, t->methodGetModifiers);
        // Each reflective call is checked before the next one, because JNI forbids ordinary calls
        // with an exception pending.
        if (env->ExceptionCheck()) return fail("has a method that cannot be read");
        auto jname = static_cast<jstring>(env->CallObjectMethod(method, t->methodGetName));
        if (env->ExceptionCheck()) return fail("has a method that cannot be read");
        auto paramTypes =
            static_cast<jobjectArray>(env->CallObjectMethod(method, t->methodGetParameterTypes));
        if (env->ExceptionCheck()) return fail("has a method that cannot be read");
        auto returnType = static_cast<jclass>(env->CallObjectMethod(method, t->methodGetReturnType));
        if (env->ExceptionCheck() || !jname || !paramTypes || !returnType)
            return fail("has a method that cannot be read");
        const std::string name = detail::fromJavaString(env, jname);
        std::string signature = "(";
        const jsize n = env->GetArrayLength(paramTypes);
        for (jsize p = 0; p < n; ++p) {
            auto param = static_cast<jclass>(env->GetObjectArrayElement(paramTypes, p));
            signature += detail::descriptorOf(env, param);
            env->DeleteLocalRef(param);
        }
        signature += ')';
        signature += detail::descriptorOf(env, returnType);
        // Four references per method would use up the 64 asked for within sixteen methods, so they
        // are released on each pass.
        for (jobject ref : {static_cast<jobject>(jname), static_cast<jobject>(paramTypes),
                            static_cast<jobject>(returnType), method})
            env->DeleteLocalRef(ref);
        // The order of the tests matters: a static native is collected whatever its access, while
        // an ordinary static method must also be public. Modifiers 0x0109 (public static native)
        // go to `natives`, 0x0009 leads to a bridge method and 0x0001 is passed over.
        if (!(modifiers & kStatic)) continue;
        if (modifiers & kNative) {
            natives.push_back({name, signature});
            continue;
        }
        if (!(modifiers & kPublic)) continue;
        jmethodID id = env->GetStaticMethodID(local, name.c_str(), signature.c_str());
        if (!id) {
            takeException(env, "looking up " + javaName + "." + name);
            continue;
        }
        auto m = std::make_shared<JavaMethod>();
        m->owner = owner;
        m->id = id;
        m->where = bridgeName + "." + name + " " + signature;
        std::string error;
        if (!HostSignature::parse(signature, m->signature, error)) {
            ENGINE_LOG_ERROR("jni host: %s skipped: %s", m->where.c_str(), error.c_str());
            continue;
        }
        // The closure owns `m`, and `m` shares `owner`, so a registered method keeps its class
        // reference alive. The signature is passed along with the name, which tells overloads
        // apart.
        cls->addStaticMethod(name, signature,
                             [m](const std::vector<HostValue>& args) { return callJava(*m, args); });
    }
    Installed entry;
    entry.bridgeName = bridgeName;
    entry.hostClass = cls;
    entry.javaClass = owner->cls;
    // Has to run before the frame is popped, as it still uses `local`.
    entry.natives = detail::bindNatives(env, local, javaName, bridgeName, natives);
    env->PopLocalFrame(nullptr);

    // The class reference lives as long as a method does; the installed entry keeps one of them.
    entry.owner = owner;
    HostBridge::getInstance()->registerClass(cls);
    ENGINE_LOG_INFO("jni host: %s is %s (%zu methods, %zu natives)", bridgeName.c_str(), javaName.c_str(),
                    cls->methodKeys().size(), entry.natives.size());
    installed_.push_back(std::move(entry));
    return true;
}

void JniHost::uninstall() {
    HostBridge* bridge = HostBridge::getInstance();
    for (Installed& entry : installed_) {
        // Another class may have been registered under the name since; it is left in place.
        if (bridge->findClass(entry.bridgeName) == entry.hostClass) bridge->unregisterClass(entry.bridgeName);
        // Code that still holds the HostClass finds no Java methods in it after this.
        for (const auto& [method, signature] : entry.hostClass->methodKeys())
            entry.hostClass->removeStaticMethod(method, signature);
    }
    installed_.clear();
}

// Built from the installed entries, so it is empty after `uninstall` although the Java side stays
// bound.
std::vector<std::string> JniHost::boundNatives() const {
    std::vector<std::string> out;
    for (const Installed& entry : installed_)
        out.insert(out.end(), entry.natives.begin(), entry.natives.end());
    return out;
}

std::vector<std::string> JniHost::unboundNatives() const {
    std::vector<std::string> out;
    const std::vector<std::string> bound = boundNatives();
    for (const std::string& native : HostBridge::getInstance()->nativeNames()) {
        // "Store.onPaid" gives "Store". Natives of classes this host did not install are left out
        // without a log line.
        const std::string cls = native.substr(0, native.find('.'));
        bool ours = false;
        for (const Installed& entry : installed_) ours = ours || entry.bridgeName == cls;
        if (!ours) continue;
        bool found = false;
        for (const std::string& b : bound) found = found || b == native;
        if (found) continue;
        ENGINE_LOG_ERROR("jni host: the game's native %s is declared by no Java class", native.c_str());
        out.push_back(native);
    }
    return out;
}

}  // namespace engine::jni
