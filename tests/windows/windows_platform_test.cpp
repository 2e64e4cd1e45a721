// What differs on Windows: COM names, the settings folder, the system's error texts, the
// journal's file. Built into the core tests of the Windows build only.
#include "acquisition/port_config.h"
#include "acquisition/serial_device.h"
#include "acquisition/serial_ports.h"
#include "config/config_paths.h"
#include "util/durable_file.h"
#include "util/timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

using namespace quovalis;

namespace {

QString u8(const char* s) {
    return QString::fromUtf8(s);
}

TEST(WindowsPorts, NamesFromTheDeviceNamespace) {
    // The variable and the home folder are set to a known state first, so that the tester's own
    // environment does not decide the names.
    qunsetenv("QUOVALIS_COM7");
    QTemporaryDir home;
    qputenv("QUOVALIS_HOME", home.path().toUtf8());
    EXPECT_EQ(DeviceForPort(7), u8("\\\\.\\COM7"));
    // The prefix matters from COM10 upwards: Windows opens only COM1 to COM9 by their bare names.
    EXPECT_EQ(DeviceForPort(12), u8("\\\\.\\COM12"));
    qputenv("QUOVALIS_COM7", "\\\\.\\COM3");
    EXPECT_EQ(DeviceForPort(7), u8("\\\\.\\COM3")); // the environment still wins
    // The environment is shared by the whole process, so the override must not reach later tests.
    qunsetenv("QUOVALIS_COM7");
    qunsetenv("QUOVALIS_HOME");
}

// Several system codes share one message, since the operator's remedy is the same; the numeric
// code is kept in the fault beside it.
TEST(WindowsPorts, ErrorsInTheOperatorsWords) {
    struct Case {
        unsigned long code;
        const char* message;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, "ouverture : port absent"},
        {ERROR_ACCESS_DENIED,
         "ouverture : port d\u00E9j\u00E0 utilis\u00E9 par un autre programme"},
        {ERROR_SHARING_VIOLATION,
         "ouverture : port d\u00E9j\u00E0 utilis\u00E9 par un autre programme"},
        {ERROR_BAD_COMMAND,
         "ouverture : liaison perdue (c\u00E2ble ou adaptateur d\u00E9branch\u00E9 ?)"},
        {ERROR_OPERATION_ABORTED,
         "ouverture : liaison perdue (c\u00E2ble ou adaptateur d\u00E9branch\u00E9 ?)"},
    };
    for (const Case& c : cases) {
        const SerialFault f = FaultFromWindows("ouverture", c.code);
        EXPECT_EQ(f.message, u8(c.message)) << c.code;
        EXPECT_EQ(f.error, static_cast<int>(c.code));
    }
    // Any other error keeps the system's own text.
    const SerialFault other = FaultFromWindows("lecture", ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(other.message.startsWith(u8("lecture : "))) << other.message.toStdString();
    // The prefix "lecture : " is 10 characters long, so at least three more must follow it.
    EXPECT_GT(other.message.size(), 12);
    // ERROR_INVALID_PARAMETER is 87; the message must describe the error, not fall back on its
    // number.
    EXPECT_FALSE(other.message.contains(u8("erreur 87"))) << other.message.toStdString();
}

// Relies on the machine having no COM250.
TEST(WindowsPorts, AnAbsentPortFailsAtOnceWithItsReason) {
    SerialDevice device;
    EXPECT_FALSE(device.Open(u8("\\\\.\\COM250")));
    ASSERT_TRUE(device.lastFault().has_value());
    EXPECT_EQ(device.lastFault()->message, u8("ouverture : port absent"));
    EXPECT_FALSE(device.IsOpen());
    // Read as a silent line: the wait is kept, nothing comes.
    const long long before = MonotonicMs();
    EXPECT_FALSE(device.ReadByte(50).has_value());
    // The read waits even though the port never opened, so a polling loop keeps its pace instead
    // of spinning. The bound is 5 ms under the requested 50 to allow for the clock's granularity.
    EXPECT_GE(MonotonicMs() - before, 45);

    // The higher-level ports take the whole settings line, not a device name, and here the absence
    // of a byte is -1 instead of an empty optional.
    SerialLinePort line;
    EXPECT_FALSE(line.Open(u8("COM250: bauds=9600 parity=N data=8 stop=1")));
    EXPECT_EQ(line.ReadByte(), -1);
    SerialCharPort chars;
    EXPECT_FALSE(chars.Open(u8("COM250: bauds=9600 parity=N data=8 stop=1")));
    EXPECT_FALSE(chars.IsOpen());
}

TEST(WindowsPaths, SettingsInAppDataOrBesideTheProgram) {
    QTemporaryDir appData, program;
    qunsetenv("QUOVALIS_HOME");
    const QByteArray oldAppData = qgetenv("APPDATA");
    const QString oldCurrent = QDir::currentPath();
    qputenv("APPDATA", QDir::toNativeSeparators(appData.path()).toUtf8());
    // The program's folder is the test program's own (the current one without an application).
    const QString beside = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : program.path();
    // The current folder is moved to an empty one, away from the program's folder when an
    // application exists, so that the two cannot be confused.
    ASSERT_TRUE(QDir::setCurrent(program.path()));
    EXPECT_EQ(QDir(ConfigFolder()), QDir(appData.filePath(u8("Quovalis"))));
    // Asking for the folder also creates it, since the temporary APPDATA started empty.
    EXPECT_TRUE(QDir(appData.filePath(u8("Quovalis"))).exists());
    QFile ini(QDir(beside).filePath(u8("Quovalis.ini")));
    // The file is about to be created in a real folder and removed afterwards, so one that already
    // exists must stop the test before it is overwritten.
    ASSERT_FALSE(ini.exists());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    // An empty Quovalis.ini is enough: its presence beside the program takes precedence over
    // APPDATA.
    EXPECT_EQ(QDir(ConfigFolder()), QDir(beside)); // a copy run from a stick
    ini.remove();
    // Windows does not remove a folder that is a process's current one, so this must come before
    // the temporary folders are destroyed.
    ASSERT_TRUE(QDir::setCurrent(oldCurrent));
    qputenv("APPDATA", oldAppData);
}

TEST(WindowsFiles, TheJournalsFileIsWrittenThroughAndRefusesAFolder) {
    QTemporaryDir dir;
    DurableFile file;
    // Create and Write return an optional that holds a value on failure, so false means success
    // here.
    ASSERT_FALSE(file.Create(dir.filePath(u8("j.journal"))).has_value());
    EXPECT_FALSE(file.Write("#Quovalis journal 1\r\n").has_value());
    EXPECT_FALSE(file.Write("ligne\r\n").has_value());
    {
        // Shared for reading while written: the recovery may look at it.
        QFile reader(dir.filePath(u8("j.journal")));
        ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
        // Both writes must be visible while the file is still open, with no call to Close in
        // between.
        EXPECT_EQ(reader.readAll(), QByteArray("#Quovalis journal 1\r\nligne\r\n"));
    }
    file.Close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(u8("folder")));
    DurableFile onFolder;
    EXPECT_TRUE(onFolder.Create(dir.filePath(u8("folder"))).has_value());
    EXPECT_FALSE(onFolder.IsOpen());
}

} // namespace
