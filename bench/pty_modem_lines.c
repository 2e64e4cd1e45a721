/* Preloaded into a peer plotter under the display benchmark: a pseudo-terminal has no modem
 * lines, and this kernel answers their query with ENOTTY, which a plotter that polls them
 * reports once a second (work a real port never causes). The answer older kernels gave,
 * EINVAL, is the one such plotters expect of a pseudo-terminal and stay quiet on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/ioctl.h>

int ioctl(int fd, unsigned long request, ...) {
    static int (*real)(int, unsigned long, ...);
    if (!real) real = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    const int r = real(fd, request, arg);
    if (r == -1 && errno == ENOTTY && (request == TIOCMGET || request == TIOCMSET ||
                                       request == TIOCMBIS || request == TIOCMBIC))
        errno = EINVAL;
    return r;
}
