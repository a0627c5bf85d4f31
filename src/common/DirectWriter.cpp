/*
 * Collects appended bytes in a fixed set of aligned blocks and writes each full block with
 * O_DIRECT at its own offset, on a worker thread, while the caller fills the next one. Blocks move
 * from the free list to being current, then to the handed-on queue and back; one mutex and
 * condition variable guard that exchange. After a failed direct write, or at Finish, the thread is
 * stopped, direct mode is cleared, and the queued blocks and the partly filled one go out through
 * the page cache. The file position is then set after the last byte written. Start must succeed
 * before Append; Finish comes last.
 */
#include "common/DirectWriter.h"

#include "common/WriteAll.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace tallivo {

namespace {

constexpr std::size_t kAlignment = 4096; // of the blocks in memory, as direct writes need it

bool SetDirect(int fd, bool direct)
{
    const int flags = ::fcntl(fd, F_GETFL);
    // A failed F_GETFL gives a negative value, which ends the attempt; clearing the bit keeps the
    // descriptor's other flags.
    return flags >= 0 && ::fcntl(fd, F_SETFL, direct ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

} // namespace

std::unique_ptr<DirectWriter> DirectWriter::Start(int fd, std::uint64_t offset, BlockWrite write)
{
    // Each block goes out whole at offset plus a multiple of kBlockSize, so the start must be
    // block-aligned; a misaligned offset returns null before the flags change.
    if (offset % kBlockSize != 0 || !SetDirect(fd, true))
        return nullptr;
    std::unique_ptr<DirectWriter> writer(new DirectWriter(fd, offset, write));
    for (Block& block : writer->m_blocks) {
        void* bytes = nullptr;
        // If an allocation fails, direct mode is cleared again before null is returned.
        if (::posix_memalign(&bytes, kAlignment, kBlockSize) != 0) {
            SetDirect(fd, false);
            return nullptr;
        }
        block.bytes.reset(static_cast<char*>(bytes));
        writer->m_free.push_back(&block);
    }
    // m_end was set to offset + kBlockSize, the end of this first current block.
    writer->m_current = writer->m_free.back();
    writer->m_free.pop_back();
    writer->m_current->offset = offset;
    writer->m_thread = std::make_unique<WorkThread>([w = writer.get()](const StopToken& stop) { w->WriteBlocks(stop); });
    return writer;
}

DirectWriter::DirectWriter(int fd, std::uint64_t offset, BlockWrite write)
    : m_fd(fd), m_write(write), m_end(offset + kBlockSize)
{
}

DirectWriter::~DirectWriter()
{
    StopThread();
    if (!m_finished)
        SetDirect(m_fd, false);
}

void DirectWriter::WriteBlocks(const StopToken& stop)
{
    for (;;) {
        Block* block = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return !m_handedOn.empty() || m_closing; });
            // This returns only when nothing is queued, which the wait allows only once closing,
            // or when stop is requested.
            if (m_handedOn.empty() || stop.StopRequested())
                return;
            // The block stays at the front of the queue while it is written, so after a failure
            // WriteLeftBuffered still finds it.
            block = m_handedOn.front();
        }
        const ssize_t done = m_write(m_fd, block->bytes.get(), kBlockSize, static_cast<off_t>(block->offset));
        {
            const std::lock_guard lock(m_mutex);
            if (done == static_cast<ssize_t>(kBlockSize)) {
                m_handedOn.pop_front();
                m_free.push_back(block);
            } else {
                m_failed = true; // the block stays for the page cache
            }
        }
        m_changed.notify_all();
        if (done != static_cast<ssize_t>(kBlockSize))
            return;
    }
}

bool DirectWriter::HandOn()
{
    std::unique_lock lock(m_mutex);
    m_handedOn.push_back(m_current);
    m_current = nullptr;
    m_changed.notify_all();
    // With every block queued, the caller waits here for one to be written. For example, starting
    // at 0, the next block begins at m_end = kBlockSize and m_end moves to 2 × kBlockSize.
    m_changed.wait(lock, [this] { return !m_free.empty() || m_failed; });
    if (m_failed)
        return false;
    m_current = m_free.back();
    m_free.pop_back();
    m_current->used = 0;
    m_current->offset = m_end;
    m_end += kBlockSize;
    return true;
}

int DirectWriter::Append(const char* data, std::size_t size)
{
    while (size > 0) {
        const std::size_t piece = std::min(size, kBlockSize - m_current->used);
        std::memcpy(m_current->bytes.get() + m_current->used, data, piece);
        m_current->used += piece;
        data += piece;
        size -= piece;
        if (m_current->used == kBlockSize && !HandOn()) {
            // The rest of this call's data follows the buffered blocks at m_end.
            StopThread();
            if (const int error = WriteLeftBuffered())
                return error;
            if (!WriteAllAt(m_fd, data, size, m_end))
                return errno;
            m_end += size;
            return SeekToEnd();
        }
    }
    return 0;
}

int DirectWriter::Finish()
{
    {
        std::unique_lock lock(m_mutex);
        // Waits until every queued block was written or one write failed.
        m_changed.wait(lock, [this] { return m_handedOn.empty() || m_failed; });
    }
    StopThread();
    return WriteLeftBuffered();
}

void DirectWriter::StopThread()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_thread.reset();
}

// Once the thread has ended, after a failed direct write or at the end: the blocks not
// written, then the one being filled, through the page cache.
int DirectWriter::WriteLeftBuffered()
{
    m_finished = true;
    if (!SetDirect(m_fd, false))
        return errno;
    if (m_current != nullptr)
        m_handedOn.push_back(std::exchange(m_current, nullptr));
    for (const Block* block : m_handedOn) {
        if (!WriteAllAt(m_fd, block->bytes.get(), block->used, block->offset))
            return errno;
        // Queued blocks are in offset order and the current block comes last, so m_end ends at its
        // last used byte.
        m_end = block->offset + block->used;
    }
    m_handedOn.clear();
    return SeekToEnd();
}

// Everything went out at its offset: what follows is written from the end on.
int DirectWriter::SeekToEnd()
{
    return ::lseek(m_fd, static_cast<off_t>(m_end), SEEK_SET) < 0 ? errno : 0;
}

} // namespace tallivo
