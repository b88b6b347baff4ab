#include "desktop/DesktopAnalyticsSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <utility>

#include "Online/AnalyticsManager.h"
#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when the byte there starts none
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short).
size_t utf8SequenceLength(const std::string& s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong below U+10000
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        return 0;
    }
    if (i + length > s.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

// The open file and what has gone wrong with it; the manager's sink holds it weakly, so an event that
// arrives after the sink is gone finds nothing to write to.
struct DesktopAnalyticsSink::File {
    std::string path;
    int fd = -1;
    bool opened = false;  // tried already, whatever came of it
    bool failed = false;
    bool failureLogged = false;
    // A line was cut short (by us or a run killed earlier): the next one starts on a line of its own.
    bool needsNewline = false;
    uint64_t lines = 0;

    ~File() {
        if (fd >= 0) ::close(fd);
    }

    void fail(const char* what) {
        failed = true;
        if (failureLogged) return;
        failureLogged = true;
        ENGINE_LOG_ERROR("analytics: cannot %s %s: %s; events are dropped from here on, the game plays on",
                         what, path.c_str(), std::strerror(errno));
    }

    bool open() {
        opened = true;
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            fail("open");
            return false;
        }
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            char last = '\n';
            if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') needsNewline = true;
        }
        return true;
    }

    // The whole text or nothing more: a write cut short is remembered so the next line is not glued on.
    bool writeAll(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (done > 0) needsNewline = true;
                if (n == 0) errno = EIO;
                fail("write to");
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    }

    bool writeLine(const std::string& line) {
        if (!opened && !open()) return false;
        if (fd < 0) return false;
        if (needsNewline) {
            if (!writeAll("\n")) return false;
            needsNewline = false;
        }
        if (!writeAll(line)) return false;
        ++lines;
        return true;
    }
};

DesktopAnalyticsSink::DesktopAnalyticsSink(std::string path) : file_(std::make_shared<File>()) {
    file_->path =
        path.empty() ? engine::FileUtils::getInstance()->getWritablePath() + kFileName : std::move(path);
}

DesktopAnalyticsSink::~DesktopAnalyticsSink() {
    detach();
}

void DesktopAnalyticsSink::attach() {
    std::weak_ptr<File> weak = file_;
    AnalyticsManager::getInstance()->setEventSink([weak](eventType kind, const std::string& name,
                                                         const std::string& category,
                                                         const std::string& detail, int amount) {
        if (std::shared_ptr<File> file = weak.lock())
            file->writeLine(
                formatLine(engine::Clock::now(), static_cast<int>(kind), name, category, detail, amount));
    });
    attached_ = true;
}

void DesktopAnalyticsSink::detach() {
    if (!attached_) return;
    AnalyticsManager::getInstance()->setEventSink(nullptr);
    attached_ = false;
}

bool DesktopAnalyticsSink::write(eventType kind, const std::string& name, const std::string& category,
                                 const std::string& label, int value) {
    return file_->writeLine(
        formatLine(engine::Clock::now(), static_cast<int>(kind), name, category, label, value));
}

const std::string& DesktopAnalyticsSink::path() const {
    return file_->path;
}

uint64_t DesktopAnalyticsSink::linesWritten() const {
    return file_->lines;
}

bool DesktopAnalyticsSink::hasFailed() const {
    return file_->failed;
}

std::string DesktopAnalyticsSink::formatLine(const engine::ClockTime& time, int kind, const std::string& name,
                                             const std::string& category, const std::string& label,
                                             int value) {
    // Printed from whole microseconds: a double would round the stamp.
    const int64_t total = time.seconds * 1'000'000 + time.microseconds;
    const uint64_t magnitude = total < 0 ? 0 - static_cast<uint64_t>(total) : static_cast<uint64_t>(total);
    std::string line = engine::stringFormat(
        "{\"time\":%s%" PRIu64 ".%06" PRIu64 ",\"kind\":%d,\"name\":", total < 0 ? "-" : "",
        magnitude / 1'000'000, magnitude % 1'000'000, kind);
    line += jsonString(name);
    line += ",\"category\":";
    line += jsonString(category);
    line += ",\"label\":";
    line += jsonString(label);
    line += engine::stringFormat(",\"value\":%d}\n", value);
    return line;
}

std::string DesktopAnalyticsSink::jsonString(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + 2);
    out += '"';
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            size_t length = utf8SequenceLength(bytes, i);
            if (length == 0) {
                out += "\\ufffd";  // not text: one replacement per stray byte keeps the line valid
                ++i;
            } else {
                out.append(bytes, i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += engine::stringFormat("\\u%04x", c);
                } else {
                    out += static_cast<char>(c);
                }
                break;
        }
        ++i;
    }
    out += '"';
    return out;
}
