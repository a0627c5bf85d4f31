// A file held by a command: no other command takes it meanwhile, the hold moves with
// the command's own replacement of it, and any change by another program is seen.
#include "TestFiles.h"
#include "common/AppError.h"
#include "common/HeldFile.h"
#include "common/ReplacingFile.h"
#include "common/WriteAll.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tallivo;
using tallivo::test::ReadAll;
using tallivo::test::TempFolder;
namespace fs = std::filesystem;

namespace {

// A short wait for locks, for the tests in this process.
class ShortLockWait
{
public:
    ShortLockWait() { ::setenv("TALLIVO_TEST_LOCK_WAIT", "0.05", 1); }
    ~ShortLockWait() { ::unsetenv("TALLIVO_TEST_LOCK_WAIT"); }
};

std::string BusyWhenTaken(const std::string& path)
{
    try {
        HeldFile second(path, "busy", "changed");
    } catch (const AppError& e) {
        return e.what();
    }
    return "taken";
}

} // namespace

TEST(HeldFile, AnotherHolderWaitsUntilTheFirstLetsGoAlsoAfterItReplacedTheFile)
{
    ShortLockWait wait;
    TempFolder dir;
    const std::string path = dir.Write("p.txt", "checked");
    {
        HeldFile first(path, "busy", "changed");
        EXPECT_EQ(BusyWhenTaken(path), "busy");
        // The first holder replaces the file: the new file is held too.
        ReplacingFile replacement(path);
        replacement.Write("normalised");
        replacement.Commit(&first);
        EXPECT_EQ(BusyWhenTaken(path), "busy");
        first.CheckUnchanged(); // its own replacement is no change by another program
    }
    EXPECT_EQ(BusyWhenTaken(path), "taken");
    EXPECT_EQ(ReadAll(path), "normalised");
}

TEST(HeldFile, EveryChangeByAnotherProgramIsSeen)
{
    using Change = void (*)(const std::string& path);
    struct Case
    {
        const char* what;
        Change change;
    };
    const Case cases[] = {
        {"appended", [](const std::string& p) { std::ofstream(p, std::ios::app) << "more"; }},
        {"cut", [](const std::string& p) { fs::resize_file(p, 3); }},
        {"one byte, same size and time", [](const std::string& p) {
             struct stat before {};
             ::stat(p.c_str(), &before);
             std::fstream(p, std::ios::in | std::ios::out) << "X";
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ::utimensat(AT_FDCWD, p.c_str(), times, 0);
         }},
        {"replaced by a copy", [](const std::string& p) {
             std::ofstream(p + ".copy") << ReadAll(p);
             fs::rename(p + ".copy", p);
         }},
        {"removed", [](const std::string& p) { fs::remove(p); }},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const std::string path = dir.Write("p.txt", "12345678");
        HeldFile held(path, "busy", "changed");
        held.CheckUnchanged();
        c.change(path);
        EXPECT_FALSE(held.Unchanged()) << c.what;
        try {
            held.CheckUnchanged();
            ADD_FAILURE() << "not seen: " << c.what;
        } catch (const AppError& e) {
            EXPECT_STREQ(e.what(), "changed");
        }
    }
}

// The descriptor of a file let go is closed here at once. The last close of a file with
// no name left, which frees its blocks, is a child's: it still ends soon after, and no
// process is left for this one to reap. A lock on the descriptor, which lasts while any
// copy of it is open, shows when the last copy is closed.
TEST(HeldFile, ADescriptorLetGoIsClosedSoonWhetherHereOrByAChild)
{
    TempFolder dir;
    for (const bool named : {true, false}) {
        const std::string path = dir.Write("p.txt", "replaced payment file");
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        if (!named)
            fs::remove(path);
        CloseFreeingInBackground(fd, 1);
        EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << named;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::flock(other, LOCK_EX | LOCK_NB) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << named;
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << named;
        EXPECT_EQ(errno, ECHILD) << named;
        ::close(other);
    }
}
