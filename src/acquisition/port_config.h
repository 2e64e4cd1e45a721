#pragma once

#include <QString>

#include <array>

namespace quovalis {

constexpr std::array<int, 13> BaudTable = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200};

enum class Parity { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBits { One = 0, OneAndHalf = 1, Two = 2 };

struct PortSettings {
    int baudIndex = 5;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;
    Parity parity = Parity::None;
    int baud() const { return BaudTable[static_cast<std::size_t>(baudIndex)]; }
};

// The settings of a configuration text such as "COM7: bauds=9600 parity=N data=8 stop=1".
// Unknown texts fall back to 4800 baud, no parity, 8 data bits, one stop bit.
PortSettings ParsePortConfig(const QString& config);

// The serial device of COM n: $QUOVALIS_COM<n>, else the line "COM<n>=<device>" of
// Quovalis.ports in the configuration folder, else /dev/ttyUSB<n-1>, /dev/ttyACM<n-1> when
// present, else /dev/ttyS<n-1>; on Windows \\.\COM<n>.
QString DeviceForPort(int n);

} // namespace quovalis
