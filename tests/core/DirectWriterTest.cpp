// A file written past the page cache holds exactly what was written, however the pieces
// fall on the blocks, with a part overwritten at the end; a direct write that fails hands
// everything on to the page cache without losing or doubling a byte, and an error that
// shows there too is reported.
#include "common/DirectWriter.h"
#include "TestFiles.h"
#include "common/ReplacingFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

using namespace tallivo;
using tallivo::test::ReadAll;
using tallivo::test::TempFolder;

namespace {

constexpr std::size_t kBlock = DirectWriter::kBlockSize;

std::string Bytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>('A' + random() % 26);
    return bytes;
}

// Pieces of random sizes, some larger than a block.
template <typename Take>
void InPieces(const std::string& bytes, unsigned seed, Take take)
{
    std::mt19937 random(seed);
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t piece = std::min(bytes.size() - at, std::size_t{1} + random() % (kBlock + kBlock / 2));
        take(bytes.data() + at, piece);
        at += piece;
    }
}

std::atomic<int> g_writesLeft{0}; // direct writes that succeed before the stand-in fails

ssize_t FailingLater(int fd, const void* bytes, std::size_t size, off_t offset)
{
    if (g_writesLeft.fetch_sub(1) <= 0) {
        errno = EINVAL;
        return -1;
    }
    return ::pwrite(fd, bytes, size, offset);
}

} // namespace

TEST(DirectWriter, AReplacedFileWrittenDirectlyHoldsExactlyWhatWasWritten)
{
    TempFolder dir;
    const std::string target = dir.Path("out.txt");
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 12345}) {
        std::string expected = "0000" + Bytes(size, static_cast<unsigned>(size));
        ReplacingFile file(target);
        file.WriteDirectly();
        InPieces(expected, 7, [&](const char* data, std::size_t n) { file.Write(data, n); });
        file.WriteAt(0, "HASH"); // known only at the end
        file.Write("tail");
        file.Commit();
        expected.replace(0, 4, "HASH");
        expected += "tail";
        EXPECT_TRUE(ReadAll(target) == expected) << "size " << size;
    }
}

TEST(DirectWriter, AFailedDirectWriteHandsEverythingOnToThePageCache)
{
    TempFolder dir;
    const std::string path = dir.Path("out.txt");
    const std::string bytes = Bytes(6 * kBlock + 777, 3);
    for (const int succeeding : {0, 1, 4, 100}) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        g_writesLeft = succeeding;
        std::unique_ptr<DirectWriter> direct = DirectWriter::Start(fd, 0, FailingLater);
        ASSERT_NE(direct, nullptr);
        std::uint64_t end = 0;
        InPieces(bytes, 11, [&](const char* data, std::size_t n) {
            if (direct) {
                ASSERT_EQ(direct->Append(data, n), 0);
                if (direct->Ended())
                    end = std::exchange(direct, nullptr)->End();
                return;
            }
            // On from where the file descriptor stands, as a writer through the page cache goes.
            ASSERT_EQ(::write(fd, data, n), static_cast<ssize_t>(n));
            end += n;
        });
        if (direct) { // every direct write succeeded
            ASSERT_EQ(direct->Finish(), 0);
            end = direct->End();
            direct.reset();
        }
        EXPECT_EQ(end, bytes.size());
        ASSERT_EQ(::write(fd, "end", 3), 3);
        ::close(fd);
        EXPECT_TRUE(ReadAll(path) == bytes + "end") << succeeding << " direct writes before the failure";
    }
}

TEST(DirectWriter, AnErrorThatShowsThroughThePageCacheToIsReported)
{
    TempFolder dir;
    const std::string path = dir.Path("out.txt");
    ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::unique_ptr<DirectWriter> direct = DirectWriter::Start(fd, 0);
    if (!direct) {
        ::close(fd);
        GTEST_SKIP() << "no direct writes on this file system";
    }
    const std::string bytes = Bytes(3 * kBlock, 5);
    int error = direct->Append(bytes.data(), bytes.size());
    if (error == 0)
        error = direct->Finish();
    EXPECT_EQ(error, EBADF);
    direct.reset();
    ::close(fd);
}
