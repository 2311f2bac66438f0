/*
 * Builds a menu of clock actions for the form and carries them out. A step forward is left to the
 * form's stepClock; a step back rewinds the recorder as well, and a jump replays it up to the new
 * time. These changes run inside the error report's dispatch, after which moved() refreshes the
 * analysis window. The actions follow runningChanged, so they are enabled only while the form is
 * paused.
 */
#include "study/instant_tools.h"

#include "model/kinematics_recorder.h"
#include "model/label_format.h"
#include "model/number_parser.h"
#include "study/analysis_window.h"
#include "window/form1.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>

#include <cmath>

namespace cm {

InstantTools::InstantTools(TForm1& form, KinematicsRecorder& recorder, QAction* before,
                           QObject* parent)
    : QObject(parent), form_(form), recorder_(recorder) {
    // The menu bar owns the menu and the menu its actions, so the pointers kept here own nothing.
    auto* menu = new QMenu(tr("&Время"), form_.menuBar());
    form_.menuBar()->insertMenu(before, menu);
    forward_ = menu->addAction(tr("Шаг вперёд"), this, &InstantTools::stepForward);
    forward_->setShortcut(QKeySequence(Qt::Key_Right));
    back_ = menu->addAction(tr("Шаг назад"), this, &InstantTools::stepBack);
    back_->setShortcut(QKeySequence(Qt::Key_Left));
    goTo_ = menu->addAction(tr("Перейти к моменту…"), this, &InstantTools::askMoment);
    goTo_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // A field that has the keyboard keeps its arrows: a line edit claims the
    // keys it uses before a window shortcut sees them.
    for (QAction* a : {forward_, back_, goTo_})
        a->setShortcutContext(Qt::WindowShortcut);
    connect(&form_, &TForm1::runningChanged, this, &InstantTools::updateEnabled);
    // The signal tells only of later changes, so the starting state is set by hand.
    updateEnabled();
}

void InstantTools::updateEnabled() {
    const bool paused = !form_.isRunning();
    forward_->setEnabled(paused);
    back_->setEnabled(paused);
    goTo_->setEnabled(paused);
}

void InstantTools::stepForward() {
    if (form_.isRunning()) return;
    form_.errorReport().dispatch([this] { form_.stepClock(true); });
    moved();
}

void InstantTools::stepBack() {
    if (form_.isRunning()) return;
    form_.errorReport().dispatch([this] {
        const float from = form_.state().t;
        const float to = RetreatClock(from, form_.state().coefficients.dt);
        // Recorder and clock are given the same `to`, worked out once from the time before the
        // step.
        recorder_.rewindTo(to);
        form_.setClock(to);
    });
    moved();
}

void InstantTools::askMoment() {
    if (form_.isRunning()) return;
    bool ok = false;
    const QString text = QInputDialog::getText(
        &form_, tr("Перейти к моменту"), tr("Время t, с:"), QLineEdit::Normal,
        QString::fromStdString(FormatLabelNumber(form_.state().t, form_.separator())), &ok);
    // `ok` tells a cancel from an accepted empty text, which still goes on to be read.
    if (ok) goToMoment(text);
}

void InstantTools::goToMoment(const QString& text) {
    // Set by reference inside the lambda and read just below, so dispatch must have run the lambda
    // by the time it returns. Outcomes other than OutOfRange leave it false and get no message
    // here.
    bool failed = false;
    form_.errorReport().dispatch([&] {
        // Read as every field is: the same reader, the same report.
        failed = form_.goToMoment(text, [this](float t) {
            recorder_.replayTo(t, form_.state().coefficients, form_.pointParameters(),
                               form_.core().relativeMotion());
        }) == ProgramCore::MomentOutcome::OutOfRange;
    });
    if (failed)
        form_.errorReport().reportActionFailure(
            tr("Момент времени должен быть конечным неотрицательным числом секунд: «%1»")
                .arg(text)
                .toStdString());
    moved();
}

void InstantTools::moved() {
    if (analysis_ && analysis_->isVisible()) analysis_->refreshNow();
}

} // namespace cm
