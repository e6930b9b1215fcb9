/*
 * Font file bytes are read once per path, and fonts are opened once per path and size, then kept
 * until close_fonts. render splits the text into characters and proves each non-blank one against
 * the font, remembering the ones already proven. It then draws the whole line, converts it to
 * ARGB8888 and checks that a line with visible characters left some ink. render_any first turns
 * malformed bytes and unprovable characters into '?', cuts the text to max_chars characters, and
 * then hands it to render.
 */
#include "platform/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace platform {

void Font::Deleter::operator()(TTF_Font* f) const {
    // Once the font library has been shut down, the handle is left alone.
    if (f && TTF_WasInit()) TTF_CloseFont(f);
}

namespace {

// Each font file is read once, whatever the sizes it is opened at.
std::map<std::string, std::shared_ptr<const FileBytes>>& font_files() {
    static std::map<std::string, std::shared_ptr<const FileBytes>> files;
    return files;
}

std::shared_ptr<const FileBytes> font_file(const std::string& path) {
    auto& files = font_files();
    auto it = files.find(path);
    // The file is read before emplace runs, so a read that throws adds no entry, and the next call
    // tries again.
    if (it == files.end())
        it = files.emplace(path, std::make_shared<const FileBytes>(read_asset_file(path, kMaxFontFileBytes))).first;
    return it->second;
}

// The characters of a line of UTF-8 text: each one's code and its bytes.
std::vector<std::pair<std::uint32_t, std::string>> characters(const std::string& text) {
    std::vector<std::pair<std::uint32_t, std::string>> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead < 0xC0 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        std::uint32_t code = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (std::size_t k = 1; k <= extra && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        out.emplace_back(code, text.substr(i, extra + 1));
        i += extra + 1;
    }
    return out;
}

bool blank_character(std::uint32_t ch) { return ch == ' ' || ch == '\t' || ch == 0xA0 || ch == 0x3000; }

// True when some pixel of the surface is not fully transparent.
bool has_ink(const SDL_Surface* s) {
    const Uint32 alpha = s->format->Amask;
    // Without an alpha mask or 4-byte pixels, ink cannot be told apart, so any non-empty surface
    // counts as inked.
    if (alpha == 0 || s->format->BytesPerPixel != 4) return s->w > 0 && s->h > 0;
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, which can be wider than w * 4.
        const auto* p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t{s->pitch} * y);
        for (int x = 0; x < s->w; ++x)
            if (p[x] & alpha) return true;
    }
    return false;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

Font::Font(const std::string& path, int point_size) : path_(path), size_(point_size), file_(font_file(path)) {
    // With freesrc set to 1, the memory stream is closed along with the font. The bytes it reads
    // stay alive because file_ is declared before font_, so it is destroyed after it.
    TTF_Font* f = TTF_OpenFontRW(SDL_RWFromConstMem(file_->data(), static_cast<int>(file_->size())), 1, point_size);
    if (!f) throw LoadError(path, TTF_GetError());
    font_.reset(f);
}

void Font::prove_glyph(std::uint32_t ch, const std::string& bytes) const {
    // Blank characters legitimately draw no ink, so they are never proven.
    if (blank_character(ch) || proven_.count(ch)) return;
    std::string shown = "\"";
    shown += bytes;
    shown += '"';
    if (!TTF_GlyphIsProvided32(font_.get(), ch)) throw LoadError(path_, "has no glyph for " + shown);
    const std::unique_ptr<SDL_Surface, SurfaceFree> glyph(
        TTF_RenderGlyph32_Blended(font_.get(), ch, SDL_Color{255, 255, 255, 255}));
    if (!glyph) throw LoadError(path_, "cannot draw " + shown + ": " + TTF_GetError());
    if (!has_ink(glyph.get())) throw LoadError(path_, "draws " + shown + " without ink");
    proven_.insert(ch);
}

Image Font::render(const std::string& text, Colour c) const {
    // Empty text gives a zero-width image of the font's line height.
    if (text.empty()) return Image::blank(0, TTF_FontHeight(font_.get()));
    bool inked = false;
    for (const auto& [ch, bytes] : characters(text)) {
        prove_glyph(ch, bytes);
        // A line made only of blanks is allowed to come out without ink.
        inked = inked || !blank_character(ch);
    }
    SDL_Surface* s = TTF_RenderUTF8_Blended(font_.get(), text.c_str(), SDL_Color{c.r, c.g, c.b, c.a});
    if (!s) throw LoadError(path_, TTF_GetError());
    // Converting here ensures has_ink below sees 4-byte pixels with an alpha mask.
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!converted) throw LoadError(path_, SDL_GetError());
        s = converted;
    }
    Image label = Image::adopt(s);
    // (A label in a fully transparent colour has no ink by design.)
    if (inked && c.a != 0 && !has_ink(s)) throw LoadError(path_, "draws \"" + text + "\" without ink");
    return label;
}

Image Font::render_any(const std::string& text, Colour c, std::size_t max_chars) const {
    std::string drawable;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count < max_chars; ++count) {
        // One character of well-formed UTF-8, or one stray byte.
        const auto lead = static_cast<unsigned char>(text[i]);
        // Continuation bytes, C0, C1 and F5 and above get length 0, which makes them stray bytes.
        // The lead keeps 0x7F >> length of its bits, for example 0x1F for a two-byte character.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5                 ? 4
                                                                                 : 0;
        bool ok = length > 0 && i + length <= text.size();
        std::uint32_t ch = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; ok && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            ok = (next & 0xC0) == 0x80;
            ch = (ch << 6) | (next & 0x3Fu);
        }
        // Printable, and not an overlong form, a surrogate or beyond Unicode.
        ok = ok && ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0) && ch <= 0x10FFFF &&
             !(ch >= 0xD800 && ch <= 0xDFFF) && length == (ch < 0x80 ? 1u : ch < 0x800 ? 2u : ch < 0x10000 ? 3u : 4u);
        // A well-formed character takes its bytes whether the font draws it
        // or not; a stray byte only itself.
        const std::size_t taken = ok ? length : 1;
        const std::string bytes = text.substr(i, taken);
        // A character the font cannot prove becomes '?', but it still counts toward max_chars.
        if (ok && !blank_character(ch)) {
            try {
                prove_glyph(ch, bytes);
            } catch (const LoadError&) {
                ok = false;
            }
        }
        drawable += ok ? bytes : "?";
        i += taken;
    }
    // Glyphs proven above are already in proven_, so render does not draw them again alone.
    return render(drawable, c);
}

namespace {
std::map<std::pair<std::string, int>, std::unique_ptr<Font>>& font_cache() {
    static std::map<std::pair<std::string, int>, std::unique_ptr<Font>> cache;
    return cache;
}
}  // namespace

const Font& font(const std::string& path, int point_size) {
    auto& cache = font_cache();
    auto key = std::make_pair(path, point_size);
    auto it = cache.find(key);
    // If the constructor throws, nothing is cached and the next call opens the font again.
    if (it == cache.end()) it = cache.emplace(std::move(key), std::make_unique<Font>(path, point_size)).first;
    return *it->second;
}

Image render_label(const std::string& path, int point_size, const std::string& text, Colour colour) {
    return font(path, point_size).render(text, colour);
}

Image render_text(const std::string& path, int point_size, const std::string& text, Colour colour) {
    return font(path, point_size).render_any(text, colour);
}

}  // namespace platform

namespace platform {
void close_fonts() {
    // The fonts are closed before the file bytes they read from are dropped.
    font_cache().clear();
    font_files().clear();
}
}  // namespace platform
