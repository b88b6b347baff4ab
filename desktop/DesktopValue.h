#pragma once

#include <cstdint>
#include <string>

/// \brief One member of a stored game object or user: an integer, a double, a boolean or a text.
///
/// Reading it as another kind follows what a phone backend does for the game: numbers and booleans
/// turn into each other (the game reads its boolean power-up flags as integers), texts never turn into
/// numbers and numbers never into texts.
class DesktopValue {
public:
    /// \brief What the value holds; the names are the ones kept in the database.
    enum class Type { Int, Double, Bool, String };

    /// \brief The integer 0.
    DesktopValue() = default;
    /// \brief Values of each kind.
    static DesktopValue ofInt(int64_t v);
    static DesktopValue ofDouble(double v);
    static DesktopValue ofBool(bool v);
    static DesktopValue ofString(std::string v);

    /// \brief The kind held.
    Type type() const { return type_; }

    /// \brief As a 32-bit integer: integers clamped to its range, doubles truncated (NaN fails), booleans 0
    /// or 1. False for a text.
    bool toInt(int32_t& out) const;
    /// \brief As a 64-bit integer, by the same rules.
    bool toLong(int64_t& out) const;
    /// \brief As a double: integers and booleans convert. False for a text.
    bool toDouble(double& out) const;
    /// \brief As a boolean: non-zero numbers are true. False for a text.
    bool toBool(bool& out) const;
    /// \brief The text of a string value; false for the other kinds.
    bool toString(std::string& out) const;

    /// \brief The raw parts, for the database.
    int64_t intPart() const { return int_; }
    double doublePart() const { return double_; }
    const std::string& stringPart() const { return string_; }

    /// \brief How a leaderboard shows it: integers and booleans in decimal, doubles with up to 15
    /// significant digits, texts as they are.
    std::string displayText() const;

    /// \brief The database name of a type ("int", "double", "bool", "string").
    static const char* typeName(Type type);
    /// \brief The type of a database name; false when unknown.
    static bool typeFromName(const std::string& name, Type& out);

    /// \brief Same kind and same contents.
    bool operator==(const DesktopValue& o) const;

private:
    Type type_ = Type::Int;
    int64_t int_ = 0;
    double double_ = 0.0;
    std::string string_;
};
