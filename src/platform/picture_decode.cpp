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

// Decodes a JPEG into an opaque 32-bit surface, or gives nullptr and the
// decoder's reason. Between setjmp and the decoder's last call this function
// holds nothing that a jump back would skip the clean-up of.
SDL_Surface* decode_jpeg(const unsigned char* data, std::size_t size, std::string& reason) {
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
    jpeg_read_header(&info, TRUE);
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

// Decodes a PNG into a 32-bit surface, with alpha when the file has any, or
// gives nullptr and the decoder's reason.
SDL_Surface* decode_png(const unsigned char* data, std::size_t size, std::string& reason) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        reason = image.message;
        return nullptr;
    }
    const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Blue, green, red, alpha in memory is what 32-bit pixels with alpha in
    // the top byte look like on a little-endian machine.
    image.format = SDL_BYTEORDER == SDL_LIL_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width), static_cast<int>(image.height),
                                                    32, alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    if (!s) {
        png_image_free(&image);
        reason = SDL_GetError();
        return nullptr;
    }
    if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
        SDL_FreeSurface(s);
        reason = image.message;
        return nullptr;
    }
    return s;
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
    SDL_Surface* s = is_jpeg(data, size) ? decode_jpeg(data, size, reason) : decode_png(data, size, reason);
    if (!s) throw LoadError(name, reason);
    std::unique_ptr<SDL_Surface, SurfaceDeleter> decoded(s, SurfaceDeleter{true});
    if (static_cast<std::uint32_t>(s->w) != declared.width || static_cast<std::uint32_t>(s->h) != declared.height)
        throw LoadError(name, "decodes to a size other than its header declares");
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
