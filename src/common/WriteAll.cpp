#include "common/WriteAll.h"

#include "common/AppError.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tallivo {

void WriteAll(int fd, const char* data, std::size_t size, const std::string& path)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (path.empty())
                ThrowFileError(errno);
            ThrowFileError(errno, path);
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool WriteAllAt(int fd, const char* data, std::size_t size, std::uint64_t offset) noexcept
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

void StartWritingToDisk(int fd, std::uint64_t offset, std::uint64_t length) noexcept
{
#ifdef __linux__
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)length;
#endif
}

void DropCachedPages(int fd, std::uint64_t offset, std::uint64_t length) noexcept
{
    ::posix_fadvise(fd, static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_DONTNEED);
}

namespace {

// Closes every descriptor but keep1 and keep2 (keep1 < keep2), by system calls alone.
void CloseAllBut(int keep1, int keep2) noexcept
{
    if (keep1 > 0)
        ::close_range(0, static_cast<unsigned>(keep1) - 1, 0);
    if (keep2 > keep1 + 1)
        ::close_range(static_cast<unsigned>(keep1) + 1, static_cast<unsigned>(keep2) - 1, 0);
    ::close_range(static_cast<unsigned>(keep2) + 1, UINT_MAX, 0);
}

} // namespace

void CloseFreeingInBackground(int fd, std::uint64_t backgroundSize) noexcept
{
    struct stat info
    {
    };
    int ended[2];
    if (::fstat(fd, &info) != 0 || info.st_nlink != 0 || static_cast<std::uint64_t>(info.st_size) < backgroundSize ||
        ::pipe2(ended, O_CLOEXEC) != 0) {
        ::close(fd);
        return;
    }
    // The child forks the process that closes the file and ends at once, so no child is
    // left for this process to reap. The last one to close the file frees it, so the
    // closing process waits until this process and the child have closed theirs: each
    // closes the file before its end of the pipe, whose end of file the closing process
    // waits for. Both children run with every signal blocked, so no handler of this
    // process (the removal of its temporary files) runs in them, and they make only
    // system calls, which are safe after forking a process with threads.
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::fork() == 0) {
            CloseAllBut(fd < ended[0] ? fd : ended[0], fd < ended[0] ? ended[0] : fd);
            char byte;
            while (::read(ended[0], &byte, 1) != 0 && errno == EINTR) {
            }
        }
        ::close(fd);
        ::_exit(0);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(fd);
    ::close(ended[1]);
    ::close(ended[0]);
    if (child > 0)
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
}

} // namespace tallivo
