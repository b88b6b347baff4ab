#pragma once
// The game's natives as Java native methods: each bound to a small entry function that converts the
// Java arguments on the calling thread and posts the bridge native to the main thread.
#include <jni.h>

#include <string>
#include <vector>

namespace engine::jni::detail {

struct NativeMethod {
    std::string name;
    std::string signature;
};

/// \brief Binds `natives` of Java class `cls` (JNI name `javaName`) with `RegisterNatives`; a call runs
/// bridge native "<bridgeClass>.<name>" on the main thread. Returns the bridge names bound; a native
/// that cannot be bound (a result other than void, more or other arguments than the entry functions
/// cover, no entry left) is logged and left out.
std::vector<std::string> bindNatives(JNIEnv* env, jclass cls, const std::string& javaName,
                                     const std::string& bridgeClass,
                                     const std::vector<NativeMethod>& natives);

}  // namespace engine::jni::detail
