#pragma once

// Every threshold of a gauging's analysis, in one record. Each is in seconds, in steps of the
// recording's own clock (its median step), or a share of the curve's own scale: its noise, the
// meter's resolution, the peak's height, the rise's duration. docs/DISCHARGE.md says where each
// comes from.
namespace quovalis {

struct GaugingRules {
    // A step this many median steps long, or a clock going back, is a hole: the readings on
    // either side are two stretches.
    double holeSteps = 10;

    // The quiet band of a background: this many noise deviations, at least this many steps of
    // the meter.
    double bandNoise = 4;
    double bandResolution = 2;

    // Rises are looked for on the readings averaged over windows from this many seconds to
    // this many, each twice the last, while a stretch holds this many windows; a rise is seen
    // where the window's mean stands this many deviations of its own noise above the readings
    // before it.
    double scaleFirstSeconds = 10;
    double scaleLastSeconds = 1200;
    int scaleWindows = 8;
    double detectNoise = 5;
    // A rise is judged on readings averaged over this fraction of its own duration: smooth
    // enough to read a small slug, fine enough to keep its shape.
    double riseReadings = 4;
    // A rise longer than this is the stream's own swing (a day's cycle, a rain), no slug.
    double maxRiseSeconds = 3600;
    // A rise that takes more than this share of its height in one step is a jump.
    double jumpShare = 0.5;
    // A slug stands this high above its background: deviations of the noise at its own scale,
    // steps of the meter.
    double slugNoise = 6;
    double heightResolution = 10;
    // ...and this many deviations of its baseline's readings (a wiggle of the background is none).
    double slugSpread = 6;
    // A fall from a peak, or a next rise: deviations of the noise, steps of the meter.
    double fallNoise = 20;
    double fallResolution = 10;

    // The background before a rise: up to this many readings to the mark, at least this many,
    // and over no more than this many times the rise's duration (a drifting background is read
    // where it stood when the salt came).
    int baselineMaxSteps = 100;
    int baselineMinSteps = 10;
    double baselineRise = 6;
    // Its slope is this small a share of the rise's own (a creep is followed, not risen from).
    double creepShare = 0.02;
    // It is known at least as long as the rise that follows, and strays from its trend by less
    // than this share of the height over that time (a day's cycle is no background).
    double backgroundRise = 0.5;
    double backgroundShare = 0.1;
    // A creep under it moves by less than this share of the height over that time, and is
    // flatter than this share of the rise's slope.
    double creepMoved = 0.3;
    double trendShare = 0.15;

    // A passage lasts this long and holds this many readings; its peak this many above half its
    // height (a peak covered by five readings is the coarsest a curve can be read from).
    double minPassageSeconds = 20;
    int minPassageSteps = 10;
    int minPeakReadings = 5;
    // Its top holds within this share of the height for no longer than its rise took (a bucket
    // calibration's steps, a probe dipped in salt water, hold theirs).
    double plateauShare = 0.03;
    double plateauNoise = 2; // ...or of this many deviations of the noise at its scale
    double plateauRise = 1.5;
    int plateauSteps = 5;
    // A rise settling this far from the level before is a step (a probe put into the water),
    // no slug.
    double stepShare = 0.3;
    // From its peak, the curve takes at least this share of the time it rose from half its
    // height to come back down to it.
    double fallRise = 0.5;

    // Out of the water a probe reads near nothing: this share of the level before or less.
    double outOfWaterShare = 0.5;

    // The tail: judged over this many steps, at least this many rise times.
    int tailWindowSteps = 10;
    double tailWindowRise = 2;
    // Flat once it no longer comes down by this share of the height over that window.
    double flatShare = 0.002;
    // Back at the level before: the mean of this many readings within this share of the height.
    int returnSteps = 30;
    double returnShare = 0.001;
    // Not flat this many rise times after the peak: a passage without an end.
    double maxTailRise = 40;

    // Flags.
    double baseMovedShare = 0.03; // the two levels apart by this share of the height
    double driftShare = 0.05;     // a baseline's drift over the passage, of the area
    double peakOverNoise = 10;    // a weak peak, in noise deviations
    double notBackShare = 0.05;   // still this share of the height above: not back
    int notBackReadings = 10;     // the last readings whose mean says so
    double spikeNoise = 5;        // a spike stands this many deviations...
    double spikeShare = 0.10;     // ...and this share of the height from both neighbours
    int fewReadings = 30;         // readings from the mark to the return
    int shortBaseline = 10;
    // A slope from fewer readings, carried across a passage many times longer, is a guess.
    int driftReadings = 30;
    double massLow = 10, massHigh = 500000; // g
    double cfLow = 0.2, cfHigh = 2;         // mg/L per µS/cm
};

} // namespace quovalis
