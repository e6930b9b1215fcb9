#include "platform/picture_decode.h"

#include <SDL.h>
#include <png.h>

// libjpeg's header needs size_t and FILE declared before it.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/image.h"

namespace platform {

namespace {

std::uint32_t be16(const unsigned char* p) { return (std::uint32_t{p[0]} << 8) | p[1]; }
std::uint32_t be32(const unsigned char* p) { return (be16(p) << 16) | be16(p + 2); }

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool is_png(const unsigned char* data, std::size_t size) {
    return size >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
}
bool is_jpeg(const unsigned char* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// The first chunk of a PNG is its header: width and height, four bytes each.
PictureSize png_size(const unsigned char* data, std::size_t size, const std::string& name) {
    if (size < 24) throw LoadError(name, "PNG header is cut short");
    if (be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        throw LoadError(name, "PNG does not begin with its header");
    return {be32(data + 16), be32(data + 20)};
}

// A JPEG's size is in its frame header (one of the SOFn markers), which comes
// after any number of other segments and before the picture data.
PictureSize jpeg_size(const unsigned char* data, std::size_t size, const std::string& name) {
    std::size_t at = 2;
    for (;;) {
        if (at >= size) throw LoadError(name, "JPEG ends before its frame header");
        if (data[at] != 0xFF) throw LoadError(name, "JPEG is damaged before its frame header");
        while (at < size && data[at] == 0xFF) ++at;  // fill bytes
        if (at >= size) throw LoadError(name, "JPEG ends before its frame header");
        const unsigned marker = data[at++];
        // Markers that stand alone, without a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
        if (marker == 0xD9 || marker == 0xDA) throw LoadError(name, "JPEG has no frame header before its picture data");
        if (at + 2 > size) throw LoadError(name, "JPEG ends before its frame header");
        const std::size_t length = be16(data + at);
        if (length < 2) throw LoadError(name, "JPEG is damaged before its frame header");
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Length, sample precision, then height and width.
            if (length < 7 || at + 7 > size) throw LoadError(name, "JPEG frame header is cut short");
            return {be16(data + at + 5), be16(data + at + 3)};
        }
        at += length;
    }
}

// ---- JPEG, decoded with libjpeg itself: SDL_image lets its warnings pass,
// and they are exactly the reports of damaged or missing picture data.

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpeg_fail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void jpeg_message(j_common_ptr info, int level) {
    if (level >= 0) return;  // tracing
    // Warnings about the picture data (cut short, corrupt, out of order) fail
    // the picture; only those about metadata the game ignores are let pass.
    const int code = info->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_BOGUS_ICC) return;
    jpeg_fail(info);
}

// A progressive JPEG can make the decoder go over the picture once per scan;
// no honest picture needs more than a few dozen scans.
constexpr int kMaxJpegScans = 100;

void jpeg_progress(j_common_ptr info) {
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans) {
        std::snprintf(reinterpret_cast<JpegErrors*>(info->err)->message, JMSG_LENGTH_MAX,
                      "JPEG has more than %d scans", kMaxJpegScans);
        std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
    }
}

// CMYK as Photoshop writes it (with an Adobe marker) stores every ink
// inverted: 255 is no ink. Other CMYK files store plain ink amounts.
void cmyk_row_to_rgb(const JSAMPLE* cmyk, Uint32* out, JDIMENSION width, bool inverted) {
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        Uint32 c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        // Now each is the light let through: 255 is no ink.
        const Uint32 r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        out[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
}

// The orientation an Exif block (a JPEG's APP1 segment) gives its picture:
// 1 (as stored) to 8, as every viewer reads it. A block that gives none, or
// a value outside 1 to 8, leaves the picture as stored, as viewers do.
int exif_orientation(const unsigned char* p, std::size_t n) {
    static const unsigned char kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (n < sizeof kExif + 8 || std::memcmp(p, kExif, sizeof kExif) != 0) return 1;
    // Then a TIFF header: byte order, 42, where the first folder of tags is.
    p += sizeof kExif;
    n -= sizeof kExif;
    const bool big_endian = p[0] == 'M' && p[1] == 'M';
    if (!big_endian && !(p[0] == 'I' && p[1] == 'I')) return 1;
    auto u16 = [&](std::size_t at) -> std::uint32_t {
        return big_endian ? (std::uint32_t{p[at]} << 8) | p[at + 1] : p[at] | (std::uint32_t{p[at + 1]} << 8);
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return big_endian ? (u16(at) << 16) | u16(at + 2) : u16(at) | (u16(at + 2) << 16);
    };
    if (u16(2) != 42) return 1;
    const std::uint64_t folder = u32(4);
    if (folder + 2 > n) return 1;
    constexpr std::uint32_t kOrientationTag = 0x0112, kShort = 3;
    for (std::uint32_t i = 0, count = u16(folder); i < count; ++i) {
        const std::uint64_t at = folder + 2 + 12 * std::uint64_t{i};
        if (at + 12 > n) return 1;
        if (u16(at) != kOrientationTag) continue;
        if (u16(at + 2) != kShort || u32(at + 4) != 1) return 1;
        const std::uint32_t value = u16(at + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

// Decodes a JPEG into an opaque 32-bit surface, as stored, with the Exif
// orientation it is to be shown at; or gives nullptr and the decoder's
// reason. Between setjmp and the decoder's last call this function holds
// nothing that a jump back would skip the clean-up of.
SDL_Surface* decode_jpeg(const unsigned char* data, std::size_t size, std::string& reason, int& orientation) {
    jpeg_decompress_struct info;
    JpegErrors errors;
    jpeg_progress_mgr progress;
    SDL_Surface* volatile surface = nullptr;
    JSAMPLE* volatile cmyk = nullptr;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpeg_fail;
    errors.manager.emit_message = jpeg_message;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        SDL_FreeSurface(surface);
        std::free(cmyk);
        reason = errors.message;
        return nullptr;
    }
    jpeg_create_decompress(&info);
    // The decoder's own working memory, bounded too (a progressive picture
    // keeps all its coefficients); there is no spill to disk.
    info.mem->max_memory_to_use = 64L * 1024 * 1024;
    progress.progress_monitor = jpeg_progress;
    info.progress = &progress;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // The Exif segments, kept (each at most 64 KiB) to read the orientation.
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    orientation = 1;
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && (orientation = exif_orientation(m->data, m->data_length)) != 1) break;
    const bool four_inks = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    info.out_color_space = four_inks ? JCS_CMYK : JCS_EXT_BGRX;
#else
    info.out_color_space = four_inks ? JCS_CMYK : JCS_EXT_XRGB;
#endif
    jpeg_start_decompress(&info);
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(info.output_width),
                                             static_cast<int>(info.output_height), 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) {
        std::snprintf(errors.message, JMSG_LENGTH_MAX, "%s", SDL_GetError());
        std::longjmp(errors.jump, 1);
    }
    if (four_inks) {
        cmyk = static_cast<JSAMPLE*>(std::malloc(std::size_t{info.output_width} * 4));
        if (!cmyk) {
            std::snprintf(errors.message, JMSG_LENGTH_MAX, "out of memory");
            std::longjmp(errors.jump, 1);
        }
    }
    while (info.output_scanline < info.output_height) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                              std::ptrdiff_t{surface->pitch} * info.output_scanline);
        JSAMPROW target = four_inks ? cmyk : reinterpret_cast<JSAMPROW>(row);
        jpeg_read_scanlines(&info, &target, 1);
        if (four_inks) cmyk_row_to_rgb(cmyk, row, info.output_width, info.saw_Adobe_marker);
    }
    // Reads on to the end-of-image marker; whatever follows it is not read.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::free(cmyk);
    return surface;
}

// ---- PNG, decoded with libpng's own reader, which reports every error in
// its own words rather than on the error stream.

// Reads a palette picture's pixels as indices into its palette, refusing
// any index past the palette's end (libpng would draw it black), and looks
// each up there. The palette comes as libpng makes it, in the pixels' own
// byte order.
bool read_palette_pixels(png_image& image, SDL_Surface* s, std::string& reason) {
    std::vector<png_byte> indices(PNG_IMAGE_SIZE(image));
    std::vector<Uint32> palette(256);
    if (!png_image_finish_read(&image, nullptr, indices.data(), 0, palette.data())) {
        reason = image.message;
        return false;
    }
    const unsigned entries = image.colormap_entries;
    for (png_uint_32 y = 0; y < image.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + std::ptrdiff_t{s->pitch} * y);
        const png_byte* index = indices.data() + std::size_t{image.width} * y;
        for (png_uint_32 x = 0; x < image.width; ++x) {
            if (index[x] >= entries) {
                reason = "PNG pixel at " + std::to_string(x) + "," + std::to_string(y) + " is colour " +
                         std::to_string(index[x]) + " of a palette of " + std::to_string(entries);
                return false;
            }
            row[x] = palette[index[x]];
        }
    }
    return true;
}

// Decodes a PNG into a 32-bit surface, with alpha when the file has any, or
// gives nullptr and the decoder's reason.
SDL_Surface* decode_png(const unsigned char* data, std::size_t size, std::string& reason) {
    // libpng's reader (1.6.39) gets the pixels of interlaced 16-bit pictures
    // wrong in all but the first of the seven passes, colour-tagged or not.
    constexpr std::size_t kBitDepth = 24, kInterlace = 28;
    if (size > kInterlace && data[kInterlace] != 0 && data[kBitDepth] == 16) {
        reason = "PNG is interlaced with 16-bit samples, which the game does not take (it takes such a picture "
                 "not interlaced, or interlaced with 8-bit samples)";
        return nullptr;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        reason = image.message;
        return nullptr;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    const bool palette = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    // Blue, green, red, alpha in memory is what 32-bit pixels with alpha in
    // the top byte look like on a little-endian machine.
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    if (palette) image.format |= PNG_FORMAT_FLAG_COLORMAP;
    // 16-bit samples with no colour tag (gAMA, sRGB, iCCP) are sRGB, as
    // every viewer shows them; libpng would take them as linear light.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width), static_cast<int>(image.height),
                                                    32, alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    if (!s) {
        png_image_free(&image);
        reason = SDL_GetError();
        return nullptr;
    }
    const bool read = palette ? read_palette_pixels(image, s, reason)
                              : png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr) != 0;
    if (!read) {
        if (!palette) reason = image.message;
        png_image_free(&image);
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// The picture as it is to be shown: turned and mirrored as its Exif
// orientation (2 to 8) says. Each pixel is copied, none blended.
SDL_Surface* oriented(const SDL_Surface* s, int orientation) {
    const int sw = s->w, sh = s->h;
    const bool turned = orientation >= 5;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, turned ? sh : sw, turned ? sw : sh, 32, s->format->format);
    if (!out) return nullptr;
    for (int y = 0; y < out->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + std::ptrdiff_t{out->pitch} * y);
        for (int x = 0; x < out->w; ++x) {
            // The stored pixel shown at (x, y).
            int sx = x, sy = y;
            switch (orientation) {
                case 2: sx = sw - 1 - x; break;
                case 3: sx = sw - 1 - x, sy = sh - 1 - y; break;
                case 4: sy = sh - 1 - y; break;
                case 5: sx = y, sy = x; break;
                case 6: sx = y, sy = sh - 1 - x; break;
                case 7: sx = sw - 1 - y, sy = sh - 1 - x; break;
                case 8: sx = sw - 1 - y, sy = x; break;
                default: break;
            }
            row[x] = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                    std::ptrdiff_t{s->pitch} * sy)[sx];
        }
    }
    return out;
}

}  // namespace

PictureSize checked_picture_size(const unsigned char* data, std::size_t size, const std::string& name) {
    PictureSize s;
    if (is_png(data, size))
        s = png_size(data, size, name);
    else if (is_jpeg(data, size))
        s = jpeg_size(data, size, name);
    else
        throw LoadError(name, "not a PNG or JPEG picture");
    const std::string declared = std::to_string(s.width) + "x" + std::to_string(s.height);
    if (s.width == 0 || s.height == 0) throw LoadError(name, "declares an empty picture (" + declared + ")");
    if (s.width > kMaxPictureSide || s.height > kMaxPictureSide ||
        std::uint64_t{s.width} * s.height > kMaxPicturePixels)
        throw LoadError(name, "declares " + declared + " pixels, more than the game takes (at most " +
                                  std::to_string(kMaxPictureSide) + " a side and " +
                                  std::to_string(kMaxPicturePixels) + " in all)");
    return s;
}

namespace {

// The decoded picture, as the decoder made it.
std::unique_ptr<SDL_Surface, SurfaceDeleter> decode_surface(const unsigned char* data, std::size_t size,
                                                           const std::string& name) {
    const PictureSize declared = checked_picture_size(data, size, name);
    std::string reason;
    int orientation = 1;
    SDL_Surface* s = is_jpeg(data, size) ? decode_jpeg(data, size, reason, orientation) : decode_png(data, size, reason);
    if (!s) throw LoadError(name, reason);
    std::unique_ptr<SDL_Surface, SurfaceDeleter> decoded(s, SurfaceDeleter{true});
    if (static_cast<std::uint32_t>(s->w) != declared.width || static_cast<std::uint32_t>(s->h) != declared.height)
        throw LoadError(name, "decodes to a size other than its header declares");
    if (orientation != 1) {
        decoded.reset(oriented(s, orientation));
        if (!decoded) throw LoadError(name, SDL_GetError());
    }
    return decoded;
}

bool every_pixel_opaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        const auto* p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t{s->pitch} * y);
        for (int x = 0; x < s->w; ++x)
            if ((p[x] >> 24) != 255) return false;
    }
    return true;
}

}  // namespace

Image Image::decode(const void* data, std::size_t size, const std::string& name) {
    auto decoded = decode_surface(static_cast<const unsigned char*>(data), size, name);
    if (decoded->format->Amask != 0) return Image::adopt(decoded.release());
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0);
    if (!converted) throw LoadError(name, SDL_GetError());
    return Image::adopt(converted);
}

Image Image::load(const std::string& path) {
    const FileBytes bytes = read_asset_file(path, kMaxPictureFileBytes);
    auto decoded = decode_surface(bytes.data(), bytes.size(), path);
    SDL_Surface* s = decoded.get();
    // No transparency in the file: a plain picture as it is.
    if (s->format->Amask == 0) return Image::adopt(decoded.release());
    if (every_pixel_opaque(s)) {
        // A picture without a transparent pixel draws as a plain copy.
        SDL_Surface* plain = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
        if (!plain) throw LoadError(path, SDL_GetError());
        return Image::adopt(plain);
    }
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    return Image::adopt(decoded.release());
}

}  // namespace platform
