/*
 * Gives the default behaviour of Platform and keeps track of the one in force. CurrentPlatform
 * returns the object installed by the innermost living PlatformScope, or a plain Platform when
 * there is none. The defaults need no window of their own: messages go to stderr, questions are
 * answered no, and choosers return nothing. The installed pointer is shared by the whole process
 * without a lock.
 */
#include "util/platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QProcess>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace quovalis {
namespace {

// Returns a reference to the pointer itself, so that PlatformScope can assign through it.
Platform*& installed() {
    static Platform* p = nullptr;
    return p;
}

} // namespace

void Platform::ShowMessage(const QString& text) { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }

bool Platform::AskYesNo(const QString& text) {
    std::fprintf(stderr, "%s [non]\n", text.toLocal8Bit().constData());
    return false;
}

QDateTime Platform::CurrentDateTime() { return QDateTime::currentDateTime(); }

void Platform::Sleep(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool Platform::StartDetached(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

void Platform::StartWatched(const QString& program, const QStringList& arguments, std::function<void(bool)> done) {
    // Not parented and deleted only once ended: an opener that waits on its viewer must not be
    // killed with this program.
    auto* process = new QProcess;
    // Shared by the copies of tell held in both connections, so that done is called once at most.
    auto told = std::make_shared<bool>(false);
    const auto tell = [process, told, done](bool ok) {
        if (*told) return;
        *told = true;
        // deleteLater and not delete, because this runs inside a signal of the process object
        // itself. It takes a running event loop to have effect.
        process->deleteLater();
        if (done) done(ok);
    };
    QObject::connect(process, &QProcess::errorOccurred, [tell](QProcess::ProcessError e) {
        // No finished signal follows a failed start, so it is told here. A crash does bring
        // finished, with an exit status that counts as false.
        if (e == QProcess::FailedToStart) tell(false);
    });
    QObject::connect(process, &QProcess::finished,
                     [tell](int code, QProcess::ExitStatus status) { tell(status == QProcess::NormalExit && code == 0); });
    // Started only once both signals are connected, so that an early failure is not missed.
    process->start(program, arguments);
}

bool Platform::OpenDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

QPoint Platform::CursorPosition() { return {}; }
void Platform::MoveCursor(QPoint) {}
std::optional<Colour> Platform::ChooseColour(Colour) { return std::nullopt; }
QString Platform::ChooseFile(const QString&, const QString&, const QString&) { return {}; }
std::optional<int> Platform::ChooseItem(const QString&, const QStringList&) { return std::nullopt; }
// Only asks the event loop to end; control comes back to the caller, whose next lines still run.
void Platform::Exit(int code) { QCoreApplication::exit(code); }

QString Platform::UserFolder(bool desktop) {
    const QString path = QStandardPaths::writableLocation(
        desktop ? QStandardPaths::DesktopLocation : QStandardPaths::DocumentsLocation);
    // writableLocation may name a folder that does not exist, so it is checked before use; the
    // home folder stands in.
    if (!path.isEmpty() && QFileInfo(path).isDir()) return path;
    return QDir::homePath();
}

Platform& CurrentPlatform() {
    static Platform plain;
    return installed() ? *installed() : plain;
}

// Only the address is kept, so platform must outlive the scope. Scopes have to end in the reverse
// order of their creation, since each one puts back what it found, possibly null.
PlatformScope::PlatformScope(Platform& platform) : previous_(installed()) { installed() = &platform; }
PlatformScope::~PlatformScope() { installed() = previous_; }

} // namespace quovalis
