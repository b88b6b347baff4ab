/*
 * Builds a property list as one string in a single top-to-bottom pass: the XML header, a
 * dictionary of frames keyed by name, then a metadata dictionary. Small helpers append
 * tab-indented key and value pairs to a shared stream, so the order of calls is the order of the
 * output. Nested dictionaries are opened and closed by hand in write, and each opening tag there
 * needs its matching close. The format number decides which key names a frame gets.
 */
#include "tools/duvovo-assets/PlistWriter.h"

#include <sstream>

namespace tools::assets {

namespace {
// Nested-brace text for an origin and a size: rect(2, 4, 64, 32) gives "{{2,4},{64,32}}".
std::string rect(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," +
           std::to_string(h) + "}}";
}
std::string size(int w, int h) {
    return "{" + std::to_string(w) + "," + std::to_string(h) + "}";
}
// Writes half of a pair; the caller must append exactly one value element next, since a plist
// dictionary alternates keys and values.
void key(std::ostringstream& o, int indent, const std::string& k) {
    o << std::string(indent, '\t') << "<key>" << PlistWriter::escape(k) << "</key>\n";
}
void str(std::ostringstream& o, int indent, const std::string& k, const std::string& v) {
    key(o, indent, k);
    o << std::string(indent, '\t') << "<string>" << PlistWriter::escape(v) << "</string>\n";
}
void boolean(std::ostringstream& o, int indent, const std::string& k, bool v) {
    key(o, indent, k);
    o << std::string(indent, '\t') << (v ? "<true/>" : "<false/>") << "\n";
}
}  // namespace

// Works one byte at a time and passes everything but the five specials through, so multi-byte
// UTF-8 text survives unchanged. Call it once per string: a second pass would turn "&amp;" into
// "&amp;amp;".
std::string PlistWriter::escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string PlistWriter::write(int format, const std::string& textureFile, int atlasWidth, int atlasHeight,
                               const std::vector<PlistFrame>& frames) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      << "<plist version=\"1.0\">\n<dict>\n";
    key(o, 1, "frames");
    o << "\t<dict>\n";
    // Frames come out in vector order. Names serve as dictionary keys, so they need to be unique
    // within a sheet.
    for (const auto& f : frames) {
        key(o, 2, f.name);
        o << "\t\t<dict>\n";
        // No trimming: every placeholder keeps its full box, so offsets are zero and sizes match.
        if (format == 3) {
            key(o, 3, "aliases");
            // The aliases key is written even when there are none, with an empty array as its
            // value, so the pair stays complete.
            if (f.aliases.empty()) {
                o << "\t\t\t<array/>\n";
            } else {
                o << "\t\t\t<array>\n";
                for (const auto& alias : f.aliases) o << "\t\t\t\t<string>" << escape(alias) << "</string>\n";
                o << "\t\t\t</array>\n";
            }
            str(o, 3, "spriteOffset", "{0,0}");
            str(o, 3, "spriteSize", size(f.width, f.height));
            str(o, 3, "spriteSourceSize", size(f.width, f.height));
            // Width and height stay unrotated here even for a turned frame; a reader swaps them
            // when textureRotated is true to find the region in the atlas.
            str(o, 3, "textureRect", rect(f.x, f.y, f.width, f.height));
            boolean(o, 3, "textureRotated", f.rotated);
        } else {
            // Any format other than 3 takes this branch, and aliases are not written in it.
            str(o, 3, "frame", rect(f.x, f.y, f.width, f.height));
            str(o, 3, "offset", "{0,0}");
            boolean(o, 3, "rotated", f.rotated);
            str(o, 3, "sourceColorRect", rect(0, 0, f.width, f.height));
            str(o, 3, "sourceSize", size(f.width, f.height));
        }
        o << "\t\t</dict>\n";
    }
    o << "\t</dict>\n";
    key(o, 1, "metadata");
    o << "\t<dict>\n";
    key(o, 2, "format");
    // The number is written as passed in, so it must agree with the key layout chosen above.
    o << "\t\t<integer>" << format << "</integer>\n";
    if (format == 3) {
        str(o, 2, "pixelFormat", "RGBA8888");
        boolean(o, 2, "premultiplyAlpha", false);
    }
    str(o, 2, "realTextureFileName", textureFile);
    str(o, 2, "size", size(atlasWidth, atlasHeight));
    str(o, 2, "textureFileName", textureFile);
    o << "\t</dict>\n</dict>\n</plist>\n";
    return o.str();
}

}  // namespace tools::assets
