#pragma once
// The one place where an error that escapes an event handler is caught, and
// the report that shows it.
//
// Frames fail every 25 ms while a field is unreadable, and a modal box keeps
// dispatching ticks, so a report per failure would pile up without end and
// the user could never reach the field. Hence: at most one box is open, and a
// message already reported for a step is not shown again until that step has
// once gone through.

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace cm {

enum class Step { Other, RunLength, Parameters };

class ErrorReport : public QObject {
    Q_OBJECT
  public:
    ErrorReport(QString title, QWidget* parentWindow);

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

      private:
        ErrorReport& report_;
        Step step_;
        Step previous_;
        int exceptionsAtEntry_;
    };

    // Reports the failure of something the user just asked for (a save, an
    // export): shown every time, as it does not repeat by itself.
    void reportActionFailure(std::string message);

    bool isOpen() const { return open_; }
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
        std::string message;
    };
    void failed(Step step, std::string message);
    void succeeded(Step step);
    void show(const Failure& failure);
    std::optional<std::string>& reportedFor(Step step);

    QString title_;
    QWidget* parentWindow_;
    Presenter presenter_;
    Step active_ = Step::Other;
    bool open_ = false;
    int shown_ = 0;
    std::optional<std::string> reported_[3];
    std::optional<Failure> pending_;
};

} // namespace cm
