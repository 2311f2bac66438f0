#pragma once
// The one place where an error that escapes an event handler is caught, and
// the report that shows it.
//
// Frames fail every 25 ms while a field is unreadable, and a modal box keeps
// dispatching ticks, so a report per failure would pile up without end and
// the user could never reach the field. Hence: at most one box is open, and a
// failure already reported is not shown again until its step has once gone
// through. A failure is known by its step and the field that failed, not by
// its message: typing on into a bad field changes the message with every key
// and is still the one error, while another field failing with the same text
// is a new one. A failure outside any field (a typed moment, say) is known by
// its message.
//
// A box that opens while the user types takes the keyboard, and the next keys
// would go to it. So while a line edit that has the keyboard was edited in the
// last kTypingQuietMs, a report waits; it comes once the typing has paused that
// long or the keyboard has left the field. The field that failed is marked
// (window/field_mark) for as long as it does not read, waiting report or not.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QWidget;

namespace cm {

enum class Step { Other, RunLength, Parameters };

class ErrorReport : public QObject {
    Q_OBJECT
  public:
    // How long typing must pause before a report may take the keyboard.
    static constexpr int kTypingQuietMs = 1500;

    ErrorReport(QString title, QWidget* parentWindow);
    ~ErrorReport() override;

    // Runs one event handler. An exception that escapes it abandons it at the
    // point of failure and is reported here; nothing crosses the event loop.
    void dispatch(const std::function<void()>& handler);

    // Marks the step that is running, so a failure is charged to it; when the
    // scope ends normally the step counts as having gone through.
    class StepScope {
      public:
        StepScope(ErrorReport& report, Step step);
        ~StepScope();
        StepScope(const StepScope&) = delete;
        StepScope& operator=(const StepScope&) = delete;

        // The field the step reads next: a failure from here on is charged to
        // it, and the field named before has read well.
        void setField(QWidget* field);

      private:
        ErrorReport& report_;
        Step step_;
        Step previous_;
        QWidget* field_ = nullptr;
        QWidget* previousField_;
        int exceptionsAtEntry_;
    };

    // Reports the failure of something the user just asked for (a save, an
    // export): shown every time, as it does not repeat by itself.
    void reportActionFailure(std::string message);

    bool isOpen() const { return open_; }
    // A failure is waiting to be shown: for the open report to close, or for
    // the user to stop typing.
    bool isWaiting() const { return pending_.has_value(); }
    int reportsShown() const { return shown_; }
    const QString& title() const { return title_; }

    // Replaces the modal box, for tests that must not block. The function
    // receives the title and the text and returns when the report is closed.
    using Presenter = std::function<void(const QString& title, const QString& text)>;
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  signals:
    void reportOpened(const QString& text);

  private:
    struct Failure {
        Step step;
        QWidget* field;
        QString text;
    };
    struct Reported {
        const QWidget* field;
        QString text;
    };
    bool alreadyReported(const Failure& failure);
    void failed(Failure failure);
    void succeeded(Step step);
    void fieldRead(QWidget* field);
    void show(const Failure& failure);
    void showWaiting();
    bool typing() const;
    void focusMoved(QWidget* now);
    std::optional<Reported>& reportedFor(Step step);

    QString title_;
    QWidget* parentWindow_;
    Presenter presenter_;
    Step active_ = Step::Other;
    QWidget* activeField_ = nullptr;
    bool open_ = false;
    int shown_ = 0;
    // Per step, the failure reported last, until the step goes through.
    std::optional<Reported> reported_[3];
    std::optional<Failure> pending_;
    std::vector<QPointer<QWidget>> marked_;

    QPointer<QLineEdit> typingIn_;
    QMetaObject::Connection typingEdits_;
    QTimer typingQuiet_;
};

} // namespace cm
