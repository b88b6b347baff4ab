#include "tools/duvovo-assets/Generator.h"

#include <SDL_image.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "tools/duvovo-assets/BmFontBuilder.h"
#include "tools/duvovo-assets/BmFontWriter.h"
#include "tools/duvovo-assets/ManifestReader.h"
#include "tools/duvovo-assets/Painter.h"
#include "tools/duvovo-assets/SheetBuilder.h"
#include "tools/duvovo-assets/SoundSynth.h"
#include "tools/duvovo-assets/StampFile.h"

namespace fs = std::filesystem;

namespace tools::assets {

namespace {

std::string stemPng(const std::string& name) {
    return name.substr(0, name.rfind('.')) + ".png";
}

std::string baseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeWhole(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.flush();
    if (!out) {
        ENGINE_LOG_ERROR("duvovo-assets: can't write %s", path.c_str());
        return false;
    }
    return true;
}

bool makeParent(const std::string& path) {
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) {
        ENGINE_LOG_ERROR("duvovo-assets: can't create folder for %s: %s", path.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool isCompressedSoundName(const std::string& name) {
    auto dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".mp3" || ext == ".ogg";
}

}  // namespace

std::string GeneratorSummary::line() const {
    std::string s = "generated " + std::to_string(generated) + ", unchanged " + std::to_string(unchanged);
    if (failed > 0) s += ", failed " + std::to_string(failed);
    return s;
}

Generator::Generator(GeneratorOptions options) : options_(std::move(options)), fonts_(options_.fontDir) {
    if (options_.sourceDir.empty()) {
        std::string dir = fs::path(options_.manifestPath).parent_path().string();
        options_.sourceDir = dir.empty() ? std::string(".") : std::move(dir);
    }
    // PNG and JPEG writers; harmless if someone else already started them.
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

std::vector<std::string> Generator::outputsOf(const ManifestEntry& e) {
    if (e.kind == "sheet" || e.kind == "bmfont") return {e.name, stemPng(e.name)};
    return {e.name};
}

std::string Generator::fingerprint(const ManifestEntry& e) const {
    Json::StreamWriterBuilder w;
    w["indentation"] = "";
    std::string data = std::string(kToolVersion) + "\n" + Json::writeString(w, e.raw) + "\n";
    // Inputs outside the manifest count too: the copied file, or the font file a label/glyph/ttf uses.
    if (const auto* c = std::get_if<CopyEntry>(&e.payload)) {
        data += readWhole(options_.sourceDir + "/" + c->source).value_or("<missing>");
    }
    std::string face = "sans-bold";
    if (const auto* t = std::get_if<TtfEntry>(&e.payload)) face = t->face;
    if (const auto* b = std::get_if<BmFontEntry>(&e.payload)) face = b->face;
    std::error_code ec;
    std::string fontPath = fonts_.pathForFace(face);
    data += fontPath + ":" + std::to_string(fs::file_size(fontPath, ec));
    return StampFile::hash(data);
}

GeneratorSummary Generator::run() {
    std::vector<std::string> errors;
    auto manifest = ManifestReader::readFile(options_.manifestPath, errors);
    if (!manifest) {
        for (const auto& e : errors)
            ENGINE_LOG_ERROR("duvovo-assets: %s: %s", options_.manifestPath.c_str(), e.c_str());
        GeneratorSummary s;
        s.manifestOk = false;
        return s;
    }
    return run(*manifest);
}

GeneratorSummary Generator::run(const Manifest& manifest) {
    GeneratorSummary summary;
    std::error_code ec;
    fs::create_directories(options_.outDir, ec);
    if (ec) {
        ENGINE_LOG_ERROR("duvovo-assets: can't create %s: %s", options_.outDir.c_str(), ec.message().c_str());
        summary.failed = static_cast<int>(manifest.entries.size());
        return summary;
    }
    const std::string stampPath = options_.outDir + "/.stamps";
    StampFile stamps;
    stamps.load(stampPath);
    StampFile next;
    for (const auto& entry : manifest.entries) {
        const std::string print = fingerprint(entry);
        bool present = true;
        for (const auto& out : outputsOf(entry))
            present = present && fs::exists(options_.outDir + "/" + out, ec);
        if (!options_.force && present && stamps.get(entry.name) == print) {
            ++summary.unchanged;
            next.set(entry.name, print);
            continue;
        }
        if (build(entry)) {
            ++summary.generated;
            next.set(entry.name, print);
        } else {
            ENGINE_LOG_ERROR("duvovo-assets: entry \"%s\" (%s) failed; see above", entry.name.c_str(),
                             entry.kind.c_str());
            ++summary.failed;
        }
    }
    // Stamps of entries that left the manifest go with them; their files stay until a clean build.
    next.save(stampPath);
    return summary;
}

bool Generator::build(const ManifestEntry& e) {
    const std::string path = options_.outDir + "/" + e.name;
    if (!makeParent(path)) return false;
    Painter painter(fonts_);

    if (const auto* img = std::get_if<ImageEntry>(&e.payload)) {
        SurfacePtr s = painter.paint(img->drawing);
        if (!s) return false;
        if (img->jpeg) {
            // JPEG has no alpha: flatten onto black so see-through parts don't turn into noise.
            SurfacePtr flat = SurfaceOps::create(s->w, s->h);
            if (!flat) return false;
            for (int y = 0; y < s->h; ++y) {
                for (int x = 0; x < s->w; ++x) {
                    SurfaceOps::set(flat.get(), x, y, Rgba{0, 0, 0, 255});
                    SurfaceOps::blend(flat.get(), x, y, SurfaceOps::get(s.get(), x, y));
                }
            }
            s = std::move(flat);
        }
        return SurfaceOps::save(s.get(), path, img->jpeg);
    }
    if (const auto* sheet = std::get_if<SheetEntry>(&e.payload)) {
        const std::string png = stemPng(e.name);
        SheetBuilder builder(painter);
        auto built = builder.build(*sheet, baseName(png));
        if (!built) return false;
        return SurfaceOps::save(built->atlas.get(), options_.outDir + "/" + png, false) &&
               writeWhole(path, built->plist);
    }
    if (const auto* font = std::get_if<BmFontEntry>(&e.payload)) {
        const std::string png = stemPng(e.name);
        BmFontBuilder builder(fonts_);
        auto built = builder.build(*font, baseName(png));
        if (!built) return false;
        return SurfaceOps::save(built->page.get(), options_.outDir + "/" + png, false) &&
               writeWhole(path, BmFontWriter::write(built->info));
    }
    if (const auto* ttf = std::get_if<TtfEntry>(&e.payload)) {
        const std::string from = fonts_.pathForFace(ttf->face);
        auto data = readWhole(from);
        if (!data) {
            ENGINE_LOG_ERROR("duvovo-assets: can't read face file %s for %s", from.c_str(), e.name.c_str());
            return false;
        }
        return writeWhole(path, *data);
    }
    if (const auto* sound = std::get_if<SoundEntry>(&e.payload)) {
        if (isCompressedSoundName(e.name)) {
            ENGINE_LOG_INFO(
                "duvovo-assets: %s holds WAV data (no encoder here); SDL_mixer reads it by content",
                e.name.c_str());
        }
        return writeWhole(path, SoundSynth::encodeWav(SoundSynth::synthesize(*sound)));
    }
    if (const auto* copy = std::get_if<CopyEntry>(&e.payload)) {
        const std::string from = options_.sourceDir + "/" + copy->source;
        auto data = readWhole(from);
        if (!data) {
            ENGINE_LOG_ERROR("duvovo-assets: can't read %s for %s", from.c_str(), e.name.c_str());
            return false;
        }
        return writeWhole(path, *data);
    }
    ENGINE_LOG_ERROR("duvovo-assets: entry %s has no builder", e.name.c_str());
    return false;
}

}  // namespace tools::assets
