#pragma once

#include "fake_platform.h"

// A fake platform in force for its own lifetime, for tests that run the core without a
// program (the program installs the platform it is given).
class DialogRecorder : public FakePlatform {
  public:
    DialogRecorder() = default;
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

  private:
    quovalis::PlatformScope scope_{*this};
};
