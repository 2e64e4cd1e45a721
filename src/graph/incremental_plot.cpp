#include "graph/incremental_plot.h"

#include "graph/qimage_canvas.h"

#include <algorithm>
#include <unordered_map>

namespace quovalis {
namespace {

// Room around a text for glyphs reaching past their advance.
constexpr int kTextMargin = 4;
// Room around a dot for its outline (as the canvas stamps it).
constexpr int kDotMargin = 2;

// Writes the calls down; sizes and text extents come from the canvas that will draw them.
class RecordingCanvas : public PlotCanvas {
  public:
    using Extents = std::unordered_map<QString, TextExtent>;
    RecordingCanvas(const PlotCanvas& target, PlotParts& parts, Extents& extents)
        : target_(target), parts_(parts), extents_(extents) {
        if (extents_.size() > 4096) extents_.clear();
        for (auto& p : parts_)
            p.clear();
        used_ = 0;
    }
    ~RecordingCanvas() override { parts_.resize(used_); }
    int Width() const override { return target_.Width(); }
    int Height() const override { return target_.Height(); }
    void BeginPart() override {
        if (used_ == parts_.size()) parts_.emplace_back();
        ++used_;
    }
    void FillRect(int left, int top, int right, int bottom, Colour colour) override {
        add({PlotItem::Kind::Fill, left, top, right, bottom, colour, 0, 0, {}});
    }
    void Line(int x1, int y1, int x2, int y2, Colour colour, int penWidth) override {
        add({PlotItem::Kind::Line, x1, y1, x2, y2, colour, 0, penWidth, {}});
    }
    void Ellipse(int left, int top, int right, int bottom, Colour outline, Colour fill) override {
        add({PlotItem::Kind::Ellipse, left, top, right, bottom, outline, fill, 0, {}});
    }
    TextExtent Measure(const QString& text) const override {
        auto it = extents_.find(text);
        if (it == extents_.end()) it = extents_.emplace(text, target_.Measure(text)).first;
        return it->second;
    }
    void Text(int x, int y, const QString& text, Colour colour) override {
        add({PlotItem::Kind::Text, x, y, x, y, colour, 0, Measure(text).width, text});
    }

  private:
    void add(PlotItem item) {
        if (used_ == 0) BeginPart();
        parts_[used_ - 1].push_back(std::move(item));
    }
    const PlotCanvas& target_;
    PlotParts& parts_;
    std::size_t used_ = 0;
    Extents& extents_;
};

void replay(PlotCanvas& canvas, const PlotItem& item) {
    switch (item.kind) {
    case PlotItem::Kind::Fill:
        canvas.FillRect(item.x1, item.y1, item.x2, item.y2, item.colour);
        break;
    case PlotItem::Kind::Line:
        canvas.Line(item.x1, item.y1, item.x2, item.y2, item.colour, item.width);
        break;
    case PlotItem::Kind::Ellipse:
        canvas.Ellipse(item.x1, item.y1, item.x2, item.y2, item.colour, item.fill);
        break;
    case PlotItem::Kind::Text:
        canvas.Text(item.x1, item.y1, item.text, item.colour);
        break;
    }
}

bool overlaps(Columns a, Columns b) {
    return a.left < b.right && b.left < a.right;
}

// Sorted, with touching or overlapping columns joined.
void merge(std::vector<Columns>& cs) {
    std::sort(cs.begin(), cs.end(), [](Columns a, Columns b) { return a.left < b.left; });
    std::size_t out = 0;
    for (const Columns c : cs) {
        if (out > 0 && c.left <= cs[out - 1].right)
            cs[out - 1].right = std::max(cs[out - 1].right, c.right);
        else
            cs[out++] = c;
    }
    cs.resize(out);
}

} // namespace

Columns ColumnsOf(const PlotItem& item) {
    switch (item.kind) {
    case PlotItem::Kind::Fill:
        return {item.x1, item.x2};
    case PlotItem::Kind::Line: {
        const int reach = std::max(item.width, 1) / 2 + 1;
        return {std::min(item.x1, item.x2) - reach, std::max(item.x1, item.x2) + reach + 1};
    }
    case PlotItem::Kind::Ellipse:
        return {item.x1 - kDotMargin, item.x2 + kDotMargin};
    case PlotItem::Kind::Text:
        return {item.x1 - kTextMargin, item.x1 + item.width + kTextMargin};
    }
    return {};
}

bool Uncuttable(const PlotItem& item) {
    switch (item.kind) {
    case PlotItem::Kind::Fill:
        return false;
    // A straight line is a filled rectangle, a thin slanted one is stepped from its ends the
    // same with or without a clip; a wide slanted one is a polygon whose edges a clip moves.
    case PlotItem::Kind::Line:
        return (item.x1 == item.x2) == (item.y1 == item.y2) && item.width > 1;
    // A dot is stamped pixel by pixel; a large ellipse is the painter's.
    case PlotItem::Kind::Ellipse:
        return item.x2 - item.x1 > 64 || item.y2 - item.y1 > 64;
    case PlotItem::Kind::Text:
        return true;
    }
    return true;
}

std::vector<Columns> ChangedColumns(const PlotParts& before, const PlotParts& now, int width) {
    std::vector<Columns> cs;
    const std::size_t parts = std::max(before.size(), now.size());
    for (std::size_t p = 0; p < parts; ++p) {
        static const std::vector<PlotItem> none;
        const auto& a = p < before.size() ? before[p] : none;
        const auto& b = p < now.size() ? now[p] : none;
        for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (i < a.size() && i < b.size() && a[i] == b[i]) continue;
            if (i < a.size()) cs.push_back(ColumnsOf(a[i]));
            if (i < b.size()) cs.push_back(ColumnsOf(b[i]));
        }
    }
    for (Columns& c : cs)
        c = {std::clamp(c.left, 0, width), std::clamp(c.right, 0, width)};
    std::erase_if(cs, [](Columns c) { return c.right <= c.left; });
    merge(cs);
    // Widened until stable: a widened column may reach another uncuttable item.
    std::vector<Columns> whole;
    if (!cs.empty())
        for (const auto& part : now)
            for (const PlotItem& item : part)
                if (Uncuttable(item)) whole.push_back(ColumnsOf(item));
    for (bool grown = !cs.empty(); grown;) {
        grown = false;
        for (const Columns span : whole) {
            for (Columns& c : cs) {
                if (!overlaps(c, span) || (span.left >= c.left && span.right <= c.right)) continue;
                const Columns wide{std::max(0, std::min(c.left, span.left)),
                                   std::min(width, std::max(c.right, span.right))};
                if (wide.left != c.left || wide.right != c.right) {
                    c = wide;
                    grown = true;
                }
            }
        }
        merge(cs);
    }
    return cs;
}

QRegion IncrementalPlot::Draw(QImage& image, const PlotInputs& in, AxisRange& axis1,
                              AxisRange& axis2) {
    QRegion changed;
    const bool touched = image.cacheKey() != imageKey_; // painted over, filled or replaced
    {
        QImageCanvas canvas(image);
        {
            RecordingCanvas recorder(canvas, next_, extents_);
            RedrawPlot(recorder, in, axis1, axis2);
        }
        const bool whole = !drawn_ || touched || last_.size() != next_.size();
        if (whole) {
            for (const auto& part : next_)
                for (const PlotItem& item : part)
                    replay(canvas, item);
            changed = QRect(0, 0, canvas.Width(), canvas.Height());
        } else {
            const std::vector<Columns> columns = ChangedColumns(last_, next_, canvas.Width());
            if (!columns.empty()) {
                spans_.clear();
                for (const auto& part : next_)
                    for (const PlotItem& item : part)
                        spans_.push_back(ColumnsOf(item));
            }
            for (const Columns c : columns) {
                canvas.SetClip(c.left, 0, c.right, canvas.Height());
                std::size_t k = 0;
                for (const auto& part : next_)
                    for (const PlotItem& item : part)
                        if (overlaps(spans_[k++], c)) replay(canvas, item);
                changed += QRect(c.left, 0, c.right - c.left, canvas.Height());
            }
        }
    }
    std::swap(last_, next_);
    drawn_ = true;
    imageKey_ = image.cacheKey();
    return changed;
}

} // namespace quovalis
