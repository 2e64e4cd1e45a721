// The meter's end of the Windows serial tests, on the Linux side of Wine: a pseudo-terminal
// whose other end Wine shows as a COM port (dosdevices/comN links to it). The test program,
// under Wine, hands over what to send as a file in a folder both see:
//   go:   "<baud> <pause ms> <delay ms>\n" then, for each text, "<length>\n<bytes>"
//   done: written here once the last text is sent;  quit: ends this program.
// Baud 0 sends each text at once; otherwise one byte every ten bit times, as a wire does.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

timespec plusNs(timespec t, long long ns) {
    const long long total = t.tv_nsec + ns;
    t.tv_sec += static_cast<time_t>(total / 1000000000LL);
    t.tv_nsec = static_cast<long>(total % 1000000000LL);
    return t;
}

void sleepUntil(const timespec& t) {
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

timespec now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool writeAll(int fd, const char* at, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, at, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        at += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Sends what one "go" file asks for; false when it cannot be read or the write failed.
bool play(int master, const std::string& request) {
    std::istringstream in(request);
    long baud = 0, pauseMs = 0, delayMs = 0;
    if (!(in >> baud >> pauseMs >> delayMs)) return false;
    in.get();
    std::vector<std::string> texts;
    for (size_t length; in >> length;) {
        in.get();
        std::string text(length, '\0');
        if (!in.read(text.data(), static_cast<std::streamsize>(length))) return false;
        texts.push_back(std::move(text));
    }
    timespec at = plusNs(now(), delayMs * 1000000LL);
    const long long byteNs = baud > 0 ? 10LL * 1000000000LL / baud : 0;
    for (const std::string& text : texts) {
        if (baud == 0) {
            sleepUntil(at);
            if (!writeAll(master, text.data(), text.size())) return false;
            at = now();
        } else {
            for (const char c : text) {
                sleepUntil(at);
                if (!writeAll(master, &c, 1)) return false;
                at = plusNs(at, byteNs);
            }
        }
        at = plusNs(at, pauseMs * 1000000LL);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER COM_LINK\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    // The slave stays open here too, so that the terminal never hangs up between two opens
    // of the port by the program under test.
    ::unlink(argv[2]);
    if (::symlink(name, argv[2]) != 0) {
        std::perror("symlink");
        return 1;
    }
    std::printf("%s -> %s\n", argv[2], name);
    std::fflush(stdout);
    const std::string go = folder + "/go", done = folder + "/done", quit = folder + "/quit";
    while (!exists(quit)) {
        if (!exists(go)) {
            ::usleep(20000);
            continue;
        }
        std::ifstream f(go, std::ios::binary);
        std::stringstream request;
        request << f.rdbuf();
        f.close();
        ::unlink(go.c_str());
        const bool ok = play(master, request.str());
        std::ofstream(done) << (ok ? "ok\n" : "failed\n");
    }
    ::unlink(argv[2]);
    ::close(slave);
    ::close(master);
    return 0;
}
