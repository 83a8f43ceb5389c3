// Replays the fuzz targets' committed corpus as ordinary tests, so every build checks that the
// known-good inputs still parse and the known-bad ones are still refused without harm.

#include <gtest/gtest.h>

#include "platform/corpus_files.h"
#include "platform/fuzz/fuzz_entries.h"
#include "runtime/log.h"

namespace {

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
            EXPECT_EQ(set.entry(bytes.data(), bytes.size()), want);
            ++files;
        }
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
    EXPECT_GE(files, 60);
    zr::Log::setEcho(true);
}

}  // namespace
