// duvovo-assets: builds the placeholder resource pack from assets/manifest.json.
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "tools/duvovo-assets/Generator.h"

namespace {

// The font folder is printed from FontLibrary's own constant, so the help text follows that
// default if it changes.
void usage() {
    std::fprintf(
        stderr,
        "usage: duvovo-assets --manifest <manifest.json> --out <dir> [--source <dir>] [--fonts <dir>] "
        "[--force]\n"
        "  --source  folder that \"copy\" entries read from (default: the manifest's folder)\n"
        "  --fonts   folder holding the DejaVu .ttf files (default: %s)\n"
        "  --force   rebuild every entry even if its stamp matches\n",
        tools::assets::FontLibrary::kDefaultDir);
}

// Returns the exit status: 0 for a successful run or --help, 1 for a bad manifest or a summary
// that is not ok, 2 for bad arguments. An exception leaves this function and becomes 3 in main.
int runTool(int argc, char** argv) {
    tools::assets::GeneratorOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as an option. Returns false when the option is the last argument, which leads to
        // the usage text and status 2.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        bool ok = true;
        if (arg == "--manifest") {
            ok = value(options.manifestPath);
        } else if (arg == "--out") {
            ok = value(options.outDir);
        } else if (arg == "--source") {
            ok = value(options.sourceDir);
        } else if (arg == "--fonts") {
            ok = value(options.fontDir);
        } else if (arg == "--force") {
            options.force = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            ENGINE_LOG_ERROR("duvovo-assets: unknown argument '%s'", arg.c_str());
            ok = false;
        }
        if (!ok) {
            usage();
            return 2;
        }
    }
    if (options.manifestPath.empty() || options.outDir.empty()) {
        usage();
        return 2;
    }
    tools::assets::GeneratorSummary summary;
    {
        // The inner block destroys the generator before IMG_Quit() runs, so nothing it owns
        // outlives SDL_image. The summary is declared outside the block because it is still needed
        // afterwards.
        tools::assets::Generator generator(options);
        summary = generator.run();
    }
    IMG_Quit();
    if (!summary.manifestOk) {
        std::printf("duvovo-assets: manifest has errors, nothing generated\n");
        return 1;
    }
    std::printf("duvovo-assets: %s\n", summary.line().c_str());
    return summary.ok() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return runTool(argc, argv);
    } catch (const std::exception& e) {
        ENGINE_LOG_ERROR("duvovo-assets: unexpected failure: %s", e.what());
    } catch (...) {
        ENGINE_LOG_ERROR("duvovo-assets: unexpected failure");
    }
    // Reached only after one of the handlers has logged an exception.
    return 3;
}
