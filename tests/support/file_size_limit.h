#pragma once

// Windows has no such limit: the cases that fill the disk this way are skipped there.
#ifdef _WIN32
#define SKIP_WITHOUT_FILE_SIZE_LIMIT() GTEST_SKIP() << "no file size limit to fill the disk on Windows"
class FileSizeLimit {
  public:
    explicit FileSizeLimit(long long) {}
    bool active() const { return false; }
};
#else
#define SKIP_WITHOUT_FILE_SIZE_LIMIT() (void)0

#include <csignal>
#include <sys/resource.h>

// Makes files larger than `bytes` fail to grow, as a full disk does, until destroyed.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool active() const { return active_; }

  private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
    bool active_ = false;
};
#endif
