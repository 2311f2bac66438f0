#pragma once
// The recording's dialog: the file and its format, the start and end times,
// the picture's size and what is drawn on it. It reads nothing of the window:
// what it shows of it comes in through its constructor.

#include "study/video_recorder.h"

#include <QDialog>
#include <QSize>
#include <QString>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace cm {

// A number for the user, with the window's decimal separator.
QString UserNumber(double value, char form, int precision, const std::string& separator);

class VideoDialog : public QDialog {
  public:
    VideoDialog(QWidget* parent, const VideoJob& job, QSize windowSize, bool anyOverlay, double dt,
                std::string separator);

    VideoJob::Format format() const;
    QString path() const;
    QString startText() const;
    QString endText() const;
    // Empty for the window's size.
    QSize size() const;
    bool overlay() const;
    bool timeLabel() const;
    // The browse dialog has asked about replacing it already.
    bool replaceConfirmed() const { return !confirmed_.isEmpty() && confirmed_ == path(); }

    void accept() override;

  private:
    QString suffix() const;
    void browse();
    // The name follows the format chosen, so the file's name tells what it holds.
    void matchExtension();
    // The format follows a typed name's known extension; a name without one
    // is given the format's.
    void matchFormat();
    void summarise();
    // A warning, with the figures, when the picture needs more memory than
    // the machine has free.
    void showMemoryNeed();

    double dt_;
    std::string separator_;
    QSize windowSize_;
    QLineEdit* path_ = nullptr;
    QComboBox* format_ = nullptr;
    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QRadioButton* windowSizeButton_ = nullptr;
    QRadioButton* customSize_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QCheckBox* overlay_ = nullptr;
    QCheckBox* timeLabel_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* memory_ = nullptr;
    QString confirmed_;
};

} // namespace cm
