// Photos on the desktop: the pictures folder as the desktop names it, files written without
// replacing older ones, refusals that say why, and the worker that keeps encoding off the game
// thread.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "platform/desktop/threaded_photo_saver.h"
#include "platform/photo_saver.h"
#include "runtime/render/png.h"
#include "temp_folder.h"

namespace zp {
namespace {

// Gives each pixel its own colour, red from x and blue from y, so swapped or shifted pixels show
// up. The values stay within their channels up to 7 x 5: 6 * 40 = 240 and 4 * 60 = 240. Full alpha
// keeps the colours exact through a PNG.
std::shared_ptr<zr::PixelBuffer> picture(int w, int h) {
    auto p = zr::PixelBuffer::create(w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->setPixel32(x, y, 0xff000000u | std::uint32_t(x * 40) << 16 | std::uint32_t(y * 60));
    return p;
}

// picturesFolder gets its environment and its files through two lookup functions, so each case
// supplies both as maps and the machine's real settings play no part. The order it shows is the
// environment variable, then user-dirs.dirs, then the home folder, then an empty result.
TEST(PicturesFolder, FollowsTheDesktopsNamesAndFallsBackOnHome) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        // Path to content; a path that is not listed counts as a file that does not exist.
        std::map<std::string, std::string> files;
        std::string folder;
    };
    const std::string dirs = "/home/ann/.config/user-dirs.dirs";
    // Where two sources are given they disagree, so the result tells which one was used: in the
    // first case /data/pics can only come from the environment. In the relative case both sources
    // are unusable, so the answer falls through to the home folder.
    const Case cases[] = {
        {"the environment first",
         {{"HOME", "/home/ann"}, {"XDG_PICTURES_DIR", "/data/pics"}},
         {{dirs, "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"}},
         "/data/pics"},
        {"user-dirs.dirs under $HOME",
         {{"HOME", "/home/ann"}},
         {{dirs,
           "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
           "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"}},
         "/home/ann/Bilder"},
        {"an absolute path in the file",
         {{"HOME", "/home/ann"}},
         {{dirs, "XDG_PICTURES_DIR=\"/srv/photos\"\n"}},
         "/srv/photos"},
        {"XDG_CONFIG_HOME names the configuration folder",
         {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", "/etc/ann"}},
         {{"/etc/ann/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/P\"\n"}, {dirs, ""}},
         "/home/ann/P"},
        {"a relative value is not taken",
         {{"HOME", "/home/ann"}, {"XDG_PICTURES_DIR", "pics"}},
         {{dirs, "XDG_PICTURES_DIR=\"Pictures\"\n"}},
         "/home/ann"},
        {"a line without quotes is not taken",
         {{"HOME", "/home/ann"}},
         {{dirs, "XDG_PICTURES_DIR=$HOME/Pictures\n"}},
         "/home/ann"},
        {"no file: the home folder", {{"HOME", "/home/ann"}}, {}, "/home/ann"},
        {"no home: nowhere", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = picturesFolder(
            [&](const char* name) -> std::optional<std::string> {
                auto it = c.env.find(name);
                return it == c.env.end() ? std::nullopt : std::optional(it->second);
            },
            [&](const std::string& path) -> std::optional<std::string> {
                auto it = c.files.find(path);
                return it == c.files.end() ? std::nullopt : std::optional(it->second);
            });
        EXPECT_EQ(folder, c.folder);
    }
}

TEST(PhotoFile, WritesThePixelsAndNeverReplacesAnOlderPicture) {
    TempFolder tmp;
    const auto pixels = picture(5, 4);
    const std::string folder = tmp.file("Pictures");  // made on the first photo
    const auto first = writePhotoFile(*pixels, folder, "zorvine-1.png");
    // The same name again must leave the first file alone; the number goes before the extension,
    // giving zorvine-1-2.png.
    const auto second = writePhotoFile(*pixels, folder, "zorvine-1.png");
    ASSERT_TRUE(first.saved) << first.error;
    ASSERT_TRUE(second.saved) << second.error;
    EXPECT_EQ(first.where, folder + "/zorvine-1.png");
    EXPECT_EQ(second.where, folder + "/zorvine-1-2.png");
    // Reads the second file, which shows that the renamed one holds the whole picture too.
    auto back = zr::readPng(second.where);
    ASSERT_TRUE(back);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back->getPixel32(x, y), pixels->getPixel32(x, y)) << x << "," << y;
}

TEST(PhotoFile, RefusalsSayWhyAndLeaveNothingBehind) {
    TempFolder tmp;
    TempFolder::write(tmp.file("plain-file"), "x");
    const auto pixels = picture(2, 2);
    struct Case {
        std::string folder, name, error;
    };
    // The first two cases have an ordinary file where a folder is needed, once as the folder
    // itself and once as its parent. The next three have a usable folder but a name that would
    // leave it, go below it or consist of an extension only.
    const Case cases[] = {
        {tmp.file("plain-file"), "a.png",
         "the folder " + tmp.file("plain-file") + " cannot be made"},
        {tmp.file("plain-file/sub"), "a.png",
         "the folder " + tmp.file("plain-file/sub") + " cannot be made"},
        {tmp.file("ok"), "../a.png", "'../a.png' is not a plain file name"},
        {tmp.file("ok"), "sub/a.png", "'sub/a.png' is not a plain file name"},
        {tmp.file("ok"), ".png", "'.png' is not a plain file name"},
        {"", "a.png", "no folder to save into"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + " " + c.name);
        const auto out = writePhotoFile(*pixels, c.folder, c.name);
        EXPECT_FALSE(out.saved);
        // Only the beginning is compared, which leaves room for a further reason after it.
        EXPECT_TRUE(out.error.starts_with(c.error)) << out.error;
    }
    // This is where '../a.png' would have landed from the folder "ok".
    EXPECT_FALSE(std::filesystem::exists(tmp.file("a.png")));
    // The folder is absent as well, so a bad name has to be refused before the folder is made.
    EXPECT_FALSE(std::filesystem::exists(tmp.file("ok")));
}

TEST(ThreadedPhotoSaver, AnswersOnTheGameThreadFromPumpAndFinishesWhatItWasGiven) {
    TempFolder tmp;
    // Lives outside the block below, as the callbacks refer to it for as long as the saver exists.
    // It needs no lock, because they run on this thread from pump().
    std::vector<PhotoOutcome> outcomes;
    const auto gameThread = std::this_thread::get_id();
    {
        ThreadedPhotoSaver saver(tmp.file("Pictures"));
        saver.save(picture(3, 3), "one.png", [&](const PhotoOutcome& o) {
            EXPECT_EQ(std::this_thread::get_id(), gameThread);
            outcomes.push_back(o);
        });
        // A bad name is not reported by the call itself either: the refusal comes through the
        // callback, in its turn after the first photo.
        saver.save(picture(3, 3), "../two.png",
                   [&](const PhotoOutcome& o) { outcomes.push_back(o); });
        EXPECT_TRUE(outcomes.empty()) << "nothing is answered within the call";
        // Waits at most 500 x 10 ms, about five seconds, for the worker, and leaves early once
        // both answers are in.
        for (int i = 0; i < 500 && outcomes.size() < 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            saver.pump();
        }
        // Fatal, because the lines below index both outcomes.
        ASSERT_EQ(outcomes.size(), 2u);
        EXPECT_TRUE(outcomes[0].saved);
        EXPECT_EQ(outcomes[0].where, tmp.file("Pictures/one.png"));
        EXPECT_FALSE(outcomes[1].saved);
        // Handed over just before the saver goes: written all the same, answered by nobody.
        saver.save(picture(3, 3), "three.png",
                   [&](const PhotoOutcome& o) { outcomes.push_back(o); });
    }
    // Still two: leaving the block destroyed the saver without a pump, so the third callback never
    // ran.
    EXPECT_EQ(outcomes.size(), 2u);
    // The file is there as soon as the block ends, so the saver's destructor must finish the
    // queued work before it returns.
    EXPECT_TRUE(std::filesystem::exists(tmp.file("Pictures/three.png")));
}

}  // namespace
}  // namespace zp
