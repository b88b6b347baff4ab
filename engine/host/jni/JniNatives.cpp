/*
 * Lets Java call the game's natives through a fixed pool of precompiled entry functions. JNI hands
 * a native function no user data, so each entry carries its shape and slot numbers as template
 * arguments, and the slot table says which bridge native stands behind them. `bindNatives` picks
 * an entry of the right shape, fills its slot and registers it. When Java calls, `onNative` looks
 * the slot up, converts the arguments and posts the native to the main thread. A mutex guards the
 * table, since binding and calls can happen on different threads.
 */
#include "engine/host/jni/JniNatives.h"

#include <array>
#include <cstddef>
#include <mutex>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostList.h"
#include "engine/host/HostSignature.h"
#include "engine/host/jni/JniSupport.h"
#include "engine/scene/Director.h"

namespace engine::jni::detail {

namespace {

// Entry functions per argument shape; one is taken by each bound native of that shape.
constexpr size_t kSlots = 24;

struct Slot {
    bool used = false;
    std::string key;     // "org/x/Cls.method(sig)": binding it again reuses the entry
    std::string native;  // bridge name
    HostSignature signature;
};

std::mutex& slotMutex() {
    static std::mutex mutex;
    return mutex;
}

// [shape][slot]; never freed, as the VM may call a bound entry at any time.
std::vector<std::array<Slot, kSlots>>& slotTable(size_t shapes) {
    // `shapes` counts only on the first call, which creates the table; both callers pass the same
    // row count and hold `slotMutex`.
    static std::vector<std::array<Slot, kSlots>> table(shapes);
    return table;
}

void onNative(JNIEnv* env, size_t shape, size_t slot, const jvalue* args);

// The overloads let the entry template store an argument by its JNI type in the matching jvalue
// member, which `onNative` then reads by signature code.
inline jvalue asJValue(jboolean v) {
    jvalue j{};
    j.z = v;
    return j;
}
inline jvalue asJValue(jint v) {
    jvalue j{};
    j.i = v;
    return j;
}
inline jvalue asJValue(jlong v) {
    jvalue j{};
    j.j = v;
    return j;
}
inline jvalue asJValue(jfloat v) {
    jvalue j{};
    j.f = v;
    return j;
}
inline jvalue asJValue(jdouble v) {
    jvalue j{};
    j.d = v;
    return j;
}
inline jvalue asJValue(jobject v) {
    jvalue j{};
    j.l = v;
    return j;
}

template <size_t Shape, size_t Index, typename... A>
void JNICALL entry(JNIEnv* env, jclass, A... a) {
    const jvalue args[sizeof...(A) + 1] = {asJValue(a)...};
    onNative(env, Shape, Index, args);
}

// Carries the argument types as a deducible parameter, so `entries` can tell them from its index
// pack.
template <typename... A>
struct Types {};

// Expands to one function pointer per slot, from `entry<Shape, 0, A...>` up to `entry<Shape, 23,
// A...>`. Their order is the slot order, so element 5 reads slot 5.
template <size_t Shape, typename... A, size_t... I>
std::array<void*, kSlots> entries(Types<A...>, std::index_sequence<I...>) {
    return {reinterpret_cast<void*>(&entry<Shape, I, A...>)...};
}

struct Shape {
    const char* key;  // one code per argument, 'L' for any reference
    std::array<void*, kSlots> functions;
};

// The number given to `entries` must equal the row's position, because `bindNatives` fills slots
// by position and the entry looks them up by that number: "LLZ" is row 11 and uses `entries<11>`.
// A type list must also match its key, as `onNative` reads the arguments by signature.
const std::vector<Shape>& shapes() {
    constexpr auto n = std::make_index_sequence<kSlots>{};
    static const std::vector<Shape> table = {
        {"", entries<0>(Types<>{}, n)},
        {"Z", entries<1>(Types<jboolean>{}, n)},
        {"I", entries<2>(Types<jint>{}, n)},
        {"J", entries<3>(Types<jlong>{}, n)},
        {"F", entries<4>(Types<jfloat>{}, n)},
        {"D", entries<5>(Types<jdouble>{}, n)},
        {"L", entries<6>(Types<jobject>{}, n)},
        {"LZ", entries<7>(Types<jobject, jboolean>{}, n)},
        {"LI", entries<8>(Types<jobject, jint>{}, n)},
        {"LL", entries<9>(Types<jobject, jobject>{}, n)},
        {"LLL", entries<10>(Types<jobject, jobject, jobject>{}, n)},
        {"LLZ", entries<11>(Types<jobject, jobject, jboolean>{}, n)},
        {"LLLLZ", entries<12>(Types<jobject, jobject, jobject, jobject, jboolean>{}, n)},
        {"ZL", entries<13>(Types<jboolean, jobject>{}, n)},
        {"IL", entries<14>(Types<jint, jobject>{}, n)},
        {"ZZ", entries<15>(Types<jboolean, jboolean>{}, n)},
        {"II", entries<16>(Types<jint, jint>{}, n)},
    };
    return table;
}

// "(Ljava/lang/String;Z)V" gives "LZ". Codes without a row, such as 'B', produce a key that
// `bindNatives` rejects.
std::string shapeKey(const HostSignature& sig) {
    std::string key;
    for (const HostSignature::Type& t : sig.params()) key += t.isReference() ? 'L' : t.code;
    return key;
}

void onNative(JNIEnv* env, size_t shape, size_t slot, const jvalue* args) {
    std::string native;
    HostSignature sig;
    {
        // The slot is copied out so that the lock is not held while Java objects are read.
        std::lock_guard<std::mutex> lock(slotMutex());
        const Slot& s = slotTable(shapes().size())[shape][slot];
        native = s.native;
        sig = s.signature;
    }
    std::vector<HostValue> values;
    std::vector<bool> lists;
    for (size_t i = 0; i < sig.params().size(); ++i) {
        const HostSignature::Type& t = sig.params()[i];
        const jvalue& a = args[i];
        bool wasList = false;
        if (t.isReference()) {
            // The entry's local references are valid only on this thread during this call, so they
            // are converted here and not in the posted function.
            values.push_back(fromJava(env, a.l, &wasList));
        } else {
            switch (t.code) {
                case 'Z':
                    values.emplace_back(a.z != JNI_FALSE);
                    break;
                case 'I':
                    values.emplace_back(static_cast<int>(a.i));
                    break;
                case 'J':
                    values.emplace_back(static_cast<int64_t>(a.j));
                    break;
                case 'F':
                    values.emplace_back(static_cast<float>(a.f));
                    break;
                case 'D':
                    values.emplace_back(static_cast<double>(a.d));
                    break;
                default:
                    values.emplace_back();
                    break;
            }
        }
        lists.push_back(wasList);
    }
    // A Java exception raised while reading the arguments stays here: the host's caller goes on.
    takeException(env, "reading the arguments of native " + native);
    // Plain values only cross threads; lists become host lists on the main thread.
    Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [native, values = std::move(values), lists = std::move(lists)]() mutable {
            for (size_t i = 0; i < values.size(); ++i)
                if (lists[i]) values[i] = HostValue(HostList::create(values[i].asArray()));
            HostBridge::getInstance()->invokeNative(native, values);
        });
}

}  // namespace

std::vector<std::string> bindNatives(JNIEnv* env, jclass cls, const std::string& javaName,
                                     const std::string& bridgeClass,
                                     const std::vector<NativeMethod>& natives) {
    std::vector<std::string> bound;
    std::vector<JNINativeMethod> table;
    const auto& shapeRows = shapes();
    {
        std::lock_guard<std::mutex> lock(slotMutex());
        auto& slots = slotTable(shapeRows.size());
        for (const NativeMethod& m : natives) {
            const std::string native = bridgeClass + "." + m.name;
            HostSignature sig;
            std::string error;
            // The native runs later on the main thread and Java does not wait for it, so there is
            // no result to return.
            if (!HostSignature::parse(m.signature, sig, error) || !sig.returnType().is('V')) {
                ENGINE_LOG_ERROR("jni host: native %s %s is not bound (only void natives reach the game)",
                                 native.c_str(), m.signature.c_str());
                continue;
            }
            const std::string key = shapeKey(sig);
            size_t shape = shapeRows.size();
            for (size_t i = 0; i < shapeRows.size(); ++i)
                if (key == shapeRows[i].key) shape = i;
            if (shape == shapeRows.size()) {
                ENGINE_LOG_ERROR("jni host: native %s %s is not bound (no entry takes these arguments)",
                                 native.c_str(), m.signature.c_str());
                continue;
            }
            const std::string slotKey = javaName + "." + m.name + m.signature;
            size_t chosen = kSlots;
            // The whole row is searched for the same key before a free slot is taken, so
            // installing a class again reuses its entries instead of using up the 24. `chosen ==
            // kSlots` means nothing found yet, and testing it ends both loops at the first hit.
            for (size_t i = 0; i < kSlots && chosen == kSlots; ++i)
                if (slots[shape][i].used && slots[shape][i].key == slotKey) chosen = i;
            for (size_t i = 0; i < kSlots && chosen == kSlots; ++i)
                if (!slots[shape][i].used) chosen = i;
            if (chosen == kSlots) {
                ENGINE_LOG_ERROR("jni host: native %s %s is not bound (all %zu entries of its kind taken)",
                                 native.c_str(), m.signature.c_str(), kSlots);
                continue;
            }
            // Filled before `RegisterNatives`, so a Java call that comes right after binding finds
            // its native and signature. A reused slot takes the new bridge name.
            Slot& s = slots[shape][chosen];
            s.used = true;
            s.key = slotKey;
            s.native = native;
            s.signature = sig;
            // JNI takes char pointers here; they point into `natives`, which outlives the
            // registration below.
            table.push_back({const_cast<char*>(m.name.c_str()), const_cast<char*>(m.signature.c_str()),
                             shapeRows[shape].functions[chosen]});
            bound.push_back(native);
        }
    }
    if (table.empty()) return bound;
    // The set is registered in one call, and a failure reports none of it as bound.
    if (env->RegisterNatives(cls, table.data(), static_cast<jint>(table.size())) != JNI_OK) {
        takeException(env, "binding the natives of " + javaName);
        ENGINE_LOG_ERROR("jni host: the natives of %s could not be bound", javaName.c_str());
        return {};
    }
    return bound;
}

}  // namespace engine::jni::detail
