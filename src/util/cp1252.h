#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Instruments, the instrument file, the parameter file and the measurement files all speak
// Windows-1252; inside the program text is QString.
namespace quovalis::cp1252 {

// Character of one Windows-1252 byte. The five unassigned bytes map to the C1 control of
// the same code, so that every byte survives a round trip.
QChar toChar(unsigned char byte);

// Byte of a character, or -1 when the character lies outside Windows-1252.
int toByte(QChar ch);

QString decode(const QByteArray& bytes);
// A file from elsewhere (a logger's export, a file saved again by an editor): UTF-8 when it
// starts with its byte order mark or is valid UTF-8 holding other than ASCII, else
// Windows-1252. A Windows-1252 text with accents is almost never valid UTF-8.
QString decodeText(const QByteArray& bytes);

// Characters outside Windows-1252 become "?".
QByteArray encode(const QString& text);

} // namespace quovalis::cp1252
