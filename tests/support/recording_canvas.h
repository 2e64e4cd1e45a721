#pragma once

#include "graph/plot_canvas.h"

#include <vector>

// Remembers every drawing call, with fixed text metrics.
class RecordingCanvas : public quovalis::PlotCanvas {
  public:
    struct Call {
        char kind; // 'F' fill, 'L' line, 'E' ellipse, 'T' text
        int a, b, c, d;
        quovalis::Colour colour;
        int width;
        QString text;
    };

    RecordingCanvas(int w, int h) : w_(w), h_(h) {}
    int Width() const override { return w_; }
    int Height() const override { return h_; }
    void FillRect(int l, int t, int r, int b, quovalis::Colour c) override { calls.push_back({'F', l, t, r, b, c, 0, {}}); }
    void Line(int x1, int y1, int x2, int y2, quovalis::Colour c, int w) override {
        calls.push_back({'L', x1, y1, x2, y2, c, w, {}});
    }
    void Ellipse(int l, int t, int r, int b, quovalis::Colour o, quovalis::Colour) override {
        calls.push_back({'E', l, t, r, b, o, 0, {}});
    }
    quovalis::TextExtent Measure(const QString& text) const override {
        return {static_cast<int>(text.size()) * 6, 12, 10};
    }
    void Text(int x, int y, const QString& t, quovalis::Colour c) override { calls.push_back({'T', x, y, 0, 0, c, 0, t}); }

    std::vector<Call> of(char kind) const {
        std::vector<Call> out;
        for (const auto& c : calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }
    std::vector<Call> calls;

  private:
    int w_, h_;
};
