// Reading asset files whole: up to the bound for their kind and not a byte
// more, and only from regular files.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "support.h"

using namespace testing_support;

namespace {
// A small bound keeps the files written around it cheap.
constexpr std::size_t kBound = 1000;

// This returns the LoadError's message, or an empty string when the read succeeds; any other
// exception propagates.
std::string reason_for(const std::string& path, std::size_t bound) {
    try {
        platform::read_asset_file(path, bound);
    } catch (const platform::LoadError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(AssetFiles, AreReadWholeUpToTheirBoundAndNoFurther) {
    TempDir dir;
    // Empty, one under the bound, and exactly the bound must all be read back unchanged.
    for (const std::size_t size : {std::size_t{0}, kBound - 1, kBound}) {
        std::string bytes(size, '\0');
        // i * 7 wraps through char, so neighbouring bytes differ and a misplaced byte shows.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7);
        write_file(dir.path() / "f", bytes);
        const platform::FileBytes got = platform::read_asset_file((dir.path() / "f").string(), kBound);
        EXPECT_EQ(std::string(got.begin(), got.end()), bytes) << size << " bytes";
    }
    // One byte over the bound is refused.
    write_file(dir.path() / "f", std::string(kBound + 1, 'x'));
    EXPECT_NE(reason_for((dir.path() / "f").string(), kBound).find("larger than"), std::string::npos);
}

TEST(AssetFiles, OnlyRegularFilesAreOpened) {
    TempDir dir;
    const std::string pipe = (dir.path() / "pipe").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    std::filesystem::create_symlink(pipe, dir.path() / "link");
    EXPECT_EQ(reason_for(pipe, kBound), "cannot load " + pipe + ": not a regular file but a named pipe");
    // The link is named as a link to a pipe, so the target's kind is reported through it.
    EXPECT_NE(reason_for((dir.path() / "link").string(), kBound).find("a link to a named pipe"), std::string::npos);
    EXPECT_NE(reason_for("/dev/null", kBound).find("a character device"), std::string::npos);
    EXPECT_NE(reason_for(dir.path().string(), kBound).find("a folder"), std::string::npos);
    // A missing file's reason carries the system's own wording.
    EXPECT_NE(reason_for((dir.path() / "none").string(), kBound).find("No such file"), std::string::npos);
}
