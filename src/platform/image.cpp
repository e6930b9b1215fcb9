#include "platform/image.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FIZZMOOR_AVX2_BLEND 1
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/errors.h"

namespace platform {

namespace {

// Every picture is kept as 32-bit pixels with red, green and blue in the same
// places; pictures with transparency carry alpha in the top byte.
constexpr Uint32 kAlphaFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr Uint32 kOpaqueFormat = SDL_PIXELFORMAT_RGB888;

bool format_has_alpha(const SDL_Surface* s) { return s->format->Amask != 0; }

SDL_Surface* make_surface(int w, int h, bool alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 0), std::max(h, 0), 32,
                                                    alpha ? kAlphaFormat : kOpaqueFormat);
    if (!s) throw SystemError(std::string("cannot make a picture: ") + SDL_GetError());
    return s;
}

inline Uint32* row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
}

// round(v / 255) in two 16-bit lanes at once, each v at most 255 * 255.
inline Uint32 div255_pair(Uint32 v) {
    v += 0x00800080u;
    return ((v + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// `src` over `dst` by src's alpha: each colour becomes the alpha-weighted
// mean of the two, rounded; the alpha becomes a + da * (1 - a).
inline Uint32 blend(Uint32 src, Uint32 dst, bool dst_alpha) {
    const Uint32 a = src >> 24;
    if (a == 255) return src;
    if (a == 0) return dst;
    const Uint32 ia = 255 - a;
    const Uint32 da = dst_alpha ? (dst >> 24) : 255;
    const Uint32 rb = div255_pair((src & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * ia);
    const Uint32 ga = div255_pair((((src >> 8) & 0xFFu) * a + ((dst >> 8) & 0xFFu) * ia) | ((a * 255 + da * ia) << 16));
    return rb | (ga << 8);
}

#if defined(FIZZMOOR_AVX2_BLEND)
// Four pixels held as sixteen 16-bit lanes (blue, green, red, alpha four
// times), blended as blend_row's SSE2 loop blends two.
__attribute__((target("avx2"))) inline __m256i blend_quad(__m256i s, __m256i d, __m256i keep, __m256i fill) {
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i alpha_lanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    d = _mm256_or_si256(_mm256_andnot_si256(keep, d), fill);
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m256i ia = _mm256_sub_epi16(full, a);
    __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_or_si256(s, alpha_lanes), a), _mm256_mullo_epi16(d, ia));
    v = _mm256_add_epi16(v, half);
    return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), 8);
}

// Eight pixels at a time on processors with AVX2; the same sums as the SSE2
// loop, so the same bits. Returns how many pixels it blended.
__attribute__((target("avx2"))) int blend_row_avx2(const Uint32* src, Uint32* dst, int n, bool dst_alpha) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i alpha_lanes = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
    const __m256i keep = dst_alpha ? zero : alpha_lanes;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
        // Unpacking and packing both work within each 128-bit half, so the
        // pixels come back in their places.
        const __m256i lo = blend_quad(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), keep, keep);
        const __m256i hi = blend_quad(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), keep, keep);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(lo, hi));
    }
    return i;
}

bool has_avx2() {
    static const bool yes = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return yes;
}
#endif

// Blends a row of `n` source pixels over `dst`, exactly as blend() does, two
// pixels at a time in 16-bit lanes where the processor allows (eight with
// AVX2).
void blend_row(const Uint32* src, Uint32* dst, int n, bool dst_alpha) {
    int i = 0;
#if defined(FIZZMOOR_AVX2_BLEND)
    if (n >= 8 && has_avx2()) i = blend_row_avx2(src, dst, n, dst_alpha);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    // Lanes 3 and 7 hold alpha: the source's counts as 255 there, so the
    // result's alpha is a + da * (1 - a); a window without alpha counts as 255.
    const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    const __m128i dst_alpha_fill = dst_alpha ? zero : alpha_lanes;
    const __m128i keep = dst_alpha ? zero : alpha_lanes;
    // Two pixels held as eight 16-bit lanes: blue, green, red, alpha twice.
    auto blend_pair = [&](__m128i s, __m128i d) {
        d = _mm_or_si128(_mm_andnot_si128(keep, d), dst_alpha_fill);
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
        const __m128i ia = _mm_sub_epi16(full, a);
        __m128i v = _mm_add_epi16(_mm_mullo_epi16(_mm_or_si128(s, alpha_lanes), a), _mm_mullo_epi16(d, ia));
        v = _mm_add_epi16(v, half);
        return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = blend_pair(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = blend_pair(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) dst[i] = blend(src[i], dst[i], dst_alpha);
}

// Draws a row of source pixels over `dst`: the clear margins at either end
// (most sprites are round) are skipped, and the rest blended in one go,
// which leaves solid pixels exactly as they are.
void draw_span(const Uint32* s, Uint32* d, int n, bool dst_alpha) {
    int first = 0, last = n;
    while (first < last && (s[first] >> 24) == 0) ++first;
    while (last > first && (s[last - 1] >> 24) == 0) --last;
    blend_row(s + first, d + first, last - first, dst_alpha);
}

// Where column (or row) i of a destination span of `dst_len` pixels samples a
// source of `src_len` pixels: the source pixel under the centre of pixel i.
inline int sample(std::int64_t i, std::int64_t src_len, std::int64_t dst_len) {
    return static_cast<int>(((2 * i + 1) * src_len) / (2 * dst_len));
}

}  // namespace

void SurfaceDeleter::operator()(SDL_Surface* s) const {
    if (owns && s) SDL_FreeSurface(s);
}

Image Image::adopt(SDL_Surface* surface) { return Image(surface, true); }
Image Image::wrap(SDL_Surface* surface) { return Image(surface, false); }

Image Image::blank(int width, int height, bool with_alpha) {
    Image img(make_surface(width, height, with_alpha), true);
    SDL_FillRect(img.sdl(), nullptr, 0);
    return img;
}

void Image::save_png(const std::string& path) const {
    if (IMG_SavePNG(sdl(), path.c_str()) != 0) throw SystemError("cannot write " + path + ": " + IMG_GetError());
}

const void* Image::pixels() const { return surface_ ? surface_->pixels : nullptr; }
std::size_t Image::byte_size() const {
    return surface_ ? static_cast<std::size_t>(surface_->pitch) * static_cast<std::size_t>(surface_->h) : 0;
}

int Image::width() const { return surface_ ? surface_->w : 0; }
int Image::height() const { return surface_ ? surface_->h : 0; }
bool Image::has_alpha() const { return surface_ && format_has_alpha(surface_.get()); }

Colour Image::pixel(int x, int y) const {
    const Uint32 p = row(surface_.get(), y)[x];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p),
            has_alpha() ? static_cast<std::uint8_t>(p >> 24) : std::uint8_t{255}};
}

void Image::set_pixel(int x, int y, Colour c) {
    row(surface_.get(), y)[x] = (Uint32{c.a} << 24) | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
}

Image Image::copy() const {
    Image out(make_surface(width(), height(), has_alpha()), true);
    for (int y = 0; y < height(); ++y)
        std::memcpy(row(out.sdl(), y), row(sdl(), y), static_cast<std::size_t>(width()) * 4);
    return out;
}

Image Image::scaled(int w, int h) const {
    Image out(make_surface(w, h, has_alpha()), true);
    if (w <= 0 || h <= 0 || width() == 0 || height() == 0) return out;
    for (int y = 0; y < h; ++y) {
        const Uint32* src = row(sdl(), sample(y, height(), h));
        Uint32* dst = row(out.sdl(), y);
        for (int x = 0; x < w; ++x) dst[x] = src[sample(x, width(), w)];
    }
    return out;
}

Image Image::scaled_by(double factor) const {
    return scaled(static_cast<int>(width() * factor), static_cast<int>(height() * factor));
}

Image Image::rotated(double degrees) const {
    const double rad = degrees * M_PI / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    const double w = width(), h = height();
    // A hair of tolerance keeps sizes that are whole numbers on paper whole.
    const int out_w = static_cast<int>(std::floor(w * std::fabs(c) + h * std::fabs(s) + 1e-9));
    const int out_h = static_cast<int>(std::floor(w * std::fabs(s) + h * std::fabs(c) + 1e-9));
    Image out(make_surface(out_w, out_h, true), true);
    SDL_FillRect(out.sdl(), nullptr, 0);
    const bool src_alpha = has_alpha();
    for (int y = 0; y < out_h; ++y) {
        Uint32* dst = row(out.sdl(), y);
        const double oy = y + 0.5 - out_h / 2.0;
        for (int x = 0; x < out_w; ++x) {
            const double ox = x + 0.5 - out_w / 2.0;
            // Counter-clockwise on screen, with y growing downward: undo the
            // turn to find the source pixel under this one.
            const double sx = ox * c - oy * s + w / 2.0;
            const double sy = ox * s + oy * c + h / 2.0;
            const int ix = static_cast<int>(std::floor(sx));
            const int iy = static_cast<int>(std::floor(sy));
            if (ix < 0 || iy < 0 || ix >= width() || iy >= height()) continue;
            const Uint32 p = row(sdl(), iy)[ix];
            dst[x] = src_alpha ? p : (p | 0xFF000000u);
        }
    }
    SDL_SetSurfaceBlendMode(out.sdl(), SDL_BLENDMODE_BLEND);
    return out;
}

Image Image::mirrored() const {
    Image out(make_surface(width(), height(), has_alpha()), true);
    const int w = width();
    for (int y = 0; y < height(); ++y) {
        const Uint32* src = row(sdl(), y);
        Uint32* dst = row(out.sdl(), y);
        for (int x = 0; x < w; ++x) dst[x] = src[w - 1 - x];
    }
    return out;
}

Image Image::clipped(const Rectangle& area) const {
    const int l = std::max(area.left, 0), t = std::max(area.top, 0);
    const int r = std::min(area.right(), width()), b = std::min(area.bottom(), height());
    if (r <= l || b <= t) return Image(make_surface(0, 0, has_alpha()), true);
    Image out(make_surface(r - l, b - t, has_alpha()), true);
    for (int y = t; y < b; ++y)
        std::memcpy(row(out.sdl(), y - t), row(sdl(), y) + l, static_cast<std::size_t>(r - l) * 4);
    return out;
}

void Image::draw(const Image& src, int x, int y) { draw_scaled(src, {x, y, src.width(), src.height()}); }

void Image::draw_scaled(const Image& src, const Rectangle& dest) {
    if (src.empty() || src.width() == 0 || src.height() == 0 || dest.width <= 0 || dest.height <= 0) return;
    const std::int64_t left = dest.left, top = dest.top;
    const int x0 = static_cast<int>(std::max<std::int64_t>(left, 0));
    const int y0 = static_cast<int>(std::max<std::int64_t>(top, 0));
    const int x1 = static_cast<int>(std::min<std::int64_t>(left + dest.width, width()));
    const int y1 = static_cast<int>(std::min<std::int64_t>(top + dest.height, height()));
    if (x1 <= x0 || y1 <= y0) return;

    const int sw = src.width(), sh = src.height();
    const bool same_size = dest.width == sw && dest.height == sh;
    const bool src_alpha = src.has_alpha(), dst_alpha = has_alpha();
    // The columns the visible span samples, worked out once per call.
    thread_local std::vector<int> columns;
    thread_local std::vector<Uint32> gathered;
    if (!same_size) {
        columns.resize(static_cast<std::size_t>(x1 - x0));
        gathered.resize(static_cast<std::size_t>(x1 - x0));
        for (int x = x0; x < x1; ++x) columns[static_cast<std::size_t>(x - x0)] = sample(x - left, sw, dest.width);
    }
    // A picture drawn larger than it is repeats each of its rows: a row is
    // gathered (and its clear ends found) once for all its repeats.
    int gathered_row = -1, first = 0, last = 0;
    for (int y = y0; y < y1; ++y) {
        const int sy = same_size ? static_cast<int>(y - top) : sample(y - top, sh, dest.height);
        const Uint32* s = row(src.sdl(), sy);
        Uint32* d = row(sdl(), y) + x0;
        const int n = x1 - x0;
        if (same_size) {
            s += x0 - left;
            if (!src_alpha) {
                if (dst_alpha)
                    for (int i = 0; i < n; ++i) d[i] = s[i] | 0xFF000000u;
                else
                    std::memcpy(d, s, static_cast<std::size_t>(n) * 4);
            } else {
                draw_span(s, d, n, dst_alpha);
            }
        } else if (!src_alpha) {
            const Uint32 set = dst_alpha ? 0xFF000000u : 0u;
            for (int i = 0; i < n; ++i) d[i] = s[columns[static_cast<std::size_t>(i)]] | set;
        } else {
            if (sy != gathered_row) {
                for (int i = 0; i < n; ++i) gathered[static_cast<std::size_t>(i)] = s[columns[static_cast<std::size_t>(i)]];
                gathered_row = sy;
                first = 0;
                last = n;
                while (first < last && (gathered[static_cast<std::size_t>(first)] >> 24) == 0) ++first;
                while (last > first && (gathered[static_cast<std::size_t>(last - 1)] >> 24) == 0) --last;
            }
            blend_row(gathered.data() + first, d + first, last - first, dst_alpha);
        }
    }
}

void Image::fill(Colour colour) { fill_rect(rect(), colour); }

void Image::fill_rect(const Rectangle& area, Colour c) {
    SDL_Rect r{area.left, area.top, area.width, area.height};
    SDL_FillRect(sdl(), &r, SDL_MapRGBA(sdl()->format, c.r, c.g, c.b, c.a));
}

void Image::fill_rounded_rect(const Rectangle& area, Colour c, int radius) {
    radius = std::max(0, std::min({radius, area.width / 2, area.height / 2}));
    const Uint32 value = SDL_MapRGBA(sdl()->format, c.r, c.g, c.b, c.a);
    for (int y = std::max(area.top, 0); y < std::min(area.bottom(), height()); ++y) {
        // How far in from each side this row starts: full width away from the
        // corners, the arc of a circle of `radius` within them.
        int inset = 0;
        const int from_edge = std::min(y - area.top, area.bottom() - 1 - y);
        if (from_edge < radius) {
            const double dy = radius - (from_edge + 0.5);
            inset = static_cast<int>(std::ceil(radius - std::sqrt(radius * radius - dy * dy) - 0.5));
        }
        const int l = std::max(area.left + inset, 0);
        const int r = std::min(area.right() - inset, width());
        Uint32* d = row(sdl(), y);
        for (int x = l; x < r; ++x) d[x] = value;
    }
}

void Image::outline_rect(const Rectangle& area, Colour c, int line_width) {
    const int lw = std::min({line_width, area.width, area.height});
    if (lw <= 0) return;
    fill_rect({area.left, area.top, area.width, lw}, c);
    fill_rect({area.left, area.bottom() - lw, area.width, lw}, c);
    fill_rect({area.left, area.top, lw, area.height}, c);
    fill_rect({area.right() - lw, area.top, lw, area.height}, c);
}

}  // namespace platform
