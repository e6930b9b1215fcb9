#include "platform/label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <utility>

#include "platform/errors.h"

namespace platform {

void Font::Deleter::operator()(TTF_Font* f) const {
    if (f && TTF_WasInit()) TTF_CloseFont(f);
}

Font::Font(const std::string& path, int point_size) : path_(path), size_(point_size) {
    TTF_Font* f = TTF_OpenFont(path.c_str(), point_size);
    if (!f) throw LoadError(path, TTF_GetError());
    font_.reset(f);
}

Image Font::render(const std::string& text, Colour c) const {
    if (text.empty()) return Image::blank(0, TTF_FontHeight(font_.get()));
    SDL_Surface* s = TTF_RenderUTF8_Blended(font_.get(), text.c_str(), SDL_Color{c.r, c.g, c.b, c.a});
    if (!s) throw LoadError(path_, TTF_GetError());
    if (s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        if (!converted) throw LoadError(path_, SDL_GetError());
        s = converted;
    }
    return Image::adopt(s);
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
    if (it == cache.end()) it = cache.emplace(std::move(key), std::make_unique<Font>(path, point_size)).first;
    return *it->second;
}

Image render_label(const std::string& path, int point_size, const std::string& text, Colour colour) {
    return font(path, point_size).render(text, colour);
}

}  // namespace platform

namespace platform {
void close_fonts() { font_cache().clear(); }
}  // namespace platform
