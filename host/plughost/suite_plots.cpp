#include "suite_plots.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "host_error.h"
#include "hosted_plugin.h"
#include "magnitude_response.h"
#include "offline_render.h"
#include "plot_figure.h"
#include "plugin_locator.h"
#include "value_search.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kBlock = 512;
constexpr size_t kImpulseFrames = 16384;

// One of our plug-ins opened for measuring, its parameters set by name.
class Subject {
public:
    explicit Subject(const std::string& product) : host(checkedPath(product), kRate, kBlock) {}

    int index(const std::string& name) { return resolveParameter(host.instance(), host.parameterCount(), name); }
    void set(const std::string& name, float value) { host.instance().setParameter(index(name), value); }
    // Sets the parameter where its display shows `target` (in its own unit).
    void show(const std::string& name, double target) { valueForDisplay(host.instance(), index(name), target); }
    std::vector<DisplayChoice> choices(const std::string& name) { return displayChoices(host.instance(), index(name)); }

    // Renders from cleared history.
    StereoBuffer run(const StereoBuffer& input) {
        host.suspend();
        host.resume();
        return renderOffline(host, input, RenderJob{}).audio;
    }
    std::vector<float> impulseResponse() {
        StereoBuffer impulse(kImpulseFrames);
        impulse.left[0] = impulse.right[0] = 1.0f;
        return run(impulse).left;
    }

private:
    static std::string checkedPath(const std::string& product) {
        const std::string path = suitePluginPath(product);
        std::error_code error;
        if (!std::filesystem::exists(path, error)) throw HostError(product + " is not built (expected " + path + ")");
        return path;
    }
    HostedPlugin host;
};

std::string figurePath(const std::string& outDir, const std::string& name) {
    return (std::filesystem::path(outDir) / name).string();
}

}  // namespace

std::vector<std::string> plotTarvelResponses(const std::string& outDir) {
    Subject tarvel("Tarvel");
    tarvel.show("CutoffFreq", 1000.0);
    tarvel.show("Resonance", 20.0);   // Q 2
    tarvel.show("FilterGain", 12.0);  // for Peaking and the shelves
    tarvel.show("Mix", 100.0);
    tarvel.show("Input", 100.0);
    tarvel.show("Output", 100.0);
    const std::vector<double> frequencies = logFrequencies(20.0, 20000.0, 400);
    Panel panel{"Tarvel: eight responses, 1 kHz, resonance 20 %, gain +12 dB (impulse measured)",
                "frequency (Hz)",
                "magnitude (dB)",
                true,
                20.0,
                20000.0,
                -48.0,
                24.0,
                {}};
    int colour = 0;
    for (const DisplayChoice& response : tarvel.choices("FilterType")) {
        tarvel.set("FilterType", response.value);
        panel.curves.push_back(
            {frequencies, magnitudeAt(tarvel.impulseResponse(), kRate, frequencies), response.text, colour++, false});
    }
    return drawFigure(figurePath(outDir, "tarvel-responses"), {panel});
}

std::vector<std::string> plotMarovexBands(const std::string& outDir) {
    Subject marovex("Marovex");
    const std::vector<double> frequencies = logFrequencies(20.0, 20000.0, 400);
    Panel panel{"Marovex: low (solid) and high (dashed) band at three crossovers",
                "frequency (Hz)",
                "magnitude (dB)",
                true,
                20.0,
                20000.0,
                -60.0,
                6.0,
                {}};
    marovex.show("LF Wet", 0.0);
    marovex.show("HF Wet", 0.0);
    int colour = 0;
    for (double crossover : {200.0, 1000.0, 5000.0}) {
        marovex.show("DividingFreq", crossover);
        for (bool low : {true, false}) {
            marovex.show("LF Dry", low ? 100.0 : 0.0);
            marovex.show("HF Dry", low ? 0.0 : 100.0);
            const std::string label = std::to_string(static_cast<int>(crossover)) + " Hz " + (low ? "low" : "high");
            panel.curves.push_back(
                {frequencies, magnitudeAt(marovex.impulseResponse(), kRate, frequencies), label, colour, !low});
        }
        ++colour;
    }
    return drawFigure(figurePath(outDir, "marovex-bands"), {panel});
}

std::vector<std::string> plotKelbrinCurves(const std::string& outDir) {
    Subject kelbrin("Kelbrin");
    kelbrin.show("InputGain", 0.0);
    kelbrin.show("OutputGain", 0.0);
    kelbrin.show("Threshold", -30.0);
    kelbrin.show("AttackTime", 0.0);
    kelbrin.show("ReleaseTime", 5.0);
    kelbrin.set("ARC", 0.0f);
    struct Setting {
        double ratio, knee;
        const char* label;
        bool dashed;
    };
    const Setting settings[] = {{1, 0, "1:1", false},
                                {2, 0, "2:1", false},
                                {4, 0, "4:1", false},
                                {10, 0, "10:1", false},
                                {INFINITY, 0, "oo:1", false},
                                {4, 50, "4:1, knee 50 %", true},
                                {4, 100, "4:1, knee 100 %", true}};
    Panel panel{"Kelbrin: static curve, threshold -30 dB (steady level, settled)",
                "input level (dBFS)",
                "output level (dBFS)",
                false,
                -60.0,
                0.0,
                -60.0,
                0.0,
                {}};
    const size_t settle = static_cast<size_t>(0.2 * kRate);
    int colour = 0;
    for (const Setting& setting : settings) {
        if (std::isinf(setting.ratio))
            kelbrin.set("Ratio", 1.0f);
        else
            kelbrin.show("Ratio", setting.ratio);
        kelbrin.show("Softknee", setting.knee);
        Curve curve{{}, {}, setting.label, colour++, setting.dashed};
        for (double level = -60.0; level <= 0.0; level += 1.0) {
            const float amplitude = static_cast<float>(std::pow(10.0, level / 20.0));
            const StereoBuffer out = kelbrin.run(StereoBuffer(settle, amplitude));
            curve.x.push_back(level);
            curve.y.push_back(20.0 * std::log10(std::max(1e-9, std::fabs(static_cast<double>(out.left.back())))));
        }
        panel.curves.push_back(curve);
    }
    return drawFigure(figurePath(outDir, "kelbrin-curves"), {panel});
}

std::vector<std::string> plotOskwinGains(const std::string& outDir) {
    Subject oskwin("Oskwin");
    oskwin.show("Frequency", 2.0);
    oskwin.show("Range", 100.0);
    oskwin.show("1-2 Mix", 0.0);
    oskwin.show("LFO1Phase", 0.0);
    oskwin.show("InitialPhase", 0.0);
    oskwin.show("  Mix->", 100.0);
    oskwin.show("->Output->", 100.0);
    const std::vector<DisplayChoice> modes = oskwin.choices("->FXType");
    const std::vector<DisplayChoice> waveforms = oskwin.choices("LFO1Type");
    const size_t frames = static_cast<size_t>(kRate);  // one second of DC 1.0: the output is the gain
    constexpr size_t kStride = 20;

    std::vector<Panel> panels;
    for (const DisplayChoice& mode : modes) {
        oskwin.set("->FXType", mode.value);
        Panel panel{"", "time (s)", "gain", false, 0.0, 1.0, -0.05, 1.05, {}};
        bool sidesDiffer = false;
        int colour = 0;
        for (const DisplayChoice& waveform : waveforms) {
            oskwin.set("LFO1Type", waveform.value);
            const StereoBuffer out = oskwin.run(StereoBuffer(frames, 1.0f));
            Curve left{{}, {}, waveform.text, colour, false}, right{{}, {}, "", colour, true};
            for (size_t i = 0; i < frames; i += kStride) {
                left.x.push_back(i / kRate);
                left.y.push_back(out.left[i]);
                right.x.push_back(i / kRate);
                right.y.push_back(out.right[i]);
            }
            const bool differ = out.left != out.right;
            sidesDiffer = sidesDiffer || differ;
            panel.curves.push_back(left);
            if (differ) panel.curves.push_back(right);
            ++colour;
        }
        panel.title = "Oskwin: gain over time, " + mode.text + " (LFO 1 at 2 Hz, range 100 %" +
                      (sidesDiffer ? "; solid left, dashed right)" : "; both sides alike)");
        panels.push_back(panel);
    }
    return drawFigure(figurePath(outDir, "oskwin-gains"), panels);
}

const std::vector<SuitePlot>& suitePlots() {
    static const std::vector<SuitePlot> plots = {{"Tarvel", plotTarvelResponses},
                                                 {"Marovex", plotMarovexBands},
                                                 {"Kelbrin", plotKelbrinCurves},
                                                 {"Oskwin", plotOskwinGains}};
    return plots;
}
