#pragma once

// Steps the acquisition loop from the test: every pass rests 10 ms once, and that is where the
// test acts; the decoded readings are caught instead of processed; the ports can be fakes.
#include "fake_platform.h"
#include "fake_ports.h"
#include "session/run_session.h"

#include <functional>
#include <memory>
#include <vector>

struct Handed {
    QString text;
    QString time;
};

struct LoopStepper {
    void Install(quovalis::RunSession& session, FakePlatform& platform) {
        session.SetReadingHandler([this](quovalis::ReadingContext& ctx) {
            handed.push_back({ctx.ReadingText, ctx.ReadingTime});
        });
        platform.SetSleep([this, &session](int ms) {
            sleeps.push_back(ms);
            if (ms != 10) return;
            ++passes;
            if (onPass) onPass(passes);
            if (passes >= stopAfter) session.StagedState().acquisition.StopRequested = true;
        });
    }
    void UseFakePorts(quovalis::RunSession& session) {
        auto line = std::make_unique<FakeLinePort>();
        auto chars = std::make_unique<FakeCharPort>();
        linePort = line.get();
        charPort = chars.get();
        session.SetPorts(std::move(line), std::move(chars));
    }

    std::vector<Handed> handed;
    std::vector<int> sleeps;
    int passes = 0;
    int stopAfter = 1000;
    std::function<void(int)> onPass;
    FakeLinePort* linePort = nullptr;
    FakeCharPort* charPort = nullptr;
};
