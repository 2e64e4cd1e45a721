/*
 * Copies a reading's clock text into fixed inline UTF-16 storage and back, and allocates the
 * record and time arrays once, on the heap.
 */
#include "processing/sample_store.h"

namespace quovalis {

void StoredTime::Set(const QString& text) {
    const auto n = std::min<qsizetype>(text.size(), Capacity);
    for (qsizetype i = 0; i < n; ++i) chars[static_cast<std::size_t>(i)] = text.at(i).unicode();
    length = static_cast<unsigned char>(n);
}

QString StoredTime::Text() const { return QString(reinterpret_cast<const QChar*>(chars.data()), length); }

SampleStore::SampleStore() : storage_(std::make_unique<Storage>()) {}

} // namespace quovalis
