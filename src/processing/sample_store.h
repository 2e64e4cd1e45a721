#pragma once

#include <QString>

#include <array>
#include <memory>

namespace quovalis {

constexpr int SampleLimit = 31800;
constexpr int NoTracingMark = 32000;

struct SampleRecord {
    static constexpr int TimeCapacity = 80;

    // The clock time of the reading, cut to 80 characters; kept inline so that storing a
    // reading never allocates.
    void SetTimeText(const QString& text);
    QString TimeText() const;

    std::array<char16_t, TimeCapacity> time{};
    unsigned char timeLength = 0;
    double Value1 = 0;
    double Value2 = 0;
};

// Readings of the current test, from index 1; index 0 stays empty.
class SampleStore {
  public:
    SampleStore();

    SampleRecord& Record(int i) { return records_[static_cast<std::size_t>(i)]; }
    const SampleRecord& Record(int i) const { return records_[static_cast<std::size_t>(i)]; }

    int SampleCount = 0;
    int TracingStartIndex = NoTracingMark;

  private:
    std::unique_ptr<std::array<SampleRecord, SampleLimit + 1>> storage_;
    std::array<SampleRecord, SampleLimit + 1>& records_;
};

} // namespace quovalis
