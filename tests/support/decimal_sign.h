#pragma once

#include "qt_printers.h"
#include "util/numparse.h"

#include <QChar>

// Sets PcDecimalSign for one test and puts the previous sign back afterwards.
class DecimalSignScope {
  public:
    explicit DecimalSignScope(QChar sign) : saved_(quovalis::PcDecimalSign()) {
        quovalis::SetPcDecimalSign(sign);
    }
    ~DecimalSignScope() { quovalis::SetPcDecimalSign(saved_); }
    DecimalSignScope(const DecimalSignScope&) = delete;
    DecimalSignScope& operator=(const DecimalSignScope&) = delete;

  private:
    QChar saved_;
};
