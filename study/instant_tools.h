#pragma once
// One instant of the motion, for checking a solution by hand: while paused,
// the clock steps one tick forward or back, or goes to a typed moment, and
// the picture, the labels, the readouts and the plots all show that moment.

#include <QObject>

class QAction;
class QMenu;

namespace cm {

class AnalysisWindow;
class KinematicsRecorder;
class TForm1;

class InstantTools : public QObject {
    Q_OBJECT
  public:
    // Adds the "Время" menu to `menu`'s bar before `before` (at the end when null).
    InstantTools(TForm1& form, KinematicsRecorder& recorder, QAction* before, QObject* parent);

    void stepForward();
    void stepBack();
    // Asks for the moment and goes there.
    void askMoment();
    // Goes to the moment the text names, read as the fields are.
    void goToMoment(const QString& text);

    // The analysis window to bring up to date after a move, when open.
    void setAnalysisWindow(AnalysisWindow* window) { analysis_ = window; }

    QAction* stepForwardAction() const { return forward_; }
    QAction* stepBackAction() const { return back_; }
    QAction* goToAction() const { return goTo_; }

  private:
    void updateEnabled();
    void moved();

    TForm1& form_;
    KinematicsRecorder& recorder_;
    AnalysisWindow* analysis_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* back_ = nullptr;
    QAction* goTo_ = nullptr;
};

} // namespace cm
