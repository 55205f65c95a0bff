// Outside text as the value list of a cam table ("master,slave;...") and, line by line, as the
// lists of an angular cam table that become Gantt operations. Every number handed on is finite;
// a profile has an element per point, starting and ending flat, within its master and slave
// ranges; the Gantt steps follow one another, one per list.
#include "plugin/geomcore/build3d/buildMCD.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

static void Require(bool ok) {
    if (!ok) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const mzComStringC text = mzComStringC::fromUtf8(bytes.c_str());

    const camProfileS cam = readCamProfile(text);
    Require(!cam.elements.empty());
    Require(cam.elements.front().inSlope == 0 && cam.elements.back().outSlope == 0);
    Require(cam.masterMin == cam.elements.front().master && cam.masterMax == cam.elements.back().master);
    Require(std::isfinite(cam.slaveMin) && std::isfinite(cam.slaveMax) && cam.slaveMin <= cam.slaveMax);
    for (const camElementS& e : cam.elements) {
        Require(std::isfinite(e.master) && std::isfinite(e.slave) && std::isfinite(e.inSlope) &&
                std::isfinite(e.outSlope));
        Require(e.slave >= cam.slaveMin && e.slave <= cam.slaveMax);
    }

    std::vector<mzComStringC> lists;
    size_t start = 0;
    for (size_t i = 0; i <= bytes.size() && lists.size() < 64; ++i)
        if (i == bytes.size() || bytes[i] == '\n') {
            lists.push_back(mzComStringC::fromUtf8(bytes.substr(start, i - start).c_str()));
            start = i + 1;
        }
    const std::vector<ganttStepS> steps = readGanttSteps(lists);
    Require(steps.size() == lists.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        const ganttStepS& s = steps[i];
        Require(std::isfinite(s.startTime) && std::isfinite(s.endTime) && std::isfinite(s.startValue) &&
                std::isfinite(s.endValue) && std::isfinite(s.speed));
        Require(!s.flat || s.speed == 0);
        if (i > 0) Require(s.startTime == steps[i - 1].endTime && s.startValue == steps[i - 1].endValue);
    }
    return 0;
}
