// The JNI tests run inside one Java VM made at start, with the stand-ins of the host classes on its
// class path; a process holds one VM for good, so it is never destroyed.

#include <gtest/gtest.h>
#include <jni.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/host/jni/JniHost.h"
#include "jni/JniTestSupport.h"

namespace jnitest {
std::atomic<int> gJniWarnings{0};
}

namespace {

// Everything the VM prints comes here: its -Xcheck:jni complaints are counted (each test fails on a new
// one) and shown.
jint JNICALL vmPrint(FILE* stream, const char* format, va_list args) {
    char line[1024];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(line, sizeof line, format, copy);
    va_end(copy);
    if (std::strstr(line, "WARNING in native method") || std::strstr(line, "FATAL ERROR in native method"))
        ++jnitest::gJniWarnings;
    return std::vfprintf(stream, format, args);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string classPath = std::string("-Djava.class.path=") + DUVOVO_HOST_JAVA_CLASSES;
    JavaVMOption options[3];
    options[0].optionString = classPath.data();
    // Every JNI call is checked by the VM: a wrong reference or a call under a pending exception stops
    // the run with a message.
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    options[2].optionString = const_cast<char*>("vfprintf");
    options[2].extraInfo = reinterpret_cast<void*>(&vmPrint);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
        std::fprintf(stderr, "jni tests: the Java VM could not be started\n");
        return 1;
    }
    engine::jni::JniHost::setJavaVM(vm);
    return RUN_ALL_TESTS();
}
