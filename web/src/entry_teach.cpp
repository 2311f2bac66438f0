// The page's calls for the teaching tools of "Анализ": the check of a
// solution and the point that moves along the disk. The values, the rule an
// answer is judged by and every number shown come from the model, as the
// window's dialog takes them; the page only words the marks and lays out
// the rows.

#include "entry.h"

#include <emscripten/emscripten.h>

#include "model/moving_point.h"
#include "model/solution_check.h"

#include <string>
#include <vector>

namespace {

using cm::page::ThePage;

// The kinematics at the moment shown, taken once for each showing of the
// check, so that every row is judged against the same sample.
cm::KinematicsSample sample;
std::string lastMessage;

bool ValidValue(int i) {
    return i >= 0 && i < static_cast<int>(cm::CheckableValues().size());
}

const cm::CheckableValue& ValueAt(int i) {
    return cm::CheckableValues()[static_cast<std::size_t>(i)];
}

std::string Separator() {
    return ThePage() ? ThePage()->separator() : std::string(",");
}

} // namespace

using cm::page::Answer;
using cm::page::Dispatch;

extern "C" {

// --- The check of a solution ------------------------------------------------

EMSCRIPTEN_KEEPALIVE int cm_check_count() {
    return static_cast<int>(cm::CheckableValues().size());
}

EMSCRIPTEN_KEEPALIVE const char* cm_check_key(int i) {
    return Answer(ValidValue(i) ? ValueAt(i).key : "");
}

// The vector's and the column's places in the readouts (CheckedVector,
// CheckedComponent), for the page to name the row as the window does.
EMSCRIPTEN_KEEPALIVE int cm_check_vector(int i) {
    return ValidValue(i) ? static_cast<int>(ValueAt(i).vector) : -1;
}

EMSCRIPTEN_KEEPALIVE int cm_check_component(int i) {
    return ValidValue(i) ? static_cast<int>(ValueAt(i).component) : -1;
}

// The unit's Russian symbol, the source of its text in either language.
EMSCRIPTEN_KEEPALIVE const char* cm_check_unit(int i) {
    return Answer(ValidValue(i) ? std::string(cm::UnitSymbol(ValueAt(i).unit, false)) : "");
}

// Which values a check of these keys (one a line) shows: '1' or '0' for each.
EMSCRIPTEN_KEEPALIVE const char* cm_check_asked(const char* keys) {
    std::vector<std::string> names;
    std::string k;
    for (const char* p = keys;; ++p) {
        if (*p == '\n' || *p == '\0') {
            if (!k.empty()) names.push_back(k);
            k.clear();
            if (*p == '\0') break;
        } else {
            k += *p;
        }
    }
    std::string out;
    for (const bool asked : cm::AskedValues(names))
        out += asked ? '1' : '0';
    return Answer(out);
}

// Takes the kinematics at the moment shown: the point as it moves, when it
// moves along the disk.
EMSCRIPTEN_KEEPALIVE void cm_check_sample() {
    if (!ThePage()) return;
    Dispatch([] {
        const cm::ProgramCore& core = ThePage()->core();
        const cm::ProgramState& s = core.state();
        sample = cm::EvaluatePointKinematics(s.t, s.coefficients, core.pointParameters(),
                                             core.relativeMotion());
    });
}

// The mark of a typed answer to value i (AnswerMark); the reader's message
// for a text that does not read is then cm_check_message().
EMSCRIPTEN_KEEPALIVE int cm_check_judge(int i, const char* typed) {
    if (!ValidValue(i)) return 0;
    const cm::AnswerJudgement j =
        cm::JudgeAnswer(typed, Separator(), cm::ValueOf(sample, ValueAt(i)));
    lastMessage = j.message;
    return static_cast<int>(j.mark);
}

EMSCRIPTEN_KEEPALIVE const char* cm_check_message() {
    return Answer(lastMessage);
}

// The program's value i as "Показать ответ" shows it (without the unit).
EMSCRIPTEN_KEEPALIVE const char* cm_check_answer(int i) {
    return Answer(ValidValue(i) ? cm::CheckNumberText(cm::ValueOf(sample, ValueAt(i)), Separator())
                                : "");
}

EMSCRIPTEN_KEEPALIVE const char* cm_check_moment() {
    return Answer(cm::CheckNumberText(sample.t, Separator()));
}

// The readouts' last digit, as the rule states it.
EMSCRIPTEN_KEEPALIVE const char* cm_check_last_digit() {
    return Answer(cm::CheckNumberText(cm::kLastShownDigit, Separator()));
}

// The check stops the run, as the window's does.
EMSCRIPTEN_KEEPALIVE void cm_check_pause() {
    if (ThePage() && ThePage()->running()) ThePage()->toggleRunning();
}

// A variant asks for the check at a moment: the run stops, the fields are
// read, and the clock goes to the moment as "Перейти к моменту" takes it.
// Returns PageProgram::MomentMove: 0 moved, 1 out of range (the page words
// that report), 2 the text did not read (reported already).
EMSCRIPTEN_KEEPALIVE int cm_check_go_to_moment(const char* text) {
    int result = 2;
    if (!ThePage()) return result;
    Dispatch([&] {
        if (ThePage()->running()) ThePage()->toggleRunning();
        // The variant's coefficients are read before the run is laid to the moment.
        ThePage()->timerSlot();
        result = static_cast<int>(ThePage()->goToMoment(text));
    });
    return result;
}

EMSCRIPTEN_KEEPALIVE void cm_check_report_failure(const char* message) {
    if (ThePage()) Dispatch([&] { ThePage()->reportActionFailure(message); });
}

EMSCRIPTEN_KEEPALIVE double cm_check_revision() {
    return ThePage() ? static_cast<double>(ThePage()->recorderRevision()) : 0;
}

// --- The point that moves along the disk -------------------------------------

EMSCRIPTEN_KEEPALIVE void cm_moving_set(int on) {
    if (ThePage()) ThePage()->core().setMovingPoint(on != 0);
}

EMSCRIPTEN_KEEPALIVE int cm_moving_on() {
    return ThePage() && ThePage()->core().movingPoint() ? 1 : 0;
}

// 0 along the rim, 1 along the radius.
EMSCRIPTEN_KEEPALIVE void cm_moving_set_path(int radius) {
    if (ThePage())
        ThePage()->core().setRelativePath(radius ? cm::RelativePath::Radius
                                                 : cm::RelativePath::Rim);
}

EMSCRIPTEN_KEEPALIVE int cm_moving_path() {
    return ThePage() && ThePage()->core().relativePath() == cm::RelativePath::Radius ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void cm_moving_set_law(const char* text) {
    if (ThePage()) ThePage()->core().setRelativeLawText(text);
}

EMSCRIPTEN_KEEPALIVE const char* cm_moving_law() {
    return Answer(ThePage() ? ThePage()->core().relativeLawText() : "");
}

// The message the law's field is marked with while it does not read.
EMSCRIPTEN_KEEPALIVE const char* cm_moving_mark() {
    return Answer(ThePage() ? ThePage()->lawMark() : "");
}

} // extern "C"
