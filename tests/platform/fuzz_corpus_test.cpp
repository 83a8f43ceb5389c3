// Replays the fuzz targets' committed corpus as ordinary tests, so every build checks that the
// known-good inputs still parse and the known-bad ones are still refused without harm.

#include <gtest/gtest.h>

#include "platform/corpus_files.h"
#include "platform/fuzz/fuzz_entries.h"
#include "platform/settings_file.h"
#include "runtime/log.h"

#include <zlib.h>

namespace {

// Ties a corpus folder to the function that judges its files. The list names the inputs that must
// be accepted, so a new good file has to be added to it or the test fails.
struct Expectation {
    const char* folder;
    bool (*entry)(const std::uint8_t*, std::size_t);
    std::vector<std::string> accepted;  // the rest must be refused
};

TEST(FuzzCorpusTest, EveryCorpusInputGivesItsKnownAnswer) {
    const Expectation sets[] = {
        {"pictures",
         fuzzPicture,
         {"gray16.png", "interlaced.png", "palette.png", "progressive.jpg", "rgba_half_red.png",
          "solid_blue.jpg", "atlas_page7.png", "atlas_page21.png", "atlas_page23.png",
          "atlas_page35.png", "atlas_page39.png", "photo_menu.jpg", "photo_home_progressive.jpg",
          "ad_120x160.png", "ad_120x215.jpg"}},
        {"settings", fuzzSettingsFile, {"good.settings", "game.settings"}},
    };
    zr::Log::setEcho(false);
    for (const auto& set : sets) {
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpusFolder() / set.folder)) {
            const std::string name = entry.path().filename().string();
            SCOPED_TRACE(std::string(set.folder) + "/" + name);
            const auto bytes = readBytes(entry.path());
            const bool want =
                std::find(set.accepted.begin(), set.accepted.end(), name) != set.accepted.end();
            // Checks both directions: a listed file that is refused and an unlisted one that is
            // accepted are equally failures. A trap inside the entry ends the whole test program.
            EXPECT_EQ(set.entry(bytes.data(), bytes.size()), want);
            ++files;
        }
        // Asks for at least one file beyond the accepted ones, so some input must exercise
        // refusal: the settings folder needs 3 files for its 2 good names.
        EXPECT_GE(files, static_cast<int>(set.accepted.size()) + 1) << set.folder;
    }
    zr::Log::setEcho(true);
}

TEST(FuzzCorpusTest, EveryConformanceSuitePictureDecodes) {
    zr::Log::setEcho(false);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpusFolder() / "pngsuite")) {
        if (entry.path().extension() != ".png") continue;  // the suite's licence note
        SCOPED_TRACE(entry.path().filename().string());
        const auto bytes = readBytes(entry.path());
        EXPECT_TRUE(fuzzPicture(bytes.data(), bytes.size()));
        ++files;
    }
    // Without a minimum, an empty folder would pass with nothing decoded.
    EXPECT_GE(files, 60);
    zr::Log::setEcho(true);
}

// A stand-in for libFuzzer's byte mutator: changes a few bytes, sometimes grows or cuts.
std::size_t scramble(std::uint8_t* data, std::size_t size, std::size_t maxSize) {
    // The state lives on between calls, so successive calls differ, yet the sequence is the same
    // on each run of the program.
    static std::uint32_t state = 12345;
    auto next = [] { return state = state * 1103515245u + 12345u; };
    // An empty input is skipped because the remainder by size would divide by zero.
    if (size > 0)
        for (int i = 0; i < 3; ++i)
            data[next() % size] ^= static_cast<std::uint8_t>(next() >> 8);
    // Growth stops at maxSize and the cut below leaves at least one byte, which keeps the returned
    // size within the mutator contract.
    if (next() % 4 == 0 && size < maxSize) data[size++] = static_cast<std::uint8_t>(next());
    if (next() % 4 == 0 && size > 1) --size;
    return size;
}

TEST(FuzzCorpusTest, TheMutatorsKeepTheChecksumsRight) {
    zr::Log::setEcho(false);
    const auto png = readBytes(corpusFolder() / "pictures" / "atlas_page23.png");
    int decoded = 0;
    for (unsigned seed = 0; seed < 300; ++seed) {
        // The buffer has the full permitted size because the mutators grow the file in place.
        std::vector<std::uint8_t> buf(kMaxFuzzInput);
        std::copy(png.begin(), png.end(), buf.begin());
        const std::size_t size = mutatePng(buf.data(), png.size(), buf.size(), seed, scramble);
        ASSERT_LE(size, kMaxFuzzInput);
        // Every whole chunk carries the CRC of its type and data.
        for (std::size_t at = 8; at + 12 <= size;) {
            const std::uint32_t length = (std::uint32_t{buf[at]} << 24) | (buf[at + 1] << 16) |
                                         (buf[at + 2] << 8) | buf[at + 3];
            if (length > size - at - 12) break;
            // Points just past the chunk's data, at the stored CRC; the next chunk begins 4 bytes
            // later.
            const std::size_t end = at + 8 + length;
            const std::uint32_t stored = (std::uint32_t{buf[end]} << 24) | (buf[end + 1] << 16) |
                                         (buf[end + 2] << 8) | buf[end + 3];
            EXPECT_EQ(stored, crc32(0, &buf[at + 4], length + 4)) << "seed " << seed;
            at = end + 4;
        }
        decoded += fuzzPicture(buf.data(), size);
    }
    // Most mutations of the image data still make pictures: they reach the pixel code.
    EXPECT_GT(decoded, 30);

    const auto settings = readBytes(corpusFolder() / "settings" / "game.settings");
    for (int round = 0; round < 100; ++round) {
        std::vector<std::uint8_t> buf(kMaxFuzzInput);
        std::copy(settings.begin(), settings.end(), buf.begin());
        const std::size_t size =
            mutateSettingsFile(buf.data(), settings.size(), buf.size(), scramble);
        const auto d = zp::SettingsFile::decode({reinterpret_cast<const char*>(buf.data()), size});
        // The mutated text may well be refused as JSON or for its shape. What must not appear is a
        // complaint about the checksum or the trailer, since that would mean the input never got
        // past the outer check.
        EXPECT_EQ(d.error.find("checksum"), std::string::npos) << d.error;
        EXPECT_EQ(d.error.find("trailer"), std::string::npos) << d.error;
    }
    zr::Log::setEcho(true);
}

}  // namespace
