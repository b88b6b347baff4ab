#pragma once
// What the Java host classes and the natives share: the VM's own classes looked up once, the
// exception check, and the conversions between bridge values and Java values.
#include <jni.h>

#include <string>

#include "engine/host/HostSignature.h"
#include "engine/host/HostValue.h"

namespace engine::jni::detail {

/// \brief Global references to the VM classes and the method ids the bridge uses.
struct JavaTypes {
    jclass string = nullptr, collection = nullptr, arrayList = nullptr, classClass = nullptr;
    jclass boolean = nullptr, integer = nullptr, longClass = nullptr, floatClass = nullptr,
           doubleClass = nullptr, shortClass = nullptr, byteClass = nullptr, character = nullptr;
    jmethodID collectionToArray = nullptr, arrayListInit = nullptr, arrayListAdd = nullptr;
    jmethodID booleanValueOf = nullptr, integerValueOf = nullptr, longValueOf = nullptr,
              floatValueOf = nullptr, doubleValueOf = nullptr;
    jmethodID booleanValue = nullptr, intValue = nullptr, longValue = nullptr, floatValue = nullptr,
              doubleValue = nullptr, shortValue = nullptr, byteValue = nullptr, charValue = nullptr;
    jmethodID classGetName = nullptr, classIsPrimitive = nullptr, classGetDeclaredMethods = nullptr;
    jmethodID methodGetName = nullptr, methodGetModifiers = nullptr, methodGetParameterTypes = nullptr,
              methodGetReturnType = nullptr;
    jmethodID objectToString = nullptr;
};

/// \brief The VM's types, looked up on first use; null (logged) when the VM lacks one.
const JavaTypes* javaTypes(JNIEnv* env);

/// \brief When a Java exception is pending: clears it, logs it with `where`, and says true.
bool takeException(JNIEnv* env, const std::string& where);

/// \brief A Java string as the game's UTF-8 ("" for null).
std::string fromJavaString(JNIEnv* env, jstring s);
/// \brief A new local Java string from the game's UTF-8; null (exception taken) when the VM refused.
jstring toJavaString(JNIEnv* env, const std::string& utf8);

/// \brief `value` as a Java argument of type `type`; false with `why` when it cannot be made.
bool toJava(JNIEnv* env, const HostValue& value, const HostSignature::Type& type, jvalue& out,
            std::string& why);

/// \brief A Java reference as a bridge value: strings, arrays (recursively), boxed primitives, and
/// collections (as arrays; `wasList` says so for the top level). Other objects are null (logged).
HostValue fromJava(JNIEnv* env, jobject object, bool* wasList = nullptr);

/// \brief The JNI type descriptor of a java.lang.Class ("I", "Ljava/lang/String;", "[I").
std::string descriptorOf(JNIEnv* env, jclass cls);

}  // namespace engine::jni::detail
