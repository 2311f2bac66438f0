#pragma once
// The window's one place where an error that escapes an event handler is
// caught, and the face of the reports (core/failure_reports.h): the modal
// box, the marks on the fields, and the moment a report may be shown.
//
// A box that opens while the user types takes the keyboard, and the next keys
// would go to it. So while a line edit that has the keyboard was edited in the
// last kTypingQuietMs, a report waits; it comes once the typing has paused that
// long or the keyboard has left the field. The field that failed is marked
// (window/field_mark) for as long as it does not read, waiting report or not.

#include "core/failure_reports.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QWidget;

namespace cm {

class ErrorReport : public QObject, private FailureReports::Face {
    Q_OBJECT
  public:
    // How long typing must pause before a report may take the keyboard.
    static constexpr int kTypingQuietMs = 1500;

    // Shows the failures `reports` keeps (its own when none is given).
    ErrorReport(QString title, QWidget* parentWindow, FailureReports* reports = nullptr);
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
        FailureReports::StepScope scope_;
    };

    // The widget that shows a field the reports know by `key`: marked while
    // the field does not read.
    void setFieldWidget(FieldKey key, QWidget* widget);

    // Reports the failure of something the user just asked for (a save, an
    // export): shown every time, as it does not repeat by itself.
    void reportActionFailure(std::string message);

    bool isOpen() const { return reports_->isOpen(); }
    // A failure is waiting to be shown: for the open report to close, or for
    // the user to stop typing.
    bool isWaiting() const { return reports_->isWaiting(); }
    int reportsShown() const { return reports_->reportsShown(); }
    const QString& title() const { return title_; }
    FailureReports& reports() { return *reports_; }

    // Replaces the modal box, for tests that must not block. The function
    // receives the title and the text and returns when the report is closed.
    using Presenter = std::function<void(const QString& title, const QString& text)>;
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  signals:
    void reportOpened(const QString& text);

  private:
    bool holdsReports() const override;
    void present(const Failure& failure) override;
    void markField(FieldKey field, const std::string& message) override;
    void unmarkField(FieldKey field) override;

    FieldKey keyOf(QWidget* widget);
    QWidget* widgetOf(FieldKey key) const;
    bool typing() const;
    void focusMoved(QWidget* now);
    void showWaiting();

    QString title_;
    QWidget* parentWindow_;
    Presenter presenter_;
    std::unique_ptr<FailureReports> ownReports_;
    FailureReports* reports_;
    std::vector<std::pair<FieldKey, QPointer<QWidget>>> widgets_;

    QPointer<QLineEdit> typingIn_;
    QMetaObject::Connection typingEdits_;
    QTimer typingQuiet_;
};

} // namespace cm
