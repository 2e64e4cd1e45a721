/*
 * Implements the durable file on a Windows handle, with null meaning closed. Create stores the
 * handle only once the opened object has proved to be an ordinary disk file, and Write sends the
 * bytes in pieces and then flushes them.
 */
#include "util/durable_file.h"

#include "util/system_error.h"

#include <QDir>

#include <windows.h>

#include <algorithm>

namespace quovalis {

std::optional<QString> DurableFile::Create(const QString& path) {
    Close();
    const QString native = QDir::toNativeSeparators(path);
    // A reparse point (a link) is opened as itself, and then refused below.
    const HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_WRITE,
                                 FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null, so it must never reach
    // handle_, where it would pass for an open file.
    if (h == INVALID_HANDLE_VALUE) return SystemErrorText(GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        CloseHandle(h);
        return SystemErrorText(ERROR_INVALID_PARAMETER);
    }
    handle_ = h;
    return std::nullopt;
}

std::optional<QString> DurableFile::Write(const QByteArray& bytes) {
    if (!handle_) return SystemErrorText(ERROR_INVALID_HANDLE);
    const HANDLE h = static_cast<HANDLE>(handle_);
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        DWORD n = 0;
        // WriteFile takes a 32-bit length, so each call is limited to 1 MiB: 2.5 MiB goes out as
        // 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 20));
        if (!WriteFile(h, at, chunk, &n, nullptr)) return SystemErrorText(GetLastError());
        // Success with nothing written would otherwise repeat the loop for ever.
        if (n == 0) return SystemErrorText(ERROR_WRITE_FAULT);
        at += n;
        left -= n;
    }
    if (!FlushFileBuffers(h)) return SystemErrorText(GetLastError());
    return std::nullopt;
}

void DurableFile::Close() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
}

bool DurableFile::IsOpen() const {
    return handle_ != nullptr;
}

} // namespace quovalis
