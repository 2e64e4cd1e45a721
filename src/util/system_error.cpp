/*
 * Turns a numeric system error code into readable text, through FormatMessageW on Windows and
 * qt_error_string elsewhere.
 */
#include "util/system_error.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quovalis {

QString SystemErrorText(unsigned long code) {
#ifdef _WIN32
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // A length of zero means the system had no text, so the number itself is shown; trimming drops
    // the line break at the message's end.
    QString s = n > 0 ? QString::fromWCharArray(text, static_cast<qsizetype>(n)).trimmed()
                      : QStringLiteral("erreur %1").arg(code);
    LocalFree(text);
    return s;
#else
    // The toolkit's text, translated as its own file errors are ("Autorisation refusée").
    return qt_error_string(static_cast<int>(code));
#endif
}

} // namespace quovalis
