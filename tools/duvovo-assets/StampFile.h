#pragma once
#include <map>
#include <optional>
#include <string>

namespace tools::assets {

/// \brief The <out>/.stamps file: one content hash per output entry, so unchanged entries are skipped.
class StampFile {
public:
    /// \brief Loads stamps; a missing file is an empty set. Malformed lines are dropped (and logged).
    void load(const std::string& path);
    /// \brief Writes all stamps; false (logged) when the file can't be written.
    bool save(const std::string& path) const;
    /// \brief The stored hash for an entry name, if any.
    std::optional<std::string> get(const std::string& name) const;
    void set(const std::string& name, const std::string& hash) { stamps_[name] = hash; }
    void erase(const std::string& name) { stamps_.erase(name); }
    /// \brief FNV-1a 64-bit hash of `data` as 16 hex digits.
    static std::string hash(const std::string& data);

private:
    std::map<std::string, std::string> stamps_;
};

}  // namespace tools::assets
