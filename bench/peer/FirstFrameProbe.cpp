// Loaded into a Qt program with LD_PRELOAD: when the program first puts a
// window's pixels on screen (QBackingStore::flush, called by Qt Widgets
// through the dynamic linker, in Qt 5 and Qt 6 alike), it writes the
// process's peak resident memory so far to standard error and ends the
// process. Built without Qt, so that it loads into a program of either
// version.
//
//   LD_PRELOAD=libfirst_frame_probe.so program  ->  "first-frame peak-rss-kib=N"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long peakResidentKiB()
{
    const int fd = open("/proc/self/status", O_RDONLY);
    if (fd < 0)
        return 0;
    char text[8192];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0)
        return 0;
    text[n] = '\0';
    const char *line = std::strstr(text, "VmHWM:");
    return line ? std::strtol(line + 6, nullptr, 10) : 0;
}

using Flush = void (*)(void *, const void *, void *, const void *);

} // namespace

// void QBackingStore::flush(const QRegion &region, QWindow *window, const QPoint &offset)
extern "C" void _ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint(
    void *self, const void *region, void *window, const void *offset)
{
    static const auto real
        = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"));
    if (real)
        real(self, region, window, offset);
    char line[64];
    const int length = std::snprintf(line, sizeof line, "first-frame peak-rss-kib=%ld\n", peakResidentKiB());
    if (length > 0 && write(STDERR_FILENO, line, size_t(length)) < 0)
        _exit(2);
    _exit(0);
}
