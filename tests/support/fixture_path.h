/*
 * Locates and reads test data under a folder fixed at compile time.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#ifndef QUOVALIS_TEST_DATA
#error "QUOVALIS_TEST_DATA must name the tests folder"
#endif

inline QString TestDataPath(const char* relative) {
    return QStringLiteral(QUOVALIS_TEST_DATA "/") + QString::fromUtf8(relative);
}

inline QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    /* An unopenable file looks just like an empty one. */
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
