/*
 * Converts values between the bridge's HostValue form and Java objects through JNI, in both
 * directions. Outgoing values enter at toJava, which writes primitives straight into a jvalue and
 * hands reference types to toJavaObject, itself recursive through arrays and host lists. Incoming
 * objects enter at fromJava, which tries strings, collections, boxed values and then arrays,
 * recursing for elements. Both directions rely on one process-wide JavaTypes table, filled by
 * javaTypes on first use, and on takeException to clear a pending Java exception before JNI is
 * used again. Text passes through the modified UTF-8 converters on its way in or out.
 */
#include "engine/host/jni/JniSupport.h"

#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/host/HostList.h"
#include "engine/host/HostObject.h"
#include "engine/host/jni/ModifiedUtf8.h"

namespace engine::jni::detail {

namespace {

// A local reference dies when the native call returns to Java, so the class is promoted to a
// global reference that later calls and other threads can use. A missing class gives null, with
// the exception already cleared and logged.
jclass globalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) {
        takeException(env, std::string("looking up ") + name);
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// Stops at the first class or method that is missing. The table is then only partly filled, and
// javaTypes keeps it from use by returning null from then on.
bool loadTypes(JNIEnv* env, JavaTypes& t) {
    struct ClassRow {
        jclass* slot;
        const char* name;
    };
    const ClassRow classes[] = {
        {&t.string, "java/lang/String"},       {&t.collection, "java/util/Collection"},
        {&t.arrayList, "java/util/ArrayList"}, {&t.classClass, "java/lang/Class"},
        {&t.boolean, "java/lang/Boolean"},     {&t.integer, "java/lang/Integer"},
        {&t.longClass, "java/lang/Long"},      {&t.floatClass, "java/lang/Float"},
        {&t.doubleClass, "java/lang/Double"},  {&t.shortClass, "java/lang/Short"},
        {&t.byteClass, "java/lang/Byte"},      {&t.character, "java/lang/Character"},
    };
    for (const ClassRow& row : classes)
        if (!(*row.slot = globalClass(env, row.name))) return false;
    // These two classes serve only to look up method ids, so they stay local and are released at
    // the end. The ids outlast the references because bootstrap classes are not unloaded.
    jclass method = env->FindClass("java/lang/reflect/Method");
    jclass object = env->FindClass("java/lang/Object");
    // The result is false whatever takeException answers; the call is made for its effect,
    // clearing and logging the failed lookup.
    if (!method || !object) return !takeException(env, "looking up the reflection classes") && false;

    // `sig` is a JNI method descriptor, arguments in parentheses and then the result: "(I)V" on
    // "<init>" is the ArrayList constructor that takes an int capacity. `isStatic` must match the
    // Java declaration, since static and instance methods have separate lookups and the wrong one
    // finds nothing.
    struct MethodRow {
        jmethodID* slot;
        jclass cls;
        const char* name;
        const char* sig;
        bool isStatic;
    };
    // This table must be built after the class loop, because its rows copy the class references
    // out of `t`. Built earlier, it would hold nulls.
    const MethodRow methods[] = {
        {&t.collectionToArray, t.collection, "toArray", "()[Ljava/lang/Object;", false},
        {&t.arrayListInit, t.arrayList, "<init>", "(I)V", false},
        {&t.arrayListAdd, t.arrayList, "add", "(Ljava/lang/Object;)Z", false},
        {&t.booleanValueOf, t.boolean, "valueOf", "(Z)Ljava/lang/Boolean;", true},
        {&t.integerValueOf, t.integer, "valueOf", "(I)Ljava/lang/Integer;", true},
        {&t.longValueOf, t.longClass, "valueOf", "(J)Ljava/lang/Long;", true},
        {&t.floatValueOf, t.floatClass, "valueOf", "(F)Ljava/lang/Float;", true},
        {&t.doubleValueOf, t.doubleClass, "valueOf", "(D)Ljava/lang/Double;", true},
        {&t.booleanValue, t.boolean, "booleanValue", "()Z", false},
        {&t.intValue, t.integer, "intValue", "()I", false},
        {&t.longValue, t.longClass, "longValue", "()J", false},
        {&t.floatValue, t.floatClass, "floatValue", "()F", false},
        {&t.doubleValue, t.doubleClass, "doubleValue", "()D", false},
        {&t.shortValue, t.shortClass, "shortValue", "()S", false},
        {&t.byteValue, t.byteClass, "byteValue", "()B", false},
        {&t.charValue, t.character, "charValue", "()C", false},
        {&t.classGetName, t.classClass, "getName", "()Ljava/lang/String;", false},
        {&t.classIsPrimitive, t.classClass, "isPrimitive", "()Z", false},
        {&t.classGetDeclaredMethods, t.classClass, "getDeclaredMethods", "()[Ljava/lang/reflect/Method;",
         false},
        {&t.methodGetName, method, "getName", "()Ljava/lang/String;", false},
        {&t.methodGetModifiers, method, "getModifiers", "()I", false},
        {&t.methodGetParameterTypes, method, "getParameterTypes", "()[Ljava/lang/Class;", false},
        {&t.methodGetReturnType, method, "getReturnType", "()Ljava/lang/Class;", false},
        {&t.objectToString, object, "toString", "()Ljava/lang/String;", false},
    };
    for (const MethodRow& row : methods) {
        *row.slot = row.isStatic ? env->GetStaticMethodID(row.cls, row.name, row.sig)
                                 : env->GetMethodID(row.cls, row.name, row.sig);
        // A failed lookup leaves a Java exception pending, which has to be cleared before further
        // JNI calls.
        if (!*row.slot) {
            takeException(env, std::string("looking up ") + row.name + row.sig);
            return false;
        }
    }
    env->DeleteLocalRef(method);
    env->DeleteLocalRef(object);
    return true;
}

// A primitive array's elements as bridge values.
template <typename J, typename A, typename Make>
HostValue primitiveArray(JNIEnv* env, jarray array, void (JNIEnv::*get)(A, jsize, jsize, J*), Make make) {
    // Copies the elements out in one region call, so no pinned array has to be released
    // afterwards. `make` then picks the bridge kind for each element.
    const jsize n = env->GetArrayLength(array);
    std::vector<J> raw(static_cast<size_t>(n));
    // An empty array skips the copy, since an empty vector's data() may be null.
    if (n > 0) (env->*get)(static_cast<A>(array), 0, n, raw.data());
    std::vector<HostValue> items;
    items.reserve(raw.size());
    for (J v : raw) items.push_back(make(v));
    return HostValue(std::move(items));
}

// Goes through fromJava for each element, so an int[] inside an Object[] becomes an array value
// inside an array value. A null element, or one with no bridge form, stays as a null entry, which
// keeps the positions of the others.
HostValue objectArray(JNIEnv* env, jobjectArray array) {
    const jsize n = env->GetArrayLength(array);
    std::vector<HostValue> items;
    items.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        jobject item = env->GetObjectArrayElement(array, i);
        items.push_back(fromJava(env, item));
        // Released inside the loop because local references otherwise pile up until the native
        // call returns, and a long array could exhaust the VM's room for them.
        if (item) env->DeleteLocalRef(item);
    }
    return HostValue(std::move(items));
}

// Wraps a number or boolean in its java.lang class through the static valueOf. Kinds outside the
// listed cases give null.
jobject boxed(JNIEnv* env, const JavaTypes& t, const HostValue& v) {
    using K = HostValue::Kind;
    switch (v.kind()) {
        case K::Bool:
            return env->CallStaticObjectMethod(t.boolean, t.booleanValueOf,
                                               static_cast<jboolean>(v.asBool()));
        case K::Int:
            return env->CallStaticObjectMethod(t.integer, t.integerValueOf, static_cast<jint>(v.asInt()));
        case K::Long:
            return env->CallStaticObjectMethod(t.longClass, t.longValueOf, static_cast<jlong>(v.asLong()));
        case K::Float:
            // The float is widened because CallStaticObjectMethod is variadic, where C++ passes a
            // float as a double anyway. The VM narrows it again, following the (F) in the method's
            // signature.
            return env->CallStaticObjectMethod(t.floatClass, t.floatValueOf,
                                               static_cast<jdouble>(v.asFloat()));
        case K::Double:
            return env->CallStaticObjectMethod(t.doubleClass, t.doubleValueOf,
                                               static_cast<jdouble>(v.asDouble()));
        default:
            return nullptr;
    }
}

// A reference-typed value as a new local reference (null for null); false with `why` when impossible.
bool toJavaObject(JNIEnv* env, const HostValue& value, const HostSignature::Type& type, jobject& out,
                  std::string& why);

// Converts the items into a native buffer of J and writes that to the new Java array in one call.
// `make` and `set` are JNIEnv member functions for the same element type, and `read` picks the
// HostValue accessor. The cast to J wraps whatever does not fit: an int of -1 becomes 65535 as a
// jchar.
template <typename J, typename New, typename Set, typename Read>
jarray makePrimitiveArray(JNIEnv* env, const std::vector<HostValue>& items, New make, Set set, Read read) {
    auto array = (env->*make)(static_cast<jsize>(items.size()));
    if (!array) return nullptr;
    std::vector<J> raw;
    raw.reserve(items.size());
    for (const HostValue& v : items) raw.push_back(static_cast<J>(read(v)));
    // With no items the zero-length array is complete already, and raw.data() may be null.
    if (!raw.empty()) (env->*set)(array, 0, static_cast<jsize>(raw.size()), raw.data());
    return array;
}

// Builds a Java array whose elements have the type one level below `type`: primitives in bulk,
// anything else converted and stored one at a time. The result is a new local reference. It may be
// null with `why` still empty, and toJavaObject then supplies a general reason.
jobject makeArray(JNIEnv* env, const std::vector<HostValue>& items, const HostSignature::Type& type,
                  std::string& why) {
    const HostSignature::Type e = type.element();
    // Only an element that is not itself an array can be primitive. For int[][] the element is
    // int[], with depth 1, so it takes the object path below.
    if (e.arrayDepth == 0) {
        switch (e.code) {
            case 'Z':
                return makePrimitiveArray<jboolean>(env, items, &JNIEnv::NewBooleanArray,
                                                    &JNIEnv::SetBooleanArrayRegion,
                                                    [](const HostValue& v) { return v.asBool(); });
            case 'B':
                return makePrimitiveArray<jbyte>(env, items, &JNIEnv::NewByteArray,
                                                 &JNIEnv::SetByteArrayRegion,
                                                 [](const HostValue& v) { return v.asInt(); });
            case 'C':
                return makePrimitiveArray<jchar>(env, items, &JNIEnv::NewCharArray,
                                                 &JNIEnv::SetCharArrayRegion,
                                                 [](const HostValue& v) { return v.asInt(); });
            case 'S':
                return makePrimitiveArray<jshort>(env, items, &JNIEnv::NewShortArray,
                                                  &JNIEnv::SetShortArrayRegion,
                                                  [](const HostValue& v) { return v.asInt(); });
            case 'I':
                return makePrimitiveArray<jint>(env, items, &JNIEnv::NewIntArray, &JNIEnv::SetIntArrayRegion,
                                                [](const HostValue& v) { return v.asInt(); });
            case 'J':
                return makePrimitiveArray<jlong>(env, items, &JNIEnv::NewLongArray,
                                                 &JNIEnv::SetLongArrayRegion,
                                                 [](const HostValue& v) { return v.asLong(); });
            case 'F':
                return makePrimitiveArray<jfloat>(env, items, &JNIEnv::NewFloatArray,
                                                  &JNIEnv::SetFloatArrayRegion,
                                                  [](const HostValue& v) { return v.asFloat(); });
            case 'D':
                return makePrimitiveArray<jdouble>(env, items, &JNIEnv::NewDoubleArray,
                                                   &JNIEnv::SetDoubleArrayRegion,
                                                   [](const HostValue& v) { return v.asDouble(); });
            default:
                break;
        }
    }
    // FindClass expects two spellings: an array class by its descriptor, such as "[I", and a plain
    // class by its slashed name, such as "java/lang/String", without the leading L and the
    // semicolon.
    const std::string elementName = e.arrayDepth > 0 ? e.text() : e.className;
    jclass elementClass = env->FindClass(elementName.c_str());
    if (!elementClass) {
        takeException(env, "looking up array element class " + elementName);
        why = "no class " + elementName;
        return nullptr;
    }
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(items.size()), elementClass, nullptr);
    env->DeleteLocalRef(elementClass);
    if (!array) return nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        jobject item = nullptr;
        if (!toJavaObject(env, items[i], e, item, why)) {
            // Each level puts its own index in front, so nested arrays report a path: a bad value
            // in slot 2 of the array in slot 0 reads "element 0: element 2: ...".
            why = stringFormat("element %zu: %s", i, why.c_str());
            env->DeleteLocalRef(array);
            return nullptr;
        }
        env->SetObjectArrayElement(array, static_cast<jsize>(i), item);
        if (item) env->DeleteLocalRef(item);
        // Storing an object that does not fit the element class raises ArrayStoreException.
        // toJavaObject makes a string for a string value without looking at the declared type, so
        // a string meant for an Integer[] is caught only here.
        if (takeException(env, "filling an array")) {
            why = "the VM refused an array element";
            env->DeleteLocalRef(array);
            return nullptr;
        }
    }
    return array;
}

// Chooses the Java form by the kind of the value; `type` is consulted for arrays alone. A null
// value succeeds with `out` left null, so callers must judge by the returned bool and not by
// `out`. On success a non-null `out` is a new local reference for the caller to release.
bool toJavaObject(JNIEnv* env, const HostValue& value, const HostSignature::Type& type, jobject& out,
                  std::string& why) {
    using K = HostValue::Kind;
    const JavaTypes* t = javaTypes(env);
    out = nullptr;
    if (!t) {
        why = "the VM's own classes are missing";
        return false;
    }
    switch (value.kind()) {
        case K::Null:
            return true;
        case K::String:
            // toJavaString has already taken any exception, so only the reason is left to set.
            out = toJavaString(env, value.asString());
            if (!out) why = "the VM refused the string";
            return out != nullptr;
        case K::Array:
            // An array value needs a declared Java array type to take its element type from. A
            // java.util list is made only from a HostList, further down.
            if (type.arrayDepth == 0) {
                why = "an array given where " + type.text() + " is expected";
                return false;
            }
            out = makeArray(env, value.asArray(), type, why);
            // Element failures and a missing class bring their own reason; this one covers an
            // array the VM would not allocate.
            if (!out && why.empty()) why = "the VM refused the array";
            return out != nullptr;
        case K::Object: {
            auto* list = dynamic_cast<HostList*>(value.asObject());
            if (!list) {
                why = "host object " + value.asObject()->getClassName() + " has no Java counterpart";
                return false;
            }
            // The size is just the starting capacity. The new ArrayList is empty until the loop
            // adds entries.
            jobject made =
                env->NewObject(t->arrayList, t->arrayListInit, static_cast<jint>(list->items().size()));
            if (!made || takeException(env, "making a list")) {
                why = "the VM refused the list";
                return false;
            }
            // List entries have no declared type of their own, so they are converted as
            // java/lang/Object: numbers go in boxed, and a HostList inside a list becomes an
            // ArrayList inside an ArrayList.
            HostSignature::Type any;
            any.code = 'L';
            any.className = "java/lang/Object";
            for (const HostValue& item : list->items()) {
                jobject element = nullptr;
                if (!toJavaObject(env, item, any, element, why)) {
                    env->DeleteLocalRef(made);
                    return false;
                }
                // ArrayList accepts null, so a null entry keeps its place. The returned boolean
                // carries no news, as ArrayList.add returns true.
                env->CallBooleanMethod(made, t->arrayListAdd, element);
                if (element) env->DeleteLocalRef(element);
                if (takeException(env, "filling a list")) {
                    why = "the VM refused a list entry";
                    env->DeleteLocalRef(made);
                    return false;
                }
            }
            out = made;
            return true;
        }
        case K::Bool:
        case K::Int:
        case K::Long:
        case K::Float:
        case K::Double:
            // Only where the Java side takes any object: the value goes boxed.
            out = boxed(env, *t, value);
            if (!out || takeException(env, "boxing a value")) {
                why = "the VM refused to box " + value.describe();
                return false;
            }
            return true;
        case K::Void:
            break;
    }
    why = value.describe() + " cannot be passed";
    return false;
}

}  // namespace

// Runs the lookups at most once per process. A failure sticks as well: later calls return null at
// once instead of repeating the search and the log line. Once loaded, the table is not written
// again, so callers may read through the pointer after the lock is released.
const JavaTypes* javaTypes(JNIEnv* env) {
    static std::mutex mutex;
    static JavaTypes types;
    static bool loaded = false;
    static bool failed = false;
    // Held during loading so that two threads cannot fill the table together. The mutex is not
    // recursive, so nothing that loadTypes reaches may call javaTypes; the thread would wait for
    // itself.
    std::lock_guard<std::mutex> lock(mutex);
    if (!loaded && !failed) {
        if (loadTypes(env, types)) {
            loaded = true;
        } else {
            failed = true;
            ENGINE_LOG_ERROR("jni host: the VM lacks a class or method the bridge needs; no Java host");
        }
    }
    return loaded ? &types : nullptr;
}

bool takeException(JNIEnv* env, const std::string& where) {
    if (!env->ExceptionCheck()) return false;
    // The reference is fetched before clearing, which would lose it, and clearing comes before the
    // lookups below, because JNI forbids FindClass, GetMethodID and method calls while an
    // exception is pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "(unknown exception)";
    // Looked up afresh and not taken from javaTypes, because loadTypes reports its failures
    // through this function while javaTypes still holds its lock.
    jclass object = env->FindClass("java/lang/Object");
    jmethodID toString = object ? env->GetMethodID(object, "toString", "()Ljava/lang/String;") : nullptr;
    if (thrown && toString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // The exception's own toString may throw. That second exception is dropped and the
        // placeholder text is logged.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (s) {
            text = fromJavaString(env, s);
            env->DeleteLocalRef(s);
        }
    } else {
        // A failed lookup of Object or toString leaves an exception of its own, which must not
        // stay pending when this function returns.
        env->ExceptionClear();
    }
    if (object) env->DeleteLocalRef(object);
    if (thrown) env->DeleteLocalRef(thrown);
    ENGINE_LOG_ERROR("jni host: %s threw %s", where.c_str(), logSafe(text, 200).c_str());
    return true;
}

std::string fromJavaString(JNIEnv* env, jstring s) {
    if (!s) return {};
    // Two lengths are needed: bytes of modified UTF-8 to size the buffer, and UTF-16 units to tell
    // the VM how much to copy. "é" is 1 unit but 2 bytes, so one cannot stand in for the other.
    const jsize bytes = env->GetStringUTFLength(s);
    const jsize units = env->GetStringLength(s);
    std::string modified(static_cast<size_t>(bytes), '\0');
    // The region copy writes a terminating zero after the bytes: room for it.
    modified.resize(static_cast<size_t>(bytes) + 1);
    env->GetStringUTFRegion(s, 0, units, modified.data());
    // The terminator is cut off again; left in, it would be converted into a NUL character at the
    // end of the text.
    modified.resize(static_cast<size_t>(bytes));
    size_t replaced = 0;
    std::string utf8 = fromModifiedUtf8(modified, &replaced);
    if (replaced)
        ENGINE_LOG_WARN("jni host: a Java string held %zu lone surrogate(s), read as U+FFFD", replaced);
    return utf8;
}

jstring toJavaString(JNIEnv* env, const std::string& utf8) {
    size_t replaced = 0;
    const std::string modified = toModifiedUtf8(utf8, &replaced);
    if (replaced)
        ENGINE_LOG_WARN("jni host: \"%s\" is not valid UTF-8; %zu byte(s) sent as U+FFFD",
                        logSafe(utf8).c_str(), replaced);
    // A NUL inside the text does not end it early here: it was encoded as C0 80, so the first zero
    // byte is the real end.
    jstring s = env->NewStringUTF(modified.c_str());
    if (!s) takeException(env, "making a string");
    return s;
}

// The jvalue member written must match the type code, since the VM reads the argument through that
// same member. For reference types `out.l` receives a new local reference, or null for a null
// value.
bool toJava(JNIEnv* env, const HostValue& value, const HostSignature::Type& type, jvalue& out,
            std::string& why) {
    out = {};
    if (type.isReference()) return toJavaObject(env, value, type, out.l, why);
    switch (type.code) {
        case 'Z':
            out.z = value.asBool() ? JNI_TRUE : JNI_FALSE;
            return true;
        case 'B':
            // Narrow types keep the low bits of the int: 200 becomes -56 as a byte, and 70000
            // becomes 4464 as a short.
            out.b = static_cast<jbyte>(value.asInt());
            return true;
        case 'C':
            out.c = static_cast<jchar>(value.asInt());
            return true;
        case 'S':
            out.s = static_cast<jshort>(value.asInt());
            return true;
        case 'I':
            out.i = value.asInt();
            return true;
        case 'J':
            out.j = value.asLong();
            return true;
        case 'F':
            out.f = value.asFloat();
            return true;
        case 'D':
            out.d = value.asDouble();
            return true;
        default:
            why = "unknown type " + type.text();
            return false;
    }
}

HostValue fromJava(JNIEnv* env, jobject object, bool* wasList) {
    // Set ahead of the early returns, so the caller's flag is defined even when the result is
    // null.
    if (wasList) *wasList = false;
    // This test has to come first: IsInstanceOf answers true for a null reference against any
    // class, so null would be taken for a string.
    if (!object) return HostValue::null();
    const JavaTypes* t = javaTypes(env);
    if (!t) return HostValue::null();
    if (env->IsInstanceOf(object, t->string))
        return HostValue(fromJavaString(env, static_cast<jstring>(object)));
    // Going through toArray makes sets and queues readable just like lists, in whatever order
    // their toArray gives.
    if (env->IsInstanceOf(object, t->collection)) {
        auto array = static_cast<jobjectArray>(env->CallObjectMethod(object, t->collectionToArray));
        if (takeException(env, "reading a Java list") || !array) return HostValue::null();
        HostValue items = objectArray(env, array);
        env->DeleteLocalRef(array);
        if (wasList) *wasList = true;
        return items;
    }
    // Boxed primitives read as their value.
    HostValue unboxed;
    // Integer, Short, Byte and Character all become int values, so the exact Java class is lost: a
    // Short 5 that is sent back boxed arrives as an Integer.
    bool isBoxed = true;
    if (env->IsInstanceOf(object, t->boolean)) {
        unboxed = HostValue(env->CallBooleanMethod(object, t->booleanValue) != JNI_FALSE);
    } else if (env->IsInstanceOf(object, t->integer)) {
        unboxed = HostValue(static_cast<int>(env->CallIntMethod(object, t->intValue)));
    } else if (env->IsInstanceOf(object, t->shortClass)) {
        unboxed = HostValue(static_cast<int>(env->CallShortMethod(object, t->shortValue)));
    } else if (env->IsInstanceOf(object, t->byteClass)) {
        unboxed = HostValue(static_cast<int>(env->CallByteMethod(object, t->byteValue)));
    } else if (env->IsInstanceOf(object, t->character)) {
        unboxed = HostValue(static_cast<int>(env->CallCharMethod(object, t->charValue)));
    } else if (env->IsInstanceOf(object, t->longClass)) {
        unboxed = HostValue(static_cast<int64_t>(env->CallLongMethod(object, t->longValue)));
    } else if (env->IsInstanceOf(object, t->floatClass)) {
        unboxed = HostValue(static_cast<float>(env->CallFloatMethod(object, t->floatValue)));
    } else if (env->IsInstanceOf(object, t->doubleClass)) {
        unboxed = HostValue(static_cast<double>(env->CallDoubleMethod(object, t->doubleValue)));
    } else {
        isBoxed = false;
    }
    // One check serves the whole chain, since at most one accessor has run.
    if (isBoxed) return takeException(env, "reading a boxed value") ? HostValue::null() : unboxed;

    jclass cls = env->GetObjectClass(object);
    const std::string descriptor = descriptorOf(env, cls);
    env->DeleteLocalRef(cls);
    // The second character tells the arrays apart. "[I" is an int[], while "[[I" and
    // "[Ljava/lang/String;" show '[' and 'L' and reach the default branch, because JNI treats both
    // as object arrays.
    if (descriptor.size() >= 2 && descriptor[0] == '[') {
        auto array = static_cast<jarray>(object);
        switch (descriptor[1]) {
            case 'Z':
                return primitiveArray<jboolean>(env, array, &JNIEnv::GetBooleanArrayRegion,
                                                [](jboolean v) { return HostValue(v != JNI_FALSE); });
            case 'B':
                return primitiveArray<jbyte>(env, array, &JNIEnv::GetByteArrayRegion,
                                             [](jbyte v) { return HostValue(static_cast<int>(v)); });
            case 'C':
                return primitiveArray<jchar>(env, array, &JNIEnv::GetCharArrayRegion,
                                             [](jchar v) { return HostValue(static_cast<int>(v)); });
            case 'S':
                return primitiveArray<jshort>(env, array, &JNIEnv::GetShortArrayRegion,
                                              [](jshort v) { return HostValue(static_cast<int>(v)); });
            case 'I':
                return primitiveArray<jint>(env, array, &JNIEnv::GetIntArrayRegion,
                                            [](jint v) { return HostValue(static_cast<int>(v)); });
            case 'J':
                return primitiveArray<jlong>(env, array, &JNIEnv::GetLongArrayRegion,
                                             [](jlong v) { return HostValue(static_cast<int64_t>(v)); });
            case 'F':
                return primitiveArray<jfloat>(env, array, &JNIEnv::GetFloatArrayRegion,
                                              [](jfloat v) { return HostValue(static_cast<float>(v)); });
            case 'D':
                return primitiveArray<jdouble>(env, array, &JNIEnv::GetDoubleArrayRegion,
                                               [](jdouble v) { return HostValue(static_cast<double>(v)); });
            default:
                return objectArray(env, static_cast<jobjectArray>(object));
        }
    }
    ENGINE_LOG_ERROR("jni host: a Java %s has no bridge form; read as null", logSafe(descriptor).c_str());
    return HostValue::null();
}

// Starts from Class.getName, which has three shapes: "int" for a primitive, "java.lang.String" for
// a class and "[I" for an array. An empty result means a null class or a failed call.
std::string descriptorOf(JNIEnv* env, jclass cls) {
    const JavaTypes* t = javaTypes(env);
    if (!t || !cls) return "";
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, t->classGetName));
    if (takeException(env, "reading a class name") || !name) return "";
    std::string text = fromJavaString(env, name);
    env->DeleteLocalRef(name);
    const bool primitive = env->CallBooleanMethod(cls, t->classIsPrimitive) != JNI_FALSE;
    if (takeException(env, "reading a class")) return "";
    if (primitive) {
        // Java counts void as a primitive class too, so a method's return type can be described
        // with the same table.
        static const struct {
            const char* name;
            const char* code;
        } primitives[] = {{"boolean", "Z"}, {"byte", "B"},  {"char", "C"},   {"short", "S"}, {"int", "I"},
                          {"long", "J"},    {"float", "F"}, {"double", "D"}, {"void", "V"}};
        for (const auto& p : primitives)
            if (text == p.name) return p.code;
        return "";
    }
    // Array names need this step as well: "[Ljava.lang.String;" has to become
    // "[Ljava/lang/String;".
    for (char& c : text)
        if (c == '.') c = '/';
    // Array classes are named in descriptor form already ("[Ljava.lang.String;").
    return text[0] == '[' ? text : "L" + text + ";";
}

}  // namespace engine::jni::detail
