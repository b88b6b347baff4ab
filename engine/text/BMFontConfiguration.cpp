/*
 * Reads the text form of a bitmap font description into page paths, glyphs and kerning pairs.
 * Loading by file name resolves the path, looks in a process-wide cache and parses only on a miss;
 * loading from a string goes straight to the parser. Parsing tolerates bad lines by skipping or
 * defaulting them, then checks the glyphs against the pages once the whole text is read. It fails
 * only when the file is binary or ends up with no page or no usable glyph. Finished fonts are
 * handed out as shared const objects, so the users of one file share one copy.
 */
#include "engine/text/BMFontConfiguration.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {

// Far beyond any real font; anything larger is someone else's file or an attack.
constexpr size_t kMaxFileBytes = 16u << 20;
// Page ids run from 0 to 255, which also bounds how far a single page line can grow the page list.
constexpr int kMaxPages = 256;
// Together with the glyph side limit, the largest edge is 16384 + 8192 = 24576, which a float
// holds exactly, so the later bounds comparison has no rounding error.
constexpr int kMaxCoord = 16384;
constexpr int kMaxGlyphSide = 8192;
constexpr int kMaxMetric = 8192;
constexpr size_t kMaxKerningPairs = 1u << 20;

// Created on first use and deliberately not destroyed, so it can still be reached while other
// static objects are torn down at exit.
std::map<std::string, std::shared_ptr<const BMFontConfiguration>>& cache() {
    static auto* entries = new std::map<std::string, std::shared_ptr<const BMFontConfiguration>>;
    return *entries;
}

// One "key=value" (value possibly quoted) of a line.
struct Field {
    // A bare word without an equals sign becomes a key with an empty value.
    std::string key, value;
};

// Quotes let a value contain blanks: face="My Font" size=32 gives face with My Font and size with
// 32. Each pass consumes at least one character, so malformed text cannot stall the loop.
std::vector<Field> splitFields(const std::string& line, size_t from) {
    std::vector<Field> fields;
    size_t i = from, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t k0 = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        Field f;
        f.key = line.substr(k0, i - k0);
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                // The value starts after the opening quote. If the closing quote is missing, the
                // value runs to the end of the line.
                size_t v0 = ++i;
                while (i < n && line[i] != '"') ++i;
                f.value = line.substr(v0, i - v0);
                if (i < n) ++i;
            } else {
                size_t v0 = i;
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
                f.value = line.substr(v0, i - v0);
            }
        }
        // Drops a value with no name before it, and the empty key produced by trailing blanks.
        if (!f.key.empty()) fields.push_back(std::move(f));
    }
    return fields;
}

// Whole-string integer in [lo, hi]; anything else (empty, junk after the digits, overflow) is refused.
bool parseInt(const std::string& s, long lo, long hi, long& out) {
    if (s.empty()) return false;
    // strtol sets errno on overflow but does not clear it on success, so a stale value would make
    // a good number look bad.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // The end pointer must reach the end of the string: "12px" stops at the p and is refused. The
    // output is left untouched on refusal.
    if (errno != 0 || end != s.c_str() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// An absolute file name is returned unchanged. Otherwise exactly one slash is put between the
// parts when the folder lacks one, so "fonts" and "a.png" give "fonts/a.png".
std::string joinPath(const std::string& folder, const std::string& file) {
    if (file.empty() || file[0] == '/' || folder.empty()) return file;
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}

// The first character fills the upper 32 bits, so order matters: the pair 65, 86 has a different
// key from 86, 65.
uint64_t pairKey(uint32_t a, uint32_t b) {
    return (uint64_t(a) << 32) | b;
}

}  // namespace

std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::create(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string path = fntFile.empty() ? std::string() : files->fullPathForFilename(fntFile);
    if (path.empty()) {
        // The lookup itself reports the missing name in strict mode.
        ENGINE_LOG_ERROR("BMFont: font file '%s' not found", fntFile.c_str());
        return nullptr;
    }
    auto& entries = cache();
    // The key is the resolved path, so different names that lead to the same file share one entry.
    if (auto it = entries.find(path); it != entries.end()) return it->second;

    std::vector<uint8_t> bytes = files->getDataFromFile(path);
    if (bytes.empty()) {
        ENGINE_LOG_ERROR("BMFont: font file '%s' is empty or unreadable", path.c_str());
        return nullptr;
    }
    if (bytes.size() > kMaxFileBytes) {
        ENGINE_LOG_ERROR("BMFont: font file '%s' is %zu bytes, too large to be a font", path.c_str(),
                         bytes.size());
        return nullptr;
    }
    // Page images are named relative to the font file, so its folder is passed on to the parser.
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    auto config = createWithString(std::string(bytes.begin(), bytes.end()), folder, path);
    // Only successes are stored; a font that failed is read again on the next request.
    if (config) entries.emplace(path, config);
    return config;
}

// Does not look in the cache or add to it. The name is used for log messages only in the parsing
// code, and a failed parse discards the half-filled object.
std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::createWithString(const std::string& contents,
                                                                                 const std::string& folder,
                                                                                 const std::string& name) {
    if (contents.size() > kMaxFileBytes) {
        ENGINE_LOG_ERROR("BMFont: '%s' is %zu bytes, too large to be a font", name.c_str(), contents.size());
        return nullptr;
    }
    std::shared_ptr<BMFontConfiguration> config(new (std::nothrow) BMFontConfiguration);
    if (!config) return nullptr;
    config->name_ = name;
    if (!config->parse(contents, folder)) return nullptr;
    return config;
}

// Drops the cache's own references. Fonts still held elsewhere live on, and the next request for
// such a file builds a new object.
void BMFontConfiguration::purgeCachedData() {
    cache().clear();
}

// Returns an empty string both for an index out of range and for an id the file skipped, so
// callers need a single test. The static string keeps the returned reference valid.
const std::string& BMFontConfiguration::getPagePath(int page) const {
    static const std::string none;
    if (page < 0 || size_t(page) >= pages_.size()) return none;
    return pages_[size_t(page)];
}

// The pointer leads into this object's own table, so the caller must keep the font alive while
// using it.
const BMFontGlyph* BMFontConfiguration::getGlyph(uint32_t id) const {
    auto it = glyphs_.find(id);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BMFontConfiguration::getKerning(uint32_t first, uint32_t second) const {
    if (kerning_.empty()) return 0;
    auto it = kerning_.find(pairKey(first, second));
    return it == kerning_.end() ? 0 : it->second;
}

bool BMFontConfiguration::parse(const std::string& contents, const std::string& folder) {
    const char* who = name_.c_str();
    if (contents.compare(0, 3, "BMF") == 0) {
        ENGINE_LOG_ERROR("BMFont: '%s' is a binary font file; only the text format is read", who);
        return false;
    }
    size_t badLines = 0, firstBadLine = 0, lineNo = 0;
    // Counts bad lines and remembers the first, so a badly damaged file yields one summary message
    // instead of one per line.
    auto bad = [&](size_t line) {
        if (badLines++ == 0) firstBadLine = line;
    };
    // Minus one means that no valid page count was given, which turns off the comparison at the
    // end.
    int declaredPages = -1;

    size_t pos = 0;
    while (pos < contents.size()) {
        size_t eol = contents.find('\n', pos);
        // The last line may lack a newline; treating the end of the text as its end keeps it from
        // being lost.
        if (eol == std::string::npos) eol = contents.size();
        std::string line = contents.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;

        size_t tagEnd = line.find_first_of(" \t\r");
        std::string tag = line.substr(0, tagEnd);
        // Skips blank lines, lines that begin with a blank, and tags with nothing after them.
        if (tag.empty() || tagEnd == std::string::npos) continue;
        std::vector<Field> fields = splitFields(line, tagEnd);
        // The first field with the key decides. A missing field gives the default and leaves ok
        // alone, while an unreadable or out-of-range one gives the default and clears ok. Since ok
        // is never set back to true here, one flag can cover several reads.
        auto num = [&](const char* key, long lo, long hi, long def, bool& ok) {
            for (const Field& f : fields) {
                if (f.key != key) continue;
                long v = 0;
                if (!parseInt(f.value, lo, hi, v)) {
                    ok = false;
                    return def;
                }
                return v;
            }
            return def;
        };
        bool ok = true;

        if (tag == "info") {
            for (const Field& f : fields)
                if (f.key == "face") face_ = f.value;
            // Some exporters write a negative size for "match character height".
            long size = num("size", -kMaxMetric, kMaxMetric, 0, ok);
            fontSize_ = int(size < 0 ? -size : size);
            if (!ok) bad(lineNo);
        } else if (tag == "common") {
            long lh = num("lineHeight", 0, kMaxMetric, 0, ok);
            long base = num("base", -kMaxMetric, kMaxMetric, 0, ok);
            long sw = num("scaleW", 0, kMaxCoord, 0, ok);
            long sh = num("scaleH", 0, kMaxCoord, 0, ok);
            // A separate flag keeps the page count usable when another field on the line is bad.
            // Such a line is still applied, with its bad fields at their defaults.
            bool pagesOk = true;
            long pages = num("pages", 0, kMaxPages, -1, pagesOk);
            if (!ok || !pagesOk) bad(lineNo);
            lineHeight_ = int(lh);
            base_ = int(base);
            scaleW_ = int(sw);
            scaleH_ = int(sh);
            declaredPages = pagesOk ? int(pages) : -1;
        } else if (tag == "page") {
            long id = num("id", 0, kMaxPages - 1, -1, ok);
            std::string file;
            for (const Field& f : fields)
                if (f.key == "file") file = f.value;
            // The default of -1 lies outside the accepted range, so it reveals a missing id.
            if (!ok || id < 0 || file.empty()) {
                bad(lineNo);
                continue;
            }
            // Pages may come in any order. If id 2 comes first, the list grows to three entries
            // with 0 and 1 empty, and these count as missing until their own lines fill them.
            if (pages_.size() <= size_t(id)) pages_.resize(size_t(id) + 1);
            pages_[size_t(id)] = joinPath(folder, file);
        } else if (tag == "char") {
            BMFontGlyph g;
            // 0x10FFFF is the last Unicode code point.
            long id = num("id", 0, 0x10FFFF, -1, ok);
            long x = num("x", 0, kMaxCoord, 0, ok), y = num("y", 0, kMaxCoord, 0, ok);
            long w = num("width", 0, kMaxGlyphSide, 0, ok), h = num("height", 0, kMaxGlyphSide, 0, ok);
            g.xOffset = int(num("xoffset", -kMaxMetric, kMaxMetric, 0, ok));
            g.yOffset = int(num("yoffset", -kMaxMetric, kMaxMetric, 0, ok));
            g.xAdvance = int(num("xadvance", -kMaxMetric, kMaxMetric, 0, ok));
            g.page = int(num("page", 0, kMaxPages - 1, 0, ok));
            if (!ok || id < 0) {
                bad(lineNo);
                continue;
            }
            g.id = uint32_t(id);
            g.rect = Rect(float(x), float(y), float(w), float(h));
            // When an id is repeated, the later line wins.
            glyphs_[g.id] = g;
        } else if (tag == "kerning") {
            long a = num("first", 0, 0x10FFFF, -1, ok), b = num("second", 0, 0x10FFFF, -1, ok);
            long amount = num("amount", -kMaxMetric, kMaxMetric, 0, ok);
            if (!ok || a < 0 || b < 0) {
                bad(lineNo);
                continue;
            }
            // Stops the table from growing without limit. Once it is full, further pairs are
            // counted as bad lines but the font still loads.
            if (kerning_.size() >= kMaxKerningPairs) {
                bad(lineNo);
                continue;
            }
            // getKerning returns 0 for an unknown pair, so zero amounts need no entry.
            if (amount != 0) kerning_[pairKey(uint32_t(a), uint32_t(b))] = int(amount);
        }
        // "chars count" and "kernings count" are hints only: we never size anything from them.
    }

    if (badLines > 0) {
        ENGINE_LOG_ERROR("BMFont: '%s': skipped %zu bad line(s), first at line %zu", who, badLines,
                         firstBadLine);
    }
    bool anyPage = false;
    // Entries left empty by gaps in the ids do not count as pages.
    for (const std::string& p : pages_) anyPage = anyPage || !p.empty();
    if (!anyPage) {
        ENGINE_LOG_ERROR("BMFont: '%s' declares no page image", who);
        return false;
    }
    // A mismatch is only a warning. The listed number is the highest id plus one, so gaps are
    // included.
    if (declaredPages >= 0 && size_t(declaredPages) != pages_.size()) {
        ENGINE_LOG_WARN("BMFont: '%s' says %d page(s) but lists %zu", who, declaredPages, pages_.size());
    }
    // Glyphs that draw something need a page that was actually given, and must stay inside the page
    // size the file declares (checked once every line is in, whatever their order).
    size_t noPage = 0, outside = 0;
    // Erasing returns the next position, so the iterator is advanced by hand only when a glyph is
    // kept.
    for (auto it = glyphs_.begin(); it != glyphs_.end();) {
        const BMFontGlyph& g = it->second;
        // Glyphs without area, such as a space, are kept even on a missing page because their
        // advance is still needed for layout.
        const bool draws = g.rect.size.width > 0.f && g.rect.size.height > 0.f;
        // A page size of 0 means unknown and skips that axis. With a width of 256, a glyph at x =
        // 246 that is 10 wide ends at 256 and stays; at x = 250 it ends at 260 and is dropped.
        const bool pastPage = (scaleW_ > 0 && g.rect.getMaxX() > float(scaleW_)) ||
                              (scaleH_ > 0 && g.rect.getMaxY() > float(scaleH_));
        if (draws && getPagePath(g.page).empty()) {
            it = glyphs_.erase(it);
            ++noPage;
        } else if (draws && pastPage) {
            it = glyphs_.erase(it);
            ++outside;
        } else {
            ++it;
        }
    }
    if (noPage > 0) ENGINE_LOG_ERROR("BMFont: '%s': %zu glyph(s) on a missing page dropped", who, noPage);
    if (outside > 0) ENGINE_LOG_ERROR("BMFont: '%s': %zu glyph(s) outside the page dropped", who, outside);
    if (glyphs_.empty()) {
        ENGINE_LOG_ERROR("BMFont: '%s' has no usable glyph", who);
        return false;
    }
    // Falls back to the font size, then to the lowest glyph bottom: an offset of 4 and a height of
    // 20 give 24. It runs after the dropping above, so discarded glyphs have no say, and the
    // result is at least 1.
    if (lineHeight_ <= 0) {
        int tallest = 0;
        for (const auto& [id, g] : glyphs_) tallest = std::max(tallest, g.yOffset + int(g.rect.size.height));
        lineHeight_ = fontSize_ > 0 ? fontSize_ : std::max(1, tallest);
        ENGINE_LOG_WARN("BMFont: '%s' has no line height; using %d", who, lineHeight_);
    }
    return true;
}

}  // namespace engine
