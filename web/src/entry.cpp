// The page's way into the program: plain C functions over the one program
// object, called by the page's script. The program's handlers go through the
// core's one dispatch point; Dispatch (entry.h) is the last guard, so that
// nothing thrown ever reaches the browser's event loop. The tools' calls live
// in entry_*.cpp beside this file, over the same program.

#include "entry.h"
#include "webgl_api.h"

#include <emscripten/emscripten.h>

#include "model/number_parser.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

std::unique_ptr<cm::PageProgram> program;
std::unique_ptr<cm::WebGlApi> webGl;
// The text a call hands back stays valid until the next such call.
std::string answer;
std::string lastError;
int reportField = -1;

cm::FieldId Id(int field) {
    return static_cast<cm::FieldId>(field);
}

bool ValidField(int field) {
    return program && field >= 0 && field < cm::kFieldIdCount;
}

cm::MaskedBox* Box(int field) {
    return ValidField(field) ? program->box(Id(field)) : nullptr;
}

} // namespace

namespace cm::page {

PageProgram* ThePage() {
    return program.get();
}

void NoteError(std::string text) {
    lastError = std::move(text);
}

const char* Answer(std::string text) {
    answer = std::move(text);
    return answer.c_str();
}

} // namespace cm::page

using cm::page::Answer;
using cm::page::Dispatch;
using cm::FromUtf8;

extern "C" {

EMSCRIPTEN_KEEPALIVE int cm_start(const char* separator, const char* canvasSelector) {
    program = std::make_unique<cm::PageProgram>(separator);
    webGl = std::make_unique<cm::WebGlApi>(canvasSelector);
    if (webGl->valid()) program->setGl(webGl.get());
    return webGl->valid() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void cm_set_separator(const char* separator) {
    if (program) program->setSeparator(separator);
}

EMSCRIPTEN_KEEPALIVE const char* cm_field_component(int field) {
    if (field < 0 || field >= cm::kFieldIdCount) return Answer("");
    return Answer(std::string(cm::kFieldTable[static_cast<size_t>(field)].component));
}

EMSCRIPTEN_KEEPALIVE int cm_field_count() {
    return cm::kFieldIdCount;
}

EMSCRIPTEN_KEEPALIVE int cm_field_two_cell(int field) {
    if (field < 0 || field >= cm::kFieldIdCount) return 0;
    return cm::kFieldTable[static_cast<size_t>(field)].twoCell ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* cm_field_shown(int field) {
    return Answer(ValidField(field) ? program->shownText(Id(field)) : "");
}

EMSCRIPTEN_KEEPALIVE const char* cm_field_read(int field) {
    return Answer(ValidField(field) ? program->readText(Id(field)) : "");
}

// What the program's number reader makes of a field's text, rounded to
// double as the frame stores it; NaN for a text that does not read.
EMSCRIPTEN_KEEPALIVE double cm_field_value(int field) {
    if (!ValidField(field)) return std::nan("");
    const auto v = cm::TryParseNumber(program->readText(Id(field)), program->separator());
    return v ? static_cast<double>(*v) : std::nan("");
}

EMSCRIPTEN_KEEPALIVE void cm_set_plain(int field, const char* text) {
    if (ValidField(field)) program->setPlainText(Id(field), text);
}

EMSCRIPTEN_KEEPALIVE void cm_box_load(int field, const char* layoutText) {
    if (cm::MaskedBox* b = Box(field)) {
        *b = cm::MaskedBox(FromUtf8(layoutText));
        program->boxChanged(Id(field));
    }
}

EMSCRIPTEN_KEEPALIVE void cm_box_place(int field, int start, int length) {
    if (cm::MaskedBox* b = Box(field)) b->place(start, length);
}

EMSCRIPTEN_KEEPALIVE int cm_box_caret(int field) {
    const cm::MaskedBox* b = Box(field);
    return b ? b->cells().caret() : 0;
}

EMSCRIPTEN_KEEPALIVE int cm_box_selection_start(int field) {
    const cm::MaskedBox* b = Box(field);
    return b ? b->cells().selectionStart() : 0;
}

EMSCRIPTEN_KEEPALIVE int cm_box_selection_length(int field) {
    const cm::MaskedBox* b = Box(field);
    return b ? b->cells().selectionLength() : 0;
}

// The edits of a two-cell box, by the names of the edit the page saw. Returns
// the count of characters refused (for the page to signal), or -1 when the
// edit is unknown.
EMSCRIPTEN_KEEPALIVE int cm_box_edit(int field, const char* edit, const char* text, int from,
                                     int length) {
    cm::MaskedBox* b = Box(field);
    if (!b) return -1;
    const std::string e = edit;
    int refused = 0;
    if (e == "type")
        b->type(FromUtf8(text), &refused);
    else if (e == "paste")
        b->paste(FromUtf8(text));
    else if (e == "delete")
        b->del();
    else if (e == "backspace")
        b->backspace();
    else if (e == "blank-to-start")
        b->blankToStart();
    else if (e == "blank-to-end")
        b->blankToEnd();
    else if (e == "blank-all")
        b->blankAll();
    else if (e == "replace")
        b->replace(from, length, FromUtf8(text));
    else if (e == "undo")
        b->undo();
    else if (e == "redo")
        b->redo();
    else
        return -1;
    program->boxChanged(Id(field));
    return refused;
}

EMSCRIPTEN_KEEPALIVE void cm_timer_slot() {
    if (program) Dispatch([] { program->timerSlot(); });
}

EMSCRIPTEN_KEEPALIVE void cm_toggle_running() {
    if (program) Dispatch([] { program->toggleRunning(); });
}

EMSCRIPTEN_KEEPALIVE void cm_restart() {
    if (program) Dispatch([] { program->restart(); });
}

EMSCRIPTEN_KEEPALIVE int cm_running() {
    return program && program->running() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double cm_ticks() {
    return program ? static_cast<double>(program->ticks()) : 0;
}

EMSCRIPTEN_KEEPALIVE double cm_frames() {
    return program ? static_cast<double>(program->framesPresented()) : 0;
}

// 0: the time; 1, 2, 3: x=, y=, z=.
EMSCRIPTEN_KEEPALIVE const char* cm_label(int which) {
    if (!program) return Answer("");
    if (which == 0) return Answer(program->timeLabel());
    if (which >= 1 && which <= 3)
        return Answer(program->pointLabels()[static_cast<size_t>(which - 1)]);
    return Answer("");
}

EMSCRIPTEN_KEEPALIVE void cm_resize(int clientWidth, int clientHeight, int leftPanel,
                                    double pixelRatio) {
    if (program)
        Dispatch([=] { program->resize(clientWidth, clientHeight, leftPanel, pixelRatio); });
}

EMSCRIPTEN_KEEPALIVE void cm_press(int x, int y) {
    if (program) Dispatch([=] { program->press(x, y); });
}

EMSCRIPTEN_KEEPALIVE void cm_move(int x, int y) {
    if (program) Dispatch([=] { program->move(x, y); });
}

EMSCRIPTEN_KEEPALIVE void cm_release() {
    if (program) Dispatch([] { program->release(); });
}

EMSCRIPTEN_KEEPALIVE void cm_wheel(int angleDelta) {
    if (program) Dispatch([=] { program->wheel(angleDelta); });
}

// 0: azimuth, 1: elevation, 2: zoom.
EMSCRIPTEN_KEEPALIVE double cm_camera(int which) {
    if (!program) return 0;
    if (which == 0) return program->camera().azimuth;
    if (which == 1) return program->camera().elevation;
    return program->zoom();
}

// The report to show now, or an empty text.
EMSCRIPTEN_KEEPALIVE const char* cm_take_report() {
    if (!program) return Answer("");
    auto r = program->takeReport();
    if (!r) return Answer("");
    reportField = r->field ? static_cast<int>(*r->field) : -1;
    return Answer(r->text);
}

EMSCRIPTEN_KEEPALIVE int cm_report_field() {
    return reportField;
}

EMSCRIPTEN_KEEPALIVE void cm_report_closed() {
    if (program) Dispatch([] { program->reportClosed(); });
}

EMSCRIPTEN_KEEPALIVE void cm_set_typing(int typing) {
    if (program) Dispatch([=] { program->setTyping(typing != 0); });
}

EMSCRIPTEN_KEEPALIVE const char* cm_mark(int field) {
    return Answer(ValidField(field) ? program->mark(Id(field)) : "");
}

EMSCRIPTEN_KEEPALIVE double cm_marks_revision() {
    return program ? static_cast<double>(program->marksRevision()) : 0;
}

EMSCRIPTEN_KEEPALIVE const char* cm_last_error() {
    return Answer(std::exchange(lastError, std::string()));
}

} // extern "C"
