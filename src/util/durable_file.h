#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quovalis {

// A file written in appended pieces, each on the disk before Write returns. It is created (or
// emptied) only as a regular file of its own: never through a link, never a FIFO or a device.
class DurableFile {
  public:
    DurableFile() = default;
    ~DurableFile() { Close(); }
    DurableFile(const DurableFile&) = delete;
    DurableFile& operator=(const DurableFile&) = delete;

    // Nothing when created, else the system's reason.
    std::optional<QString> Create(const QString& path);
    // Every byte, then made durable; the reason when either failed.
    std::optional<QString> Write(const QByteArray& bytes);
    void Close();
    bool IsOpen() const;

  private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

} // namespace quovalis
