/*
 * Drives FileSettingsStorage against real files in a temporary folder and checks what a later load
 * finds after saves, damage, injected failures and kills. The fixture keeps one path per test;
 * each check of "the next launch" builds a new storage on that path, so state passes between
 * storages through the disk alone. Records differ by their coin number, which tells which save was
 * loaded. Two FileOps subclasses make chosen steps fail, while forked children cover sudden death
 * and a second game. Log lines are matched as well, so the wording of those messages is part of
 * what is pinned down here.
 */
#include "platform/desktop/file_settings_storage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <set>

#include <sys/stat.h>
#include <zlib.h>

#include "platform/settings_file.h"
#include "platform/temp_folder.h"
#include "runtime/log.h"

namespace zp {
namespace {

// Joins the captured log into one text, used as the failure message so that a failed log check
// shows what was logged instead.
std::string logText() {
    std::string all;
    for (const auto& l : zr::Log::lines())
        all += l + "\n";
    return all;
}

// Builds a small document of the accepted shape, where each group is an object. The coin number
// acts as the save's identity: a load that gives 50 can only have come from record(50).
Json record(int coins) {
    return {{"global", {{"_coins", coins}, {"ready", true}}}, {"purchased", {{"5$crown", "1"}}}};
}

class FileSettingsStorageTest : public ::testing::Test {
  protected:
    // The log is shared by the whole process, so lines left by an earlier test could satisfy a
    // contains() check unless it is cleared here.
    void SetUp() override {
        zr::Log::setEcho(false);
        zr::Log::clear();
    }
    void TearDown() override { zr::Log::setEcho(true); }

    std::string path() const { return folder.file("settings.json"); }
    // Plays the next launch: a new storage with the ordinary FileOps loads whatever is on disk. It
    // is a real load with its side effects, so a bad copy is moved aside by this call. It gives -1
    // when the document has no coin number, a value no record here uses.
    int coinsLoaded(SettingsStorage::Source* source = nullptr) {
        FileSettingsStorage s(path());
        auto loaded = s.load();
        if (source) *source = loaded.source;
        return loaded.document.value("/global/_coins"_json_pointer, -1);
    }

    TempFolder folder;
};

TEST_F(FileSettingsStorageTest, SavesAtomicallyAndKeepsThePreviousCopy) {
    FileSettingsStorage s(path());
    EXPECT_EQ(s.load().source, SettingsStorage::Source::Fresh);
    EXPECT_TRUE(zr::Log::contains("no settings yet"));
    // With no main file yet, the first save has nothing to rotate. The second moves record 50 to
    // the backup name and puts 120 under the main name.
    ASSERT_TRUE(s.save(record(50)));
    ASSERT_TRUE(s.save(record(120)));
    SettingsStorage::Source source;
    EXPECT_EQ(coinsLoaded(&source), 120);
    EXPECT_EQ(source, SettingsStorage::Source::Main);
    const auto backup = SettingsFile::decode(TempFolder::read(s.backupPath()));
    ASSERT_TRUE(backup.ok()) << backup.error;
    EXPECT_EQ(backup.document, record(50));
    EXPECT_FALSE(std::filesystem::exists(s.tempPath()));
}

// Each case pairs a damaged main file with a good backup. The main copy derives from 120 and the
// backup holds 80, so loading 80 shows that nothing was salvaged from the damaged bytes.
TEST_F(FileSettingsStorageTest, DamagedFilesAreSetAsideAndTheBackupIsLoaded) {
    const std::string good = SettingsFile::encode(record(120));
    std::vector<std::pair<std::string, std::string>> cases = {
        {"empty", ""},
        {"garbage", "\x01\x02 not settings at all \xff"},
        {"plain JSON", "{\"global\":{\"_coins\":999999}}"},
        {"too large", std::string(SettingsFile::kMaxBytes + 10, '{')},
    };
    // Prefixes of 1, 8, 15 and so on bytes stand for a file whose writing stopped early.
    for (std::size_t cut = 1; cut < good.size(); cut += 7)
        cases.emplace_back("cut at " + std::to_string(cut), good.substr(0, cut));
    // The steps of 7 may miss the shortest possible cut, so it is added by hand.
    cases.emplace_back("cut before the last byte", good.substr(0, good.size() - 1));
    for (std::size_t i = 0; i < good.size(); i += 11) {
        std::string flipped = good;
        // XOR with a nonzero mask changes exactly one bit, so the copy is certain to differ from
        // the good one, at offsets 0, 11, 22 and on.
        flipped[i] = static_cast<char>(flipped[i] ^ 0x04);
        cases.emplace_back("byte " + std::to_string(i) + " flipped", flipped);
    }

    for (const auto& [name, damaged] : cases) {
        SCOPED_TRACE(name);
        // The folder must start empty for each case, or the file set aside by the previous one
        // would be counted again below.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        zr::Log::clear();
        TempFolder::write(path() + ".bak", SettingsFile::encode(record(80)));
        TempFolder::write(path(), damaged);

        SettingsStorage::Source source;
        // This single load does the recovery; the checks after it look at what it logged and how
        // it left the folder.
        EXPECT_EQ(coinsLoaded(&source), 80);
        EXPECT_EQ(source, SettingsStorage::Source::Backup);
        EXPECT_TRUE(zr::Log::contains("is damaged"));
        EXPECT_TRUE(zr::Log::contains("loaded the previous copy"));
        // The damaged file is kept under a new name, byte for byte, and the main name is free.
        EXPECT_FALSE(std::filesystem::exists(path()));
        ASSERT_EQ(folder.countStartingWith("settings.json.damaged-"), 1);
        for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
            // rfind with position 0 can match only at the start of the name, which makes it a
            // prefix test.
            if (e.path().filename().string().rfind("settings.json.damaged-", 0) == 0) {
                EXPECT_EQ(TempFolder::read(e.path().string()), damaged);
            }
        }
    }
}

// Both copies are bad, so the load falls through main and backup to a fresh document. Each is
// renamed under its own prefix, so neither overwrites the other.
TEST_F(FileSettingsStorageTest, WithNoGoodCopyItStartsFreshAndKeepsTheDamage) {
    TempFolder::write(path(), "broken");
    TempFolder::write(path() + ".bak", "also broken");
    SettingsStorage::Source source;
    EXPECT_EQ(coinsLoaded(&source), -1);
    EXPECT_EQ(source, SettingsStorage::Source::Fresh);
    EXPECT_TRUE(zr::Log::contains("no good copy"));
    EXPECT_EQ(folder.countStartingWith("settings.json.damaged-"), 1);
    EXPECT_EQ(folder.countStartingWith("settings.json.bak.damaged-"), 1);
}

// Setting the damaged main file aside leaves the main name empty, so the first save must not touch
// the backup, which is still the last good copy. Only the second save has a good main file to
// rotate: the backup goes from 80 to 81 while the main file becomes 82.
TEST_F(FileSettingsStorageTest, AfterRecoveringFromTheBackupTheBackupIsNotOverwrittenByDamage) {
    TempFolder::write(path() + ".bak", SettingsFile::encode(record(80)));
    TempFolder::write(path(), "broken");
    FileSettingsStorage s(path());
    ASSERT_EQ(s.load().source, SettingsStorage::Source::Backup);
    ASSERT_TRUE(s.save(record(81)));
    EXPECT_EQ(SettingsFile::decode(TempFolder::read(s.backupPath())).document, record(80));
    ASSERT_TRUE(s.save(record(82)));
    EXPECT_EQ(SettingsFile::decode(TempFolder::read(s.backupPath())).document, record(81));
    EXPECT_EQ(coinsLoaded(), 82);
}

TEST_F(FileSettingsStorageTest, ADocumentTooLargeToLoadIsNeverWritten) {
    FileSettingsStorage s(path());
    ASSERT_TRUE(s.save(record(120)));
    Json huge = record(1);
    // The text alone is kMaxBytes long, so with the rest of the document around it the encoded
    // file must exceed the limit. The save has to refuse before it disturbs the 120 already on
    // disk.
    huge["global"]["blob"] = std::string(SettingsFile::kMaxBytes, 'x');
    EXPECT_FALSE(s.save(huge));
    EXPECT_TRUE(zr::Log::contains("over the limit"));
    EXPECT_EQ(coinsLoaded(), 120);
}

// Fails one chosen step of the save.
class FaultyOps final : public FileOps {
  public:
    // renameToFail counts from 1 and matters only for the "rename" step. With the default 0 no
    // rename fails, because the counter is already 1 at the first comparison.
    explicit FaultyOps(std::string step, int renameToFail = 0)
        : step_(std::move(step)), renameToFail_(renameToFail) {}
    bool create(const std::string& p) override {
        return step_ == "create" ? failNow() : FileOps::create(p);
    }
    bool write(const std::string& b) override {
        // A short write: half the bytes reach the disk first.
        if (step_ == "write") {
            // Of 100 bytes, 50 are really written before the failure is reported, so a partial
            // file exists when the save has to give up.
            FileOps::write(b.substr(0, b.size() / 2));
            return failNow();
        }
        return FileOps::write(b);
    }
    bool sync() override { return step_ == "sync" ? failNow() : FileOps::sync(); }
    bool close() override {
        // The real close runs first, so the descriptor is released even when a failure is then
        // reported.
        const bool ok = FileOps::close();
        return step_ == "close" ? failNow() : ok;
    }
    bool rename(const std::string& from, const std::string& to) override {
        // The && keeps the counter still for other steps. In a save over an existing file, rename
        // 1 moves the main file to the backup name and rename 2 moves the new file into place. The
        // count runs from construction, so a load that renamed something would shift it.
        if (step_ == "rename" && ++renames_ == renameToFail_) return failNow();
        return FileOps::rename(from, to);
    }
    bool syncFolder(const std::string& f) override {
        return step_ == "syncFolder" ? failNow() : FileOps::syncFolder(f);
    }

  private:
    // Sets errno as a failed system call would, then reports through the base class, so the
    // storage sees an ordinary I/O error with a message the test can look for.
    bool failNow() {
        errno = EIO;
        return fail("injected failure");
    }
    std::string step_;
    int renameToFail_;
    int renames_ = 0;
};

// Breaks one step at a time and compares what save() reported with what the next launch loads. The
// steps up to the second rename must fail the save and leave 50. Once that rename is done the new
// record is in place, so a failed folder sync still counts as saved and 60 is loaded.
TEST_F(FileSettingsStorageTest, AFailureAtAnyStepOfASaveLeavesTheOldOrTheNewRecord) {
    struct Case {
        std::string step;
        int rename;
        bool saved;    // what save() reports
        int expected;  // what the next launch loads
    };
    const Case cases[] = {
        {"create", 0, false, 50},    {"write", 0, false, 50},  {"sync", 0, false, 50},
        {"close", 0, false, 50},     {"rename", 1, false, 50}, {"rename", 2, false, 50},
        {"syncFolder", 0, true, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step + " " + std::to_string(c.rename));
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        {
            FileSettingsStorage first(path());
            first.load();
            // Two saves leave 50 in the main file and 40 in the backup, so falling back one save
            // too far would show up as 40.
            ASSERT_TRUE(first.save(record(40)));
            ASSERT_TRUE(first.save(record(50)));
        }
        {
            FileSettingsStorage faulty(path(), std::make_unique<FaultyOps>(c.step, c.rename));
            faulty.load();
            // Cleared after the load, so the injected failure found below must have been logged by
            // the save.
            zr::Log::clear();
            EXPECT_EQ(faulty.save(record(60)), c.saved);
            EXPECT_TRUE(zr::Log::contains("injected failure"));
        }
        SettingsStorage::Source source;
        EXPECT_EQ(coinsLoaded(&source), c.expected);
        // Main is not demanded here: when the second rename fails, the main name has already been
        // vacated and 50 may come from the backup.
        EXPECT_NE(source, SettingsStorage::Source::Fresh);
        // And the next save after the failure works normally.
        FileSettingsStorage after(path());
        after.load();
        ASSERT_TRUE(after.save(record(70)));
        EXPECT_EQ(coinsLoaded(), 70);
    }
}

// Kills a process that saves without pause at arbitrary moments, a few hundred times; each
// time the next launch must find the last save the process completed, or the one it was in.
TEST_F(FileSettingsStorageTest, KilledInTheMiddleOfSavesNoSavedStateIsLost) {
    // The fixed seed repeats the same delays on each run, though where a kill lands still depends
    // on scheduling.
    std::mt19937 random(20807);
    std::uniform_int_distribution<int> delayUs(0, 8000);
    int lastAcked = 0, lastLoaded = 0, fromBackup = 0;
    const pid_t parent = getpid();
    // The folder is deliberately kept from round to round: the numbers go on climbing, and each
    // child must also cope with whatever state the last kill left.
    for (int round = 0; round < 300; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            alarm(20);  // never outlive a broken test
            FileSettingsStorage s(path());
            // Continues from the number on disk, or from 0 on the first run, so the numbers grow
            // by one per save across all children.
            int n = s.load().document.value("/global/_coins"_json_pointer, 0);
            // A changed parent id means the test process is gone, and the child then stops by
            // itself.
            for (int i = 0; i < 100000 && getppid() == parent; ++i) {
                ++n;
                // The number is sent only after save() has returned true, so whatever the parent
                // reads from the pipe is a completed save. The reverse does not hold: a kill
                // between the save and the write leaves a saved number that was never reported.
                if (s.save(record(n)) && ::write(fds[1], &n, sizeof n) != sizeof n) break;
            }
            // Leaves without running destructors or the rest of the test, which belong to the
            // parent; the child must not delete the shared folder.
            _exit(0);
        }
        ::close(fds[1]);
        // The kill comes at a random moment after the child's first completed save, so every
        // round interrupts a process that is saving, however slowly a loaded machine starts it.
        int first = 0;
        // Blocks until the first completed save. If the child died before that, read returns 0 and
        // lastAcked keeps its value.
        if (::read(fds[0], &first, sizeof first) == sizeof first) lastAcked = first;
        usleep(static_cast<useconds_t>(500 + delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting before the pipe is drained guarantees that the child can neither save nor report
        // anything more.
        waitpid(child, &status, 0);
        int n = 0;
        // Ends at end of file, which comes because the child is dead and the parent has closed its
        // own write end. With that end still open, the last read would block for good.
        while (::read(fds[0], &n, sizeof n) == sizeof n)
            lastAcked = n;
        ::close(fds[0]);

        SettingsStorage::Source source;
        const int loaded = coinsLoaded(&source);
        // lastLoaded covers a save that landed but was never reported. If 41 was reported and 42
        // was found on disk, 42 is the new minimum and a later load of 41 is a loss.
        const int floor = std::max(lastAcked, lastLoaded);
        if (floor > 0) {
            ASSERT_NE(source, SettingsStorage::Source::Fresh) << "round " << round;
        }
        // The save in progress when the kill came may have landed, nothing older is lost.
        ASSERT_GE(loaded == -1 ? 0 : loaded, floor) << "round " << round;
        // One save at most is in progress at the kill, so with a floor of 42 the load may give 42
        // or 43 but never 44.
        ASSERT_LE(loaded, floor + 1) << "round " << round;
        lastLoaded = loaded == -1 ? 0 : loaded;
        // Counts the rounds where the main name was empty because the kill came after the old file
        // had moved away and before the new one arrived.
        fromBackup += source == SettingsStorage::Source::Backup;
    }
    EXPECT_GT(lastAcked, 100) << "the saving process hardly ran; the test proves little";
    std::printf("%d saves completed; %d kills fell between the two renames\n", lastAcked,
                fromBackup);
    // Recovery came from the rotation alone: no copy was ever found damaged.
    EXPECT_EQ(folder.countStartingWith("settings.json.damaged-"), 0);
    EXPECT_EQ(folder.countStartingWith("settings.json.bak.damaged-"), 0);
}

// Reads of chosen files fail (as an unreadable file's would) and, optionally, renames of them
// too, so the copy can be neither read nor moved.
class UnreadableOps final : public FileOps {
  public:
    // The paths are compared as exact strings, so they must be spelt just as the storage passes
    // them.
    UnreadableOps(std::set<std::string> unreadable, bool stuck)
        : unreadable_(std::move(unreadable)), stuck_(stuck) {}
    // Reports Failed, not a missing or malformed file, and leaves out empty. The storage must
    // treat this as a copy that may well be good.
    ReadStatus read(const std::string& path, std::size_t maxBytes, std::string& out) override {
        if (!unreadable_.contains(path)) return FileOps::read(path, maxBytes, out);
        out.clear();
        errno = EACCES;
        fail("cannot open " + path + " (injected failure)");
        return ReadStatus::Failed;
    }
    bool rename(const std::string& from, const std::string& to) override {
        // Only the source name is checked. Renaming a new file onto the unreadable one goes
        // through, so it is up to the storage not to do that.
        if (stuck_ && unreadable_.contains(from)) {
            errno = EACCES;
            return fail("cannot rename " + from + " (injected failure)");
        }
        return FileOps::rename(from, to);
    }

  private:
    std::set<std::string> unreadable_;
    bool stuck_;
};

// An unreadable file may hold the newest progress, so it must survive. If it can be renamed, it is
// set aside and saving goes on; if it cannot, each save must fail, since a successful one would
// replace it.
TEST_F(FileSettingsStorageTest, ACopyThatCannotBeReadIsNeverReplaced) {
    struct Case {
        const char* name;
        bool backup;          // a readable backup of 555 is there
        bool stuck;           // the unreadable copy cannot be moved either
        int loaded;           // what the game starts with (-1: fresh)
        bool saves;           // whether saves go through
        const char* logLine;  // what the log says about the unreadable copy
    };
    const Case cases[] = {
        {"set aside, backup loaded", true, false, 555, true, "kept as"},
        {"set aside, no backup", false, false, -1, true, "the bad copies were kept beside it"},
        {"left in place, backup loaded", true, true, 555, false, "nothing is saved until"},
        {"left in place, no backup", false, true, -1, false, "the bad copies are left in place"},
    };
    const std::string newest = SettingsFile::encode(record(777));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        zr::Log::clear();
        // 777 lies under the main name but the injected failure hides it, so the load must give
        // 555 or -1 and must not claim 777.
        TempFolder::write(path(), newest);
        if (c.backup) TempFolder::write(path() + ".bak", SettingsFile::encode(record(555)));
        {
            FileSettingsStorage s(
                path(), std::make_unique<UnreadableOps>(std::set<std::string>{path()}, c.stuck));
            const auto loaded = s.load();
            EXPECT_EQ(loaded.document.value("/global/_coins"_json_pointer, -1), c.loaded);
            EXPECT_TRUE(zr::Log::contains("cannot be read")) << logText();
            EXPECT_TRUE(zr::Log::contains(c.logLine)) << logText();
            // Unreadable is not the same as damaged, and the log must not tell the player that it
            // is.
            EXPECT_FALSE(zr::Log::contains("damaged copies were kept"));
            // Two saves, because the second also rotates the first into the backup name; the 777
            // bytes have to outlast both steps.
            EXPECT_EQ(s.save(record(556)), c.saves);
            EXPECT_EQ(s.save(record(557)), c.saves);
        }
        // The 777 file is still there, byte for byte: in place or under its new name.
        int kept = 0;
        // Read directly, past the injected failure, so the bytes are compared wherever the file
        // ended up.
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            kept += TempFolder::read(e.path().string()) == newest;
        EXPECT_EQ(kept, 1);
        if (c.stuck) {
            EXPECT_EQ(TempFolder::read(path()), newest);
        } else {
            EXPECT_EQ(folder.countStartingWith("settings.json.unreadable-"), 1);
            EXPECT_EQ(coinsLoaded(), 557);
        }
    }
}

TEST_F(FileSettingsStorageTest, ABackupThatCannotBeReadIsNotRotatedAway) {
    TempFolder::write(path() + ".bak", SettingsFile::encode(record(555)));
    TempFolder::write(path(), SettingsFile::encode(record(777)));
    // The order matters, since both rounds share one folder. The first sets the 555 backup aside
    // and rotates 777 into its place, leaving 778 as main. The second starts from that state and
    // must leave the backup untouched.
    for (bool stuck : {false, true}) {
        SCOPED_TRACE(stuck ? "left in place" : "set aside");
        const std::string backupBytes = TempFolder::read(path() + ".bak");
        FileSettingsStorage s(
            path(), std::make_unique<UnreadableOps>(std::set<std::string>{path() + ".bak"}, stuck));
        ASSERT_EQ(s.load().source, SettingsStorage::Source::Main);
        // A backup that cannot be moved does not block saving here: the main file was read well,
        // so replacing it loses nothing unknown.
        ASSERT_TRUE(s.save(record(778)));
        if (stuck) {
            EXPECT_EQ(TempFolder::read(path() + ".bak"), backupBytes);
        } else {
            EXPECT_EQ(folder.countStartingWith("settings.json.bak.unreadable-"), 1);
            EXPECT_EQ(SettingsFile::decode(TempFolder::read(path() + ".bak")).document,
                      record(777));
        }
        EXPECT_EQ(coinsLoaded(), 778);
    }
}

TEST_F(FileSettingsStorageTest, AWellFormedFileOfTheWrongShapeIsDamage) {
    // Each document is valid JSON but not an object holding groups that are objects, so it must be
    // refused for its shape alone.
    const std::pair<const char*, Json> shapes[] = {
        {"a group is a list", {{"global", Json::array({1, 2})}}},
        {"a group is a text", {{"global", "777"}, {"purchased", Json::object()}}},
        {"no groups at all", Json::object()},
        {"a list of groups", Json::array({record(777)})},
    };
    for (const auto& [name, doc] : shapes) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        TempFolder::write(path() + ".bak", SettingsFile::encode(record(80)));
        // A valid checksum over the wrong shape: written the way the file format is written.
        std::string text = doc.dump(2) + "\n";
        // The length and the CRC cover the text including its final newline, but not the trailer
        // line itself. Both are right here, which leaves the shape as the sole reason to refuse.
        char trailer[80];
        std::snprintf(trailer, sizeof trailer, "zorvine-settings v1 length=%zu crc32=%08lx\n",
                      text.size(),
                      crc32(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
        TempFolder::write(path(), text + trailer);
        FileSettingsStorage s(path());
        const auto loaded = s.load();
        EXPECT_EQ(loaded.source, SettingsStorage::Source::Backup);
        EXPECT_EQ(loaded.document, record(80));
        EXPECT_EQ(folder.countStartingWith("settings.json.damaged-"), 1);
        // Nor is such a document ever written.
        EXPECT_FALSE(s.save(doc));
        // The damaged file was set aside and the bad document refused, so 81 goes to an empty main
        // name and 82 then rotates it into the backup.
        ASSERT_TRUE(s.save(record(81)));
        ASSERT_TRUE(s.save(record(82)));
        EXPECT_EQ(SettingsFile::decode(TempFolder::read(path() + ".bak")).document, record(81));
    }
}

TEST_F(FileSettingsStorageTest, OnlyARegularFileOrNothingIsUsed) {
    const std::string fifo = folder.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder.file("dir"));
    // The link's target does not exist, so a check that follows links would see nothing there; the
    // link itself has to be examined.
    std::filesystem::create_symlink(path(), folder.file("link"));
    TempFolder::write(folder.file("plain"), "x");
    // The name "withbak" is free, but a folder occupies its backup name, where a rotation would
    // have to put a file.
    std::filesystem::create_directories(folder.file("withbak.bak"));
    const std::pair<std::string, const char*> refused[] = {
        {"", "has no name"},
        {folder.file("dir"), "is a folder"},
        {folder.file("dir") + "/", "names a folder"},
        {fifo, "is a pipe"},
        {"/dev/null", "is a device"},
        {folder.file("link"), "is a symbolic link"},
        {folder.file("withbak"), "withbak.bak is a folder"},
    };
    for (const auto& [p, why] : refused) {
        SCOPED_TRACE(p);
        std::string error;
        EXPECT_EQ(FileSettingsStorage::openForGame(p, error), nullptr);
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
    // Neither an existing plain file nor a path in a folder that does not exist yet is a reason to
    // refuse.
    for (const std::string& p : {folder.file("plain"), folder.file("new/settings.json")}) {
        std::string error;
        EXPECT_NE(FileSettingsStorage::openForGame(p, error), nullptr) << error;
    }
    // Even unchecked, a pipe is refused at once rather than waited on, and nothing that is not
    // a regular file is ever moved or saved over.
    FileOps ops;
    std::string bytes;
    // Nobody has the pipe open for writing, so an ordinary blocking open would hang the test at
    // this call.
    EXPECT_EQ(ops.read(fifo, 100, bytes), FileOps::ReadStatus::NotAFile);
    EXPECT_NE(ops.error().find("not a regular file"), std::string::npos);
    for (const std::string& p : {fifo, folder.file("dir")}) {
        SCOPED_TRACE(p);
        // Built directly, which goes around the checks of openForGame and leaves load() and save()
        // to protect the pipe and the folder themselves.
        FileSettingsStorage s(p);
        EXPECT_EQ(s.load().source, SettingsStorage::Source::Fresh);
        EXPECT_FALSE(s.save(record(1)));
        EXPECT_TRUE(zr::Log::contains("is left in place"));
    }
    EXPECT_EQ(folder.countStartingWith("pipe."), 0);
    EXPECT_EQ(folder.countStartingWith("dir."), 0);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("dir")));
}

// The claim on the file lasts as long as the storage object. A second open is refused in the same
// process and in a forked one, and works again once the first object is destroyed.
TEST_F(FileSettingsStorageTest, OneGameAtATimeOnASettingsFile) {
    std::string error;
    auto first = FileSettingsStorage::openForGame(path(), error);
    ASSERT_NE(first, nullptr) << error;
    EXPECT_EQ(FileSettingsStorage::openForGame(path(), error), nullptr);
    EXPECT_NE(error.find("another game is running on the settings file"), std::string::npos)
        << error;
    // Another process is refused the same way.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string e;
        // Exit code 7 means refused and 0 means opened. _exit also skips the destructor of the
        // inherited first storage, so the child does not give up the parent's claim.
        _exit(FileSettingsStorage::openForGame(path(), e) ? 0 : 7);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 7);
    first.reset();
    EXPECT_NE(FileSettingsStorage::openForGame(path(), error), nullptr) << error;
}

}  // namespace
}  // namespace zp
