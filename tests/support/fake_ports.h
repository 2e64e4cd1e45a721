/*
 * Tests load input into the public fields, let the code drive the port, then read back what it
 * set. One fake hands out whole bursts, the other single bytes.
 */
#pragma once

#include "acquisition/ports.h"

#include <QByteArray>
#include <QString>

#include <deque>

// Ports that play prepared input and record what was asked of them.
class FakeCharPort : public quovalis::CharPort {
  public:
    bool Open(const QString& config) override {
        // The number is dropped; if PortNumberOf throws on config, nothing is recorded as opened.
        quovalis::PortNumberOf(config);
        opened = config;
        open = true;
        return true;
    }
    QByteArray ReadBurstBytes() override {
        // front() on an empty deque is undefined, so a drained queue gives an empty burst.
        if (bursts.empty()) return {};
        QByteArray b = bursts.front();
        bursts.pop_front();
        return b;
    }
    void SetDtr(bool on) override { dtr = on; }
    void SetRts(bool on) override { rts = on; }
    bool IsOpen() const override { return open; }
    void Close() override {
        ++closes;
        open = false;
    }

    std::deque<QByteArray> bursts;
    QString opened;
    bool open = false;
    int closes = 0;
    // -1 until first set, then 0 or 1.
    int dtr = -1;
    int rts = -1;
};

class FakeLinePort : public quovalis::LinePort {
  public:
    bool Open(const QString& config) override {
        quovalis::PortNumberOf(config);
        opened = config;
        return true;
    }
    void SetTimeouts(int ms) override { timeout = ms; }
    void SetQueues(int n) override { queues = n; }
    void Purge() override { ++purges; }
    // The cast keeps byte 0xFF at 255, distinct from the -1 that means the input is used up.
    int ReadByte() override { return pos < input.size() ? static_cast<unsigned char>(input[pos++]) : -1; }
    void SetDtr(bool on) override { dtr = on; }
    void SetRts(bool on) override { rts = on; }
    void Close() override { ++closes; }

    QByteArray input;
    qsizetype pos = 0;
    QString opened;
    int timeout = -1;
    int queues = -1;
    int purges = 0;
    int closes = 0;
    int dtr = -1;
    int rts = -1;
};
