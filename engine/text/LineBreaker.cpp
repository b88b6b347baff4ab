#include "engine/text/LineBreaker.h"

namespace engine {

namespace {

bool isBreakSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Wraps one paragraph (no '\n' inside) into `out`.
void wrapParagraph(const std::u32string& text, size_t p0, size_t p1, float maxWidth,
                   const LineBreaker::Measure& measure, std::vector<TextLine>& out) {
    auto emit = [&](size_t b, size_t e) { out.push_back({b, e, e > b ? measure(b, e) : 0.f}); };
    if (maxWidth <= 0.f || p0 == p1) {
        emit(p0, p1);
        return;
    }
    float whole = measure(p0, p1);
    if (whole <= maxWidth) {
        out.push_back({p0, p1, whole});
        return;
    }
    const size_t firstLine = out.size();
    size_t lineStart = p0, fitEnd = p0, i = p0;
    float fitWidth = 0.f;  // of [lineStart, fitEnd), measured when fitEnd was found to fit
    while (true) {
        size_t ws = i;
        while (ws < p1 && isBreakSpace(text[ws])) ++ws;
        if (ws == p1) {
            // Spaces that end a wrapped paragraph are dropped with the break; a cut that used up the
            // last word leaves nothing more to show.
            if (fitEnd > lineStart) {
                out.push_back({lineStart, fitEnd, fitWidth});
            } else if (out.size() == firstLine) {
                emit(lineStart, fitEnd);
            }
            return;
        }
        size_t we = ws;
        while (we < p1 && !isBreakSpace(text[we])) ++we;
        if (const float width = measure(lineStart, we); width <= maxWidth) {
            fitEnd = we;
            fitWidth = width;
            i = we;
            continue;
        }
        if (fitEnd > lineStart) {
            // The word moves down whole; the spaces before it are the break.
            out.push_back({lineStart, fitEnd, fitWidth});
            lineStart = fitEnd = i = ws;
            continue;
        }
        // Alone on its line and still too wide: cut it at the longest piece that fits (one character
        // at least, so a very narrow box still makes progress).
        size_t lo = lineStart + 1, hi = we - 1;  // lo fits by decree; search the largest fitting end
        bool loMeasured = false;
        float loWidth = 0.f;
        while (lo < hi) {
            size_t mid = lo + (hi - lo + 1) / 2;
            if (const float width = measure(lineStart, mid); width <= maxWidth) {
                lo = mid;
                loMeasured = true;
                loWidth = width;
            } else {
                hi = mid - 1;
            }
        }
        if (loMeasured) {
            out.push_back({lineStart, lo, loWidth});
        } else {
            emit(lineStart, lo);
        }
        lineStart = fitEnd = i = lo;
    }
}

}  // namespace

std::vector<TextLine> LineBreaker::breakLines(const std::u32string& text, float maxWidth,
                                              const Measure& measure) {
    std::vector<TextLine> lines;
    if (text.empty()) return lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find(U'\n', start);
        size_t end = nl == std::u32string::npos ? text.size() : nl;
        wrapParagraph(text, start, end, maxWidth, measure, lines);
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace engine
