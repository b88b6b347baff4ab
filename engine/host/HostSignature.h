#pragma once
#include <string>
#include <vector>

#include "engine/host/HostValue.h"

namespace engine {

/// \brief A parsed JNI-style method signature such as "(Ljava/lang/String;IZ)V".
///
/// Primitive codes: Z bool, B byte, C char, S short, I int, J long, F float, D double, V void (return
/// only); "Lpkg/Cls;" an object, "[" an array of what follows.
class HostSignature {
public:
    /// \brief One parameter or return type.
    struct Type {
        /// \brief Primitive code, or 'L' for an object.
        char code = 'V';
        /// \brief Number of leading '['.
        int arrayDepth = 0;
        /// \brief For 'L': the class, e.g. "java/lang/String".
        std::string className;

        bool isReference() const { return arrayDepth > 0 || code == 'L'; }
        bool isString() const { return arrayDepth == 0 && code == 'L' && className == "java/lang/String"; }
        bool is(char c) const { return arrayDepth == 0 && code == c; }
        /// \brief The element type of an array type.
        Type element() const;
        /// \brief Back to signature text, e.g. "[Ljava/lang/String;".
        std::string text() const;
    };

    /// \brief Parses `text`; false with `error` set when it is malformed.
    static bool parse(const std::string& text, HostSignature& out, std::string& error);

    const std::vector<Type>& params() const { return params_; }
    const Type& returnType() const { return return_; }

    /// \brief Whether `value` may be passed (or returned) as `type`; `why` says what is wrong.
    static bool accepts(const Type& type, const HostValue& value, std::string& why);

private:
    std::vector<Type> params_;
    Type return_;
};

}  // namespace engine
