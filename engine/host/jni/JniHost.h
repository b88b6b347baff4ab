#pragma once
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class HostClass;
}

namespace engine::jni {

/// \brief Which Java classes stand behind the host bridge.
struct JniHostConfig {
    /// \brief The Java package of the host classes, dotted or slashed ("org.example.host"). Empty: the
    /// default package.
    std::string javaPackage;
    /// \brief The host classes by the name the game uses on the bridge ("ParseManager", ...); each is the
    /// Java class of that simple name in the package.
    std::vector<std::string> classes;
};

/// \brief The host bridge's classes backed by Java classes of a running VM.
///
/// `install` finds each Java class once (a global reference is kept), reads its public static methods
/// by reflection and puts each on the bridge under its own name and JNI signature, with its method id
/// looked up once. The Java class's static native methods are bound with `RegisterNatives`: a call from
/// Java posts the native of the same "Class.method" name on the bridge to the main thread.
///
/// Call `install` on a thread that can see the application's classes (the main thread, or from
/// `JNI_OnLoad`): other native threads only see the system class loader.
class JniHost {
public:
    /// \brief The VM every call goes to (set before any JniHost is made; from `JNI_OnLoad` on a phone).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* javaVM();
    /// \brief The calling thread's JNI environment, attaching the thread on first use; an attached
    /// thread is detached when it ends. Null without a VM.
    static JNIEnv* currentEnv();

    explicit JniHost(JniHostConfig config);
    /// \brief Takes the classes off the bridge.
    ~JniHost();
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    /// \brief Installs every configured class; false when one of them could not be found or read (the
    /// others are installed all the same, and the log says which and why).
    bool install();
    /// \brief Installs Java class `javaClass` (simple name, in the package) under the bridge name
    /// `bridgeName`. False when the class cannot be found or read.
    bool installClass(const std::string& bridgeName, const std::string& javaClass);
    /// \brief Takes this host's classes off the bridge (where they are still the ones registered) and
    /// empties them. The Java natives stay bound; a late call finds no class-side state to touch.
    void uninstall();

    /// \brief The JNI class name of simple name `javaClass` in the configured package ("org/x/Cls").
    std::string qualifiedName(const std::string& javaClass) const;
    /// \brief The natives registered on the bridge for this host's classes that no installed Java class
    /// declares (each logged): the host can never call them.
    std::vector<std::string> unboundNatives() const;
    /// \brief Every "Class.method" native bound in Java so far.
    std::vector<std::string> boundNatives() const;

private:
    struct Installed {
        std::string bridgeName;
        std::shared_ptr<HostClass> hostClass;
        jclass javaClass = nullptr;
        std::shared_ptr<void> owner;
        std::vector<std::string> natives;
    };

    JniHostConfig config_;
    std::vector<Installed> installed_;
};

}  // namespace engine::jni
