// The built game started on a broken or hostile assets folder: whatever is
// wrong with a file, the game ends with status 1 and one line naming it,
// within a few seconds and under a memory limit, never a crash or a hang.
// And a signal ends the game at every moment of its start-up.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/wave_header.h"
#include "support.h"

using namespace testing_support;
namespace fs = std::filesystem;

extern char** environ;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// An address-space limit cannot work under AddressSanitizer, which reserves
// terabytes for its shadow memory; its own allocator bounds stand in for it.
const std::string kMemoryBound =
    "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}max_allocation_size_mb=256:hard_rss_limit_mb=1024\" ";
#else
// A gibibyte of address space (the game, run by `timeout`, needs about a
// third of that).
const std::string kMemoryBound = "prlimit --as=1073741824 -- ";
#endif

// ---- Fixtures: small files that declare what they are, written in place.

std::string be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string be32(std::uint32_t v) { return be16(v >> 16) + be16(v & 0xFFFF); }
std::string le16(unsigned v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

std::string png_chunk(const std::string& type, const std::string& data) {
    return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32(type + data));
}

// A PNG that is all header: what the decoder would have to allocate is in it.
std::function<void(const fs::path&)> png_declaring(std::uint32_t w, std::uint32_t h, int bit_depth, int colour_type) {
    return [=](const fs::path& p) {
        const std::string ihdr = be32(w) + be32(h) + char(bit_depth) + char(colour_type) + std::string(3, '\0');
        // A zlib stream of a few zero bytes, as the first bit of picture data.
        const std::string idat("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);
        write_file(p, "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", ihdr) + png_chunk("IDAT", idat) + png_chunk("IEND", ""));
    };
}

// Picture data as a zlib stream of stored (not compressed) blocks.
std::string zlib_stored(const std::string& raw) {
    std::string out = "\x78\x01";
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        out += static_cast<char>(at + n == raw.size());
        out += le16(static_cast<unsigned>(n)) + le16(static_cast<unsigned>(~n & 0xFFFF)) + raw.substr(at, n);
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    return out + be32((b << 16) | a);
}

// A whole PNG of w by h pixels, each `pixel(x, y)` (its bytes as the colour
// type and depth want them), rows in Adam7's seven passes when interlaced;
// `before_data` are chunks to put before the picture data.
std::function<void(const fs::path&)> png_of(std::uint32_t w, std::uint32_t h, int bit_depth, int colour_type,
                                            std::function<std::string(std::uint32_t, std::uint32_t)> pixel,
                                            bool interlaced, std::string before_data = "") {
    return [=](const fs::path& p) {
        struct Pass {
            std::uint32_t x0, y0, dx, dy;
        };
        const std::vector<Pass> passes = interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                                                        {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                                                        {0, 1, 1, 2}}
                                                    : std::vector<Pass>{{0, 0, 1, 1}};
        std::string raw;
        for (const Pass& pass : passes)
            for (std::uint32_t y = pass.y0; y < h; y += pass.dy) {
                if (pass.x0 >= w) continue;
                raw += '\0';  // no filter
                for (std::uint32_t x = pass.x0; x < w; x += pass.dx) raw += pixel(x, y);
            }
        const std::string ihdr = be32(w) + be32(h) + char(bit_depth) + char(colour_type) + std::string(2, '\0') +
                                 char(interlaced ? 1 : 0);
        write_file(p, "\x89PNG\r\n\x1a\n" + png_chunk("IHDR", ihdr) + before_data + png_chunk("IDAT", zlib_stored(raw)) +
                          png_chunk("IEND", ""));
    };
}

std::function<void(const fs::path&)> jpeg_declaring(unsigned w, unsigned h) {
    return [=](const fs::path& p) {
        std::string sof = "\xFF\xC0" + be16(17) + char(8) + be16(h) + be16(w) + char(3);
        for (char id = 1; id <= 3; ++id) sof += std::string{id, '\x11', '\0'};
        write_file(p, "\xFF\xD8" + sof + "\xFF\xD9");
    };
}

// Where a JPEG's picture data begins: just past its start-of-scan header.
std::size_t scan_data_start(const std::string& jpeg) {
    const std::size_t sos = jpeg.find("\xFF\xDA");
    return sos + 2 + ((static_cast<unsigned char>(jpeg[sos + 2]) << 8) | static_cast<unsigned char>(jpeg[sos + 3]));
}

void jpeg_garbage_data(const fs::path& p) {
    std::string bytes = read_file(p);
    // Bytes that never form a marker, over all of the picture data.
    for (std::size_t i = scan_data_start(bytes) + 16; i + 2 < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) % 255);
    write_file(p, bytes);
}

void jpeg_without_data(const fs::path& p) {
    const std::string bytes = read_file(p);
    write_file(p, bytes.substr(0, scan_data_start(bytes)) + "\xFF\xD9");
}

// A WAV file's headers; the sound data itself is `data_written` bytes of
// silence, which need not be as long as the header says.
std::string wav_headers(unsigned format, unsigned channels, std::uint32_t rate, unsigned bits,
                        std::uint32_t data_declared) {
    const unsigned frame = channels * bits / 8;
    return "RIFF" + le32(36 + data_declared) + "WAVEfmt " + le32(16) + le16(format) + le16(channels) + le32(rate) +
           le32(rate * frame) + le16(frame) + le16(bits) + "data" + le32(data_declared);
}

std::function<void(const fs::path&)> wav(unsigned format, unsigned channels, std::uint32_t rate, unsigned bits,
                                         std::uint32_t data_declared, std::uint32_t data_written) {
    return [=](const fs::path& p) {
        write_file(p, wav_headers(format, channels, rate, bits, data_declared));
        // Long silence costs no disk: the file is extended, not written.
        fs::resize_file(p, fs::file_size(p) + data_written);
    };
}

// A WAV file of these chunks, then `data_bytes` of silence (the file is
// extended, not written); its RIFF length says exactly what follows it.
std::string format_chunk(unsigned channels, std::uint32_t rate, unsigned bits) {
    const unsigned frame = channels * bits / 8;
    return "fmt " + le32(16) + le16(1) + le16(channels) + le32(rate) + le32(rate * frame) + le16(frame) + le16(bits);
}
std::function<void(const fs::path&)> wav_chunks(std::vector<std::string> chunks, std::uint32_t data_bytes) {
    return [=](const fs::path& p) {
        std::string head;
        for (const std::string& c : chunks) head += c;
        head += "data" + le32(data_bytes);
        write_file(p, "RIFF" + le32(static_cast<std::uint32_t>(4 + head.size() + data_bytes)) + "WAVE" + head);
        fs::resize_file(p, fs::file_size(p) + data_bytes);
    };
}

void larger_than(std::uintmax_t bytes, const fs::path& p) {
    write_file(p, "");
    fs::resize_file(p, bytes);
}

void named_pipe(const fs::path& p) {
    fs::remove(p);
    ASSERT_EQ(mkfifo(p.c_str(), 0644), 0) << std::strerror(errno);
}

void link_to(const fs::path& target, const fs::path& p) {
    fs::remove(p);
    fs::create_symlink(target, p);
}

void folder(const fs::path& p) {
    fs::remove(p);
    fs::create_directory(p);
}

void socket_file(const fs::path& p) {
    fs::remove(p);
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(p.native().size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, p.c_str());
    ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
    close(s);  // the socket file stays
}

// ---- TrueType fonts: the tables of the game's own font, damaged in place.

struct Sfnt {
    std::string bytes;
    std::uint32_t u16(std::size_t at) const {
        return (static_cast<unsigned char>(bytes[at]) << 8) | static_cast<unsigned char>(bytes[at + 1]);
    }
    std::uint32_t u32(std::size_t at) const { return (u16(at) << 16) | u16(at + 2); }
    // The directory entry of a table: its offset is 8 bytes further on.
    std::size_t entry(const char* tag) const {
        for (std::size_t i = 0; i < u16(4); ++i)
            if (bytes.compare(12 + 16 * i, 4, tag) == 0) return 12 + 16 * i;
        ADD_FAILURE() << "no table " << tag;
        return 0;
    }
    std::size_t table(const char* tag) const { return u32(entry(tag) + 8); }
    // The glyph the font's Unicode map gives a character (format 4).
    std::uint32_t glyph_of(std::uint32_t ch) const {
        const std::size_t cmap = table("cmap");
        for (std::size_t i = 0; i < u16(cmap + 2); ++i) {
            const std::size_t sub = cmap + u32(cmap + 4 + 8 * i + 4);
            if (u16(cmap + 4 + 8 * i) != 3 || u16(sub) != 4) continue;
            const std::size_t segs = u16(sub + 6) / 2, ends = sub + 14, starts = ends + 2 * segs + 2;
            const std::size_t deltas = starts + 2 * segs, ranges = deltas + 2 * segs;
            for (std::size_t s = 0; s < segs; ++s) {
                if (u16(ends + 2 * s) < ch || u16(starts + 2 * s) > ch) continue;
                const std::uint32_t range = u16(ranges + 2 * s);
                if (range == 0) return (ch + u16(deltas + 2 * s)) & 0xFFFF;
                return u16(ranges + 2 * s + range + 2 * (ch - u16(starts + 2 * s)));
            }
        }
        ADD_FAILURE() << "no glyph for " << ch;
        return 0;
    }
    // Where a glyph's outline lies in the file, and how long it is.
    std::pair<std::size_t, std::size_t> outline(std::uint32_t glyph) const {
        const bool long_offsets = u16(table("head") + 50) != 0;
        const std::size_t loca = table("loca");
        auto at = [&](std::uint32_t g) { return long_offsets ? u32(loca + 4 * g) : 2 * u16(loca + 2 * g); };
        return {table("glyf") + at(glyph), at(glyph + 1) - at(glyph)};
    }
    void put32(std::size_t at, std::uint32_t v) { bytes.replace(at, 4, be32(v)); }
};

std::function<void(const fs::path&)> font_damage(std::function<void(Sfnt&)> damage) {
    return [=](const fs::path& p) {
        Sfnt font{read_file(p)};
        damage(font);
        write_file(p, font.bytes);
    };
}

// ---- The table.

using Damage = std::function<void(const fs::path&)>;

void missing(const fs::path& p) { fs::remove(p); }
void cut_in_half(const fs::path& p) {
    const std::string bytes = read_file(p);
    write_file(p, bytes.substr(0, bytes.size() / 2));
}
void empty(const fs::path& p) { write_file(p, ""); }
void text(const fs::path& p) { write_file(p, "This is a note, not the file the game expects.\n"); }

struct BadAssetCase {
    const char* name;
    const char* file;
    Damage damage;
    // Words the reason must hold; empty where any reason will do.
    const char* reason;
};
void PrintTo(const BadAssetCase& c, std::ostream* os) { *os << c.file << " " << c.name; }

struct GameRun {
    int status;
    std::string errors;
};

// `measure` goes before the game's command (a program that runs it); the
// game gets SIGTERM after `seconds`, and SIGKILL `grace` seconds later.
GameRun run_game(const fs::path& dir, const std::string& measure = "", int seconds = 10, int grace = 2) {
    // Only the error stream is kept: the line the game writes is all of it.
    const std::string cmd = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            kMemoryBound + measure + "timeout --preserve-status -k " + std::to_string(grace) + " " +
                            std::to_string(seconds) + " '" + std::string(FIZZMOOR_BINARY) + "' 2>&1 >/dev/null";
    GameRun r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf;
    while (std::fgets(buf.data(), buf.size(), p)) r.errors += buf.data();
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return r;
}

class BadAssets : public ::testing::TestWithParam<BadAssetCase> {};

}  // namespace

TEST_P(BadAssets, EndTheGameWithOneLineNamingTheFile) {
    const BadAssetCase& c = GetParam();
    TempDir dir;
    fs::copy("assets", dir.path() / "assets", fs::copy_options::recursive);
    c.damage(dir.path() / c.file);
    const GameRun r = run_game(dir.path());
    EXPECT_EQ(r.status, 1) << r.errors;
    // Exactly one line, and it is ours.
    const std::string expected = std::string("fizzmoor: cannot load ") + c.file + ": ";
    EXPECT_EQ(r.errors.rfind(expected, 0), 0u) << r.errors;
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    EXPECT_NE(r.errors.find(c.reason), std::string::npos) << "wanted \"" << c.reason << "\" in: " << r.errors;
}

namespace {
constexpr const char* kRegular = "assets/fonts/PixelifySans-Regular.ttf";
constexpr const char* kBold = "assets/fonts/PixelifySans-Bold.ttf";
constexpr const char* kPause = "assets/images/pause.png";
constexpr const char* kArena = "assets/images/fire_battle_arena.jpeg";
constexpr const char* kMoving = "assets/sounds/moving.wav";
constexpr std::uint32_t kEightKHz = 8000;

// The glyph for "7" with its outline overwritten, or emptied.
void damage_seven(Sfnt& f) {
    const auto [at, length] = f.outline(f.glyph_of('7'));
    f.bytes.replace(at + 10, length - 10, std::string(length - 10, '\xFF'));
}
void empty_seven(Sfnt& f) { f.bytes.replace(f.outline(f.glyph_of('7')).first, 2, std::string(2, '\0')); }
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Game, BadAssets,
    ::testing::Values(
        // Missing, cut short, empty or not the kind of file at all.
        BadAssetCase{"Missing", kPause, missing, ""},
        BadAssetCase{"CutInHalf", "assets/images/weapons/duck.png", cut_in_half, ""},
        BadAssetCase{"CutInHalf", kArena, cut_in_half, "Premature end of JPEG file"},
        BadAssetCase{"Empty", "assets/images/water_bubble.png", empty, ""},
        BadAssetCase{"Text", "assets/images/gameselection_space.jpeg", text, "not a PNG or JPEG"},
        BadAssetCase{"Missing", kMoving, missing, ""},
        BadAssetCase{"CutInHalf", "assets/sounds/hometheme.wav", cut_in_half, "cut short"},
        BadAssetCase{"Empty", "assets/sounds/ballonball.wav", empty, ""},
        BadAssetCase{"Text", "assets/sounds/player2wins.wav", text, "not a WAV"},
        BadAssetCase{"Missing", kRegular, missing, ""},
        BadAssetCase{"Text", kRegular, text, ""},
        BadAssetCase{"Empty", kBold, empty, ""},
        // Pictures small on disk that declare a huge size.
        BadAssetCase{"Png60000Square", "assets/images/battle_arena.png", png_declaring(60000, 60000, 8, 6), "declares"},
        BadAssetCase{"OneBitGreyPng47000Square", "assets/images/battle_arena.png", png_declaring(47000, 47000, 1, 0),
                     "declares"},
        BadAssetCase{"Png16384Square", "assets/images/fizzmoor.png", png_declaring(16384, 16384, 8, 2), "declares"},
        BadAssetCase{"PngTooManyPixels", kPause, png_declaring(4000, 4000, 8, 6), "declares"},
        BadAssetCase{"Jpeg65000Square", kArena, jpeg_declaring(65000, 65000), "declares"},
        BadAssetCase{"PictureOverItsFileBound", kPause, [](const fs::path& p) { larger_than(33u << 20, p); },
                     "larger than"},
        // Pictures that decode, but not to what every other viewer shows.
        BadAssetCase{"PixelsPastThePalette", kPause,
                     png_of(640, 360, 8, 3, [](std::uint32_t x, std::uint32_t y) { return std::string(1, char((x + y) % 256)); },
                            false, png_chunk("PLTE", std::string("\xFF\x00\x00\x00\xFF\x00", 6))),
                     "of a palette of 2"},
        BadAssetCase{"Interlaced16Bit", "assets/images/weapons/water_gun.png",
                     png_of(120, 125, 16, 2, [](std::uint32_t x, std::uint32_t y) { return be16(x * 500) + be16(y * 500) + be16(30000); },
                            true),
                     "interlaced with 16-bit samples"},
        // JPEGs whose decoder warns: garbage or no picture data.
        BadAssetCase{"GarbagePictureData", kArena, jpeg_garbage_data, "Corrupt JPEG data"},
        BadAssetCase{"NoPictureData", "assets/images/grass_battle_arena.jpeg", jpeg_without_data,
                     "Corrupt JPEG data"},
        // Sounds: rate, format, channels and length checked before the mixer.
        BadAssetCase{"OneSampleASecond", kMoving, wav(1, 1, 1, 16, 12000, 12000), "1 Hz"},
        BadAssetCase{"Over192kHz", kMoving, wav(1, 1, 384000, 16, 1000, 1000), "384000 Hz"},
        BadAssetCase{"CompressedFormat", kMoving, wav(2, 1, 44100, 4, 1000, 1000), "format 0x0002"},
        BadAssetCase{"NineChannels", kMoving, wav(1, 9, 44100, 16, 1800, 1800), "9 channels"},
        BadAssetCase{"ElevenMinutes", kMoving, wav(1, 1, kEightKHz, 8, 11 * 60 * kEightKHz, 11 * 60 * kEightKHz),
                     "longer than"},
        BadAssetCase{"DeclaresFourGigabytes", kMoving, wav(1, 1, 44100, 16, 0xFFFFFF00u, 1000), "cut short"},
        BadAssetCase{"SoundOverItsFileBound", kMoving, [](const fs::path& p) { larger_than(65u << 20, p); },
                     "larger than"},
        // Sounds read chunk by chunk as SDL's loader reads them: the first
        // format chunk is the one that counts, and every chunk must be whole.
        BadAssetCase{"SecondFormatChunkClaimingLess", "assets/sounds/hometheme.wav",
                     wav_chunks({format_chunk(1, kEightKHz, 8), format_chunk(8, 192000, 32)}, 40u << 20),
                     "5242 seconds, longer than"},
        BadAssetCase{"HugeChunkAfterTheSoundData", kMoving,
                     [](const fs::path& p) {
                         wav(1, 1, 44100, 16, 1000, 1000)(p);
                         std::string bytes = read_file(p) + "LIST" + le32(0x7FFFFFF0) + "0123";
                         bytes.replace(4, 4, le32(static_cast<std::uint32_t>(bytes.size() - 8)));
                         write_file(p, bytes);
                     },
                     "cut short"},
        // Paths that are not regular files.
        BadAssetCase{"NamedPipe", kPause, named_pipe, "named pipe"},
        BadAssetCase{"NamedPipe", kMoving, named_pipe, "named pipe"},
        BadAssetCase{"NamedPipe", kRegular, named_pipe, "named pipe"},
        BadAssetCase{"LinkToEndlessDevice", "assets/sounds/hometheme.wav",
                     [](const fs::path& p) { link_to("/dev/zero", p); }, "a link to a character device"},
        BadAssetCase{"Folder", "assets/images/weapons/boat.png", folder, "a folder"},
        BadAssetCase{"LinkToFolder", kBold, [](const fs::path& p) { link_to("/", p); }, "a link to a folder"},
        BadAssetCase{"Socket", "assets/sounds/gunshooting.wav", socket_file, "a socket"},
        // Fonts that open but cannot draw every text of the game.
        BadAssetCase{"CutShort", kRegular,
                     font_damage([](Sfnt& f) { f.bytes.resize(f.table("glyf") + f.u32(f.entry("glyf") + 12) / 2); }),
                     "without ink"},
        BadAssetCase{"GlyphTablePastTheEnd", kBold,
                     font_damage([](Sfnt& f) { f.put32(f.entry("glyf") + 8, static_cast<std::uint32_t>(f.bytes.size())); }),
                     "without ink"},
        BadAssetCase{"OneBrokenGlyph", kRegular, font_damage(damage_seven), "cannot draw \"7\""},
        BadAssetCase{"OneEmptyGlyph", kRegular, font_damage(empty_seven), "draws \"7\" without ink"}),
    [](const ::testing::TestParamInfo<BadAssetCase>& info) {
        std::string file = fs::path(info.param.file).stem().string();
        std::erase_if(file, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
        return file + "_" + info.param.name;
    });

// ---- Every sound at its limit: what the sounds can take of a player's
// memory, measured as the peak resident size of the whole game.

namespace {

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's shadow memory and quarantine take more than the game
// itself; its own bound (hard_rss_limit_mb, above) stands in.
constexpr long kPeakBoundKiB = 1024L * 1024;
#else
// The game's own 50 MB or so, all the sounds together (128 MiB once mixed)
// and, for a moment, the largest sound file as it loads: its 64 MiB, and
// the loader's copy of its samples, 24-bit samples widened to 32 (85 MiB).
constexpr long kPeakBoundKiB = 350'000'000 / 1024;
#endif

// The sound files, in the order the game loads them.
const char* const kSoundFiles[] = {"moving",      "waterfire",  "firegrass", "watergrass2", "ballonball",
                                   "gunshooting", "hometheme", "pausetheme", "player1-wins", "player2wins"};
constexpr std::uint32_t kMixerRate = 44100;

// 8-bit mono frames at `rate` that take at most `mixed` bytes once mixed
// (16-bit mono at 44.1 kHz).
std::uint32_t frames_taking(std::uint64_t mixed, std::uint32_t rate) {
    return static_cast<std::uint32_t>(mixed / 2 * rate / kMixerRate) - 1;
}
void eight_bit_mono(const fs::path& p, std::uint32_t rate, std::uint32_t frames) {
    wav(1, 1, rate, 8, frames, frames)(p);
}
fs::path sound(const fs::path& sounds, const char* name) { return sounds / (std::string(name) + ".wav"); }

struct SoundLimitCase {
    const char* name;
    std::function<void(const fs::path& sounds)> make;
    const char* refused;  // the file refused, or nullptr when the game plays
    const char* reason;
};
void PrintTo(const SoundLimitCase& c, std::ostream* os) { *os << c.name; }

class SoundsAtTheirLimits : public ::testing::TestWithParam<SoundLimitCase> {};

}  // namespace

TEST_P(SoundsAtTheirLimits, KeepTheGamesMemoryWithinItsBound) {
    const SoundLimitCase& c = GetParam();
    TempDir dir;
    fs::copy("assets", dir.path() / "assets", fs::copy_options::recursive);
    c.make(dir.path() / "assets/sounds");
    const fs::path peak = dir.path() / "peak";
    // SIGTERM after a second: from the moment its multimedia layer is up
    // (before the first sound loads) the game takes it as a close request,
    // seen once everything is in; then it ends.
    const GameRun r = run_game(dir.path(), "/usr/bin/time -q -f %M -o '" + peak.string() + "' ", 1, 60);
    const long peak_kib = std::atol(read_file(peak).c_str());
    EXPECT_GT(peak_kib, 0) << read_file(peak);
    EXPECT_LE(peak_kib, kPeakBoundKiB);
    if (!c.refused) {
        EXPECT_EQ(r.status, 0) << r.errors;
        EXPECT_EQ(r.errors, "");
        return;
    }
    EXPECT_EQ(r.status, 1) << r.errors;
    const std::string expected = std::string("fizzmoor: cannot load assets/sounds/") + c.refused + ".wav: ";
    EXPECT_EQ(r.errors.rfind(expected, 0), 0u) << r.errors;
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    EXPECT_NE(r.errors.find(c.reason), std::string::npos) << "wanted \"" << c.reason << "\" in: " << r.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Game, SoundsAtTheirLimits,
    ::testing::Values(
        // Every file as long as a sound may be, at the lowest rate: the
        // first two fill most of what all sounds together may take.
        SoundLimitCase{"EveryFileTenMinutesAt8kHz",
                       [](const fs::path& sounds) {
                           for (const char* name : kSoundFiles)
                               eight_bit_mono(sound(sounds, name), kEightKHz, platform::kMaxWaveSeconds * kEightKHz);
                       },
                       "firegrass", "all sounds together"},
        // Every file an even share of all sounds together, each converted
        // from 8 kHz as it loads.
        SoundLimitCase{"EveryFileAnEvenShareOfAllSounds",
                       [](const fs::path& sounds) {
                           for (const char* name : kSoundFiles)
                               eight_bit_mono(sound(sounds, name), kEightKHz,
                                              frames_taking(platform::kMaxAllSoundsBytes / 10, kEightKHz));
                       },
                       nullptr, ""},
        // The same, but the last file loaded as large as a sound file may
        // be, of 24-bit samples at 192 kHz (the loader widens them to 32
        // bits), and the others sharing what it leaves.
        SoundLimitCase{"TheLargestFileLastAndTheRestSharingWhatItLeaves",
                       [](const fs::path& sounds) {
                           constexpr std::uint32_t kLargestFrames = (platform::kMaxSoundFileBytes - 44) / 3;
                           const std::uint64_t largest_mixed =
                               (std::uint64_t{kLargestFrames} * kMixerRate + 191999) / 192000 * 2;
                           for (const char* name : kSoundFiles)
                               eight_bit_mono(sound(sounds, name), kEightKHz,
                                              frames_taking((platform::kMaxAllSoundsBytes - largest_mixed) / 9, kEightKHz));
                           wav(1, 1, 192000, 24, kLargestFrames * 3, kLargestFrames * 3)(sound(sounds, "player2wins"));
                       },
                       nullptr, ""}),
    [](const ::testing::TestParamInfo<SoundLimitCase>& info) { return std::string(info.param.name); });

// ---- Signals during start-up.

namespace {

struct SignalCase {
    int signal;
    int delay_ms;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << strsignal(c.signal) << " after " << c.delay_ms << " ms"; }

class StartUpSignals : public ::testing::TestWithParam<SignalCase> {};

}  // namespace

// Before the multimedia layer is up the signal ends the game as it ends any
// program; from then on the game takes it as a close request and ends
// normally. Either way it ends at once, whatever it was doing.
TEST_P(StartUpSignals, EndTheGameWithinASecondOrTwo) {
    const SignalCase c = GetParam();
    char* argv[] = {const_cast<char*>(FIZZMOOR_BINARY), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, FIZZMOOR_BINARY, nullptr, nullptr, argv, environ), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(c.delay_ms));
    ASSERT_EQ(kill(pid, c.signal), 0);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "still running 3 s after the signal";
    }
    if (WIFSIGNALED(status))
        EXPECT_EQ(WTERMSIG(status), c.signal);
    else
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

INSTANTIATE_TEST_SUITE_P(Game, StartUpSignals,
                         ::testing::Values(SignalCase{SIGTERM, 0}, SignalCase{SIGTERM, 5}, SignalCase{SIGTERM, 20},
                                           SignalCase{SIGTERM, 50}, SignalCase{SIGTERM, 100},
                                           SignalCase{SIGTERM, 200}, SignalCase{SIGTERM, 400},
                                           SignalCase{SIGINT, 10}, SignalCase{SIGINT, 80}, SignalCase{SIGINT, 300},
                                           SignalCase{SIGINT, 1000}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(sigabbrev_np(info.param.signal)) + "_after_" +
                                    std::to_string(info.param.delay_ms) + "ms";
                         });
