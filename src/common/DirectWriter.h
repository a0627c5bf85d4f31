#pragma once
// The writing of a large file past the page cache: whole blocks go to the disk on a
// thread of their own (common/WorkAhead.h) while the writer fills the next one, so that
// writing the file takes no memory afresh (costly on a virtual machine whose free memory
// the host takes back) and costs the writer no copy into the page cache.
#include "common/WorkAhead.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace tallivo {

class DirectWriter
{
public:
    static constexpr std::size_t kBlockSize = 1 << 20;

    // How a block is written: pwrite, or a stand-in in tests.
    using BlockWrite = ssize_t (*)(int fd, const void* bytes, std::size_t size, off_t offset);

    // Writes the open file fd directly from offset on (a multiple of the block size);
    // null when its file system does not take direct writes.
    static std::unique_ptr<DirectWriter> Start(int fd, std::uint64_t offset, BlockWrite write = ::pwrite);
    // Stops the thread; what was not written yet is dropped (a file being discarded).
    ~DirectWriter();
    DirectWriter(const DirectWriter&) = delete;
    DirectWriter& operator=(const DirectWriter&) = delete;

    // Takes the bytes in order. When a direct write fails (a file system that refuses
    // them, or any other error), direct writing ends: what was taken, these bytes too,
    // goes through the page cache, where a real error shows again, and Ended() becomes
    // true; the caller writes what follows so. Returns 0, or the error number of a write
    // through the page cache that failed.
    int Append(const char* data, std::size_t size);
    // Writes what is left (the last, partial block through the page cache) and ends
    // direct writing. Returns 0, or the error number of a write that failed.
    int Finish();
    bool Ended() const { return m_finished; }
    // Once ended without an error: the bytes the file holds, and the offset of the file
    // descriptor.
    std::uint64_t End() const { return m_end; }

private:
    struct FreeBytes
    {
        void operator()(char* bytes) const noexcept { std::free(bytes); }
    };
    struct Block
    {
        std::unique_ptr<char, FreeBytes> bytes;
        std::size_t used = 0;
        std::uint64_t offset = 0;
    };

    DirectWriter(int fd, std::uint64_t offset, BlockWrite write);
    void WriteBlocks(const StopToken& stop);
    bool HandOn(); // false once direct writing failed
    void StopThread();
    int WriteLeftBuffered();
    int SeekToEnd();

    int m_fd;
    BlockWrite m_write;
    std::uint64_t m_end;                // the file offset after the block being filled
    std::array<Block, 4> m_blocks;
    Block* m_current = nullptr;          // being filled
    std::deque<Block*> m_handedOn;       // full, in order, not yet written
    std::vector<Block*> m_free;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_failed = false;               // a direct write failed: the thread has ended
    bool m_closing = false;
    bool m_finished = false;
    std::unique_ptr<WorkThread> m_thread; // last: started once the rest is ready
};

} // namespace tallivo
