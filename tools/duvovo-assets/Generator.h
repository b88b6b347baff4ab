#pragma once
#include <string>
#include <vector>

#include "tools/duvovo-assets/FontLibrary.h"
#include "tools/duvovo-assets/Manifest.h"

namespace tools::assets {

/// \brief Where to read from and write to.
struct GeneratorOptions {
    std::string manifestPath;
    std::string outDir;
    std::string sourceDir;  ///< folder "copy" entries read from; empty = the manifest's folder
    std::string fontDir = FontLibrary::kDefaultDir;
    bool force = false;  ///< regenerate even when the stamp matches
};

/// \brief What a run did.
struct GeneratorSummary {
    int generated = 0;
    int unchanged = 0;
    int failed = 0;
    bool manifestOk = true;
    bool ok() const { return manifestOk && failed == 0; }
    /// \brief The one-line report, e.g. "generated 3, unchanged 9".
    std::string line() const;
};

/// \brief Builds every manifest entry into the output folder, skipping entries whose stamp still matches.
class Generator {
public:
    /// \brief Bumped whenever a change to the tool changes its output, so old stamps stop matching.
    static constexpr const char* kToolVersion = "duvovo-assets/1";

    explicit Generator(GeneratorOptions options);

    /// \brief Reads the manifest file and builds it; manifest errors are logged and nothing is built.
    GeneratorSummary run();
    /// \brief Builds an already-parsed manifest.
    GeneratorSummary run(const Manifest& manifest);

    /// \brief The files an entry writes, relative to the output folder.
    static std::vector<std::string> outputsOf(const ManifestEntry& entry);

private:
    bool build(const ManifestEntry& entry);
    std::string fingerprint(const ManifestEntry& entry) const;

    GeneratorOptions options_;
    FontLibrary fonts_;
};

}  // namespace tools::assets
