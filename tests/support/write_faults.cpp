// Preloaded into the program by the tests (LD_PRELOAD): makes one system call fail with EIO, the
// one VOK_FAILING_CALL names ("fsync", "rename" or "write"; a write only into a regular file),
// so that each failure of a save can be met on purpose.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool failing(const char* call)
{
    const char* named = std::getenv("VOK_FAILING_CALL");
    return named && std::strcmp(named, call) == 0;
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int fsync(int fd)
{
    if (failing("fsync")) {
        errno = EIO;
        return -1;
    }
    return next<int (*)(int)>("fsync")(fd);
}

int rename(const char* from, const char* to)
{
    if (failing("rename")) {
        errno = EIO;
        return -1;
    }
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

ssize_t write(int fd, const void* data, size_t size)
{
    struct stat info {};
    if (fd > 2 && failing("write") && fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        errno = EIO;
        return -1;
    }
    return next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

} // extern "C"
