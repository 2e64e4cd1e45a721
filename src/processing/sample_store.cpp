#include "processing/sample_store.h"

namespace quovalis {

void SampleRecord::SetTimeText(const QString& text) {
    const auto n = std::min<qsizetype>(text.size(), TimeCapacity);
    for (qsizetype i = 0; i < n; ++i) time[static_cast<std::size_t>(i)] = text.at(i).unicode();
    timeLength = static_cast<unsigned char>(n);
}

QString SampleRecord::TimeText() const {
    return QString(reinterpret_cast<const QChar*>(time.data()), timeLength);
}

SampleStore::SampleStore()
    : storage_(std::make_unique<std::array<SampleRecord, SampleLimit + 1>>()), records_(*storage_) {}

} // namespace quovalis
