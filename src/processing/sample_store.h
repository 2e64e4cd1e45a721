#pragma once

#include "acquisition/acquisition_state.h"

#include <QString>

#include <array>
#include <memory>

namespace quovalis {

constexpr int SampleLimit = 31800;

struct SampleRecord {
    double Value1 = 0;
    double Value2 = 0;
};

// The clock time of a reading, cut to 80 characters; kept inline so that storing a reading
// never allocates.
struct StoredTime {
    static constexpr int Capacity = 80;

    void Set(const QString& text);
    QString Text() const;

    std::array<char16_t, Capacity> chars{};
    unsigned char length = 0;
};

// Readings of the current test, from index 1; index 0 stays empty. Values and times are held
// apart so that a redraw walking every value reads them packed.
class SampleStore {
  public:
    SampleStore();

    SampleRecord& Record(int i) { return storage_->records[static_cast<std::size_t>(i)]; }
    const SampleRecord& Record(int i) const { return storage_->records[static_cast<std::size_t>(i)]; }
    StoredTime& Time(int i) { return storage_->times[static_cast<std::size_t>(i)]; }
    const StoredTime& Time(int i) const { return storage_->times[static_cast<std::size_t>(i)]; }

    int SampleCount = 0;
    int TracingStartIndex = NoTracingMark;

  private:
    struct Storage {
        std::array<SampleRecord, SampleLimit + 1> records;
        std::array<StoredTime, SampleLimit + 1> times;
    };
    std::unique_ptr<Storage> storage_;
};

} // namespace quovalis
