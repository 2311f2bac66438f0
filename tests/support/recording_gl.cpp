/*
 * Keeps each drawing call as a name with its arguments as doubles, and answers questions about the
 * list afterwards. The overrides append through record(), so a call's position in calls_ is its
 * place in time, and the queries walk that list without changing it. Names are matched as plain
 * strings, so a query finds a call only under the exact spelling its override recorded.
 * primitives() also carries state from call to call: whether a begin is open, and the current
 * colour.
 */
#include "tests/support/recording_gl.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace cm {

std::string GlCall::text() const {
    // Nine significant digits tell any two floats apart: 0.8f, widened to double, prints as
    // 0.800000012. Doubles that differ only beyond the ninth digit print alike.
    std::string out = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Room for the two-character separator and the longest finite number, such as
        // -1.23456789e-308 with 16 characters, plus the closing null.
        char buf[40];
        std::snprintf(buf, sizeof buf, "%s%.9g", i ? ", " : "", args[i]);
        out += buf;
    }
    return out + ")";
}

void RecordingGl::record(std::string_view name, std::vector<double> args) {
    calls_.push_back({std::string(name), std::move(args)});
}

void RecordingGl::makeCurrent() {
    record("makeCurrent", {});
}
void RecordingGl::present() {
    record("present", {});
}
void RecordingGl::viewport(int x, int y, int width, int height) {
    // The casts are required: braces reject an int variable as a double because that counts as
    // narrowing. No value is lost, as a double holds every 32-bit integer exactly.
    record("viewport", {double(x), double(y), double(width), double(height)});
}
void RecordingGl::clearColor(float r, float g, float b, float a) {
    record("clearColor", {r, g, b, a});
}
void RecordingGl::clear(unsigned mask) {
    record("clear", {double(mask)});
}
void RecordingGl::enable(unsigned cap) {
    record("enable", {double(cap)});
}
void RecordingGl::disable(unsigned cap) {
    record("disable", {double(cap)});
}
void RecordingGl::loadIdentity() {
    record("loadIdentity", {});
}
void RecordingGl::scalef(float x, float y, float z) {
    record("scalef", {x, y, z});
}
void RecordingGl::frustum(double left, double right, double bottom, double top, double zNear,
                          double zFar) {
    record("frustum", {left, right, bottom, top, zNear, zFar});
}
void RecordingGl::translatef(float x, float y, float z) {
    record("translatef", {x, y, z});
}
void RecordingGl::lookAt(double eyeX, double eyeY, double eyeZ, double centerX, double centerY,
                         double centerZ, double upX, double upY, double upZ) {
    record("lookAt", {eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ});
}
void RecordingGl::begin(unsigned mode) {
    record("begin", {double(mode)});
}
void RecordingGl::end() {
    record("end", {});
}
void RecordingGl::color3f(float r, float g, float b) {
    record("color3f", {r, g, b});
}
void RecordingGl::vertex3f(float x, float y, float z) {
    record("vertex3f", {x, y, z});
}
void RecordingGl::lineWidth(float width) {
    record("lineWidth", {width});
}

std::vector<std::string> RecordingGl::names() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const GlCall& c : calls_)
        out.push_back(c.name);
    return out;
}

std::size_t RecordingGl::count(std::string_view name) const {
    return static_cast<std::size_t>(std::count_if(calls_.begin(), calls_.end(),
                                                  [&](const GlCall& c) { return c.name == name; }));
}

std::vector<GlCall> RecordingGl::callsNamed(std::string_view name) const {
    std::vector<GlCall> out;
    for (const GlCall& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

namespace {
std::array<float, 3> Floats(const GlCall& c) {
    // at() throws std::out_of_range on a call with fewer than three arguments instead of reading
    // past the end.
    return {static_cast<float>(c.args.at(0)), static_cast<float>(c.args.at(1)),
            static_cast<float>(c.args.at(2))};
}
} // namespace

std::vector<GlPrimitive> RecordingGl::primitives() const {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The colour outlives begin and end, as in GL, so one set before a begin still applies inside
    // it. NaN marks "none yet" because no real colour equals it.
    std::array<float, 3> colour = {kNaN, kNaN, kNaN};
    std::vector<GlPrimitive> out;
    bool open = false;
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        const GlCall& c = calls_[i];
        if (c.name == "begin") {
            if (open)
                throw std::logic_error("begin at call " + std::to_string(i) +
                                       " inside an open begin");
            open = true;
            GlPrimitive p;
            p.mode = static_cast<unsigned>(c.args.at(0));
            p.beginIndex = i;
            // Stands until an end replaces it. With begin, color3f, vertex3f, end at 0 to 3,
            // endIndex goes from 4 to 3; without the end it stays at the list's size.
            p.endIndex = calls_.size();
            out.push_back(std::move(p));
        } else if (c.name == "end") {
            if (!open)
                throw std::logic_error("end at call " + std::to_string(i) + " without begin");
            open = false;
            // back() is valid here, since open is true only after a begin has pushed a primitive.
            out.back().endIndex = i;
        } else if (c.name == "color3f") {
            colour = Floats(c);
        } else if (c.name == "vertex3f" && open) {
            // Both lists grow together, so colours[i] belongs to vertices[i]. A vertex with no
            // begin open is left out.
            out.back().vertices.push_back(Floats(c));
            out.back().colours.push_back(colour);
        }
    }
    return out;
}

// Looks at vertex3f calls alone, so unpaired begins and ends do not make it throw.
std::vector<std::array<float, 3>> RecordingGl::vertices() const {
    std::vector<std::array<float, 3>> out;
    for (const GlCall& c : calls_)
        if (c.name == "vertex3f") out.push_back(Floats(c));
    return out;
}

std::string RecordingGl::dump() const {
    std::string out;
    for (std::size_t i = 0; i < calls_.size(); ++i)
        out += std::to_string(i) + ": " + calls_[i].text() + "\n";
    return out;
}

} // namespace cm
