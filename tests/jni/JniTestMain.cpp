// The JNI tests run inside one Java VM made at start, with the stand-ins of the host classes on its
// class path; a process holds one VM for good, so it is never destroyed.

#include <gtest/gtest.h>
#include <jni.h>

#include <cstdio>
#include <string>

#include "engine/host/jni/JniHost.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string classPath = std::string("-Djava.class.path=") + DUVOVO_HOST_JAVA_CLASSES;
    JavaVMOption options[2];
    options[0].optionString = classPath.data();
    // Every JNI call is checked by the VM: a wrong reference or a call under a pending exception stops
    // the run with a message.
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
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
