/*
 * Builds the form for one recording job and keeps its parts in step while the user edits. The file
 * name and the format drive each other: a format chosen from the list rewrites the name's
 * extension, and a typed extension selects the format. Edits to times or size refresh a summary of
 * the frames to come and a warning about memory. The times stay plain text here and the caller
 * parses them after the dialog is accepted, so a bad number does not block the button. The getters
 * read the widgets directly, with no separate copy of the job.
 */
#include "study/video_dialog.h"

#include "model/clock_ticks.h"
#include "model/number_parser.h"
#include "study/video_memory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace cm {

// QString::number writes a '.' whatever the locale, so a plain replacement is enough: 0.04 with
// form 'g', precision 6 and separator "," becomes "0,04".
QString UserNumber(double value, char form, int precision, const std::string& separator) {
    return QString::number(value, form, precision)
        .replace(QLatin1Char('.'), QString::fromStdString(separator));
}

// Creates and fills the widgets first and connects them last, because summarise() touches the
// fields, both labels and the size boxes, which are null until then. The widgets are children of
// the dialog and go with it.
VideoDialog::VideoDialog(QWidget* parent, const VideoJob& job, QSize windowSize, bool anyOverlay,
                         double dt, std::string separator)
    : QDialog(parent), dt_(dt), separator_(std::move(separator)), windowSize_(windowSize) {
    setObjectName(QStringLiteral("VideoDialog"));
    setWindowTitle(VideoRecorder::tr("Запись видео"));
    auto* form = new QFormLayout(this);

    path_ = new QLineEdit(job.path, this);
    path_->setObjectName(QStringLiteral("VideoPath"));
    path_->setMinimumWidth(320);
    auto* browseButton = new QPushButton(VideoRecorder::tr("Обзор…"), this);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path_);
    pathRow->addWidget(browseButton);
    form->addRow(VideoRecorder::tr("Файл:"), pathRow);

    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("VideoFormat"));
    // The order of the entries matters: format(), matchFormat() and browse() take index 1 for WebM
    // and any other for MP4.
    format_->addItem(VideoRecorder::tr("MP4 (H.264)"));
    format_->addItem(VideoRecorder::tr("WebM (VP9)"));
    format_->setCurrentIndex(job.format == VideoJob::WebM ? 1 : 0);
    form->addRow(VideoRecorder::tr("Формат:"), format_);

    // Uses the member separator_, since the parameter has been moved from by now.
    start_ = new QLineEdit(UserNumber(job.start, 'g', 12, separator_), this);
    start_->setObjectName(QStringLiteral("VideoStart"));
    end_ = new QLineEdit(UserNumber(job.end, 'g', 12, separator_), this);
    end_->setObjectName(QStringLiteral("VideoEnd"));
    form->addRow(VideoRecorder::tr("Начало, с:"), start_);
    form->addRow(VideoRecorder::tr("Конец, с:"), end_);

    windowSizeButton_ = new QRadioButton(
        VideoRecorder::tr("как в окне: %1 × %2").arg(windowSize.width()).arg(windowSize.height()),
        this);
    windowSizeButton_->setObjectName(QStringLiteral("VideoWindowSize"));
    customSize_ = new QRadioButton(VideoRecorder::tr("другой:"), this);
    customSize_->setObjectName(QStringLiteral("VideoCustomSize"));
    // With no size of its own in the job, the boxes start from the window's size, so switching to
    // a custom size begins at what is on screen.
    const QSize custom = job.size.isEmpty() ? windowSize : job.size;
    width_ = new QSpinBox(this);
    width_->setObjectName(QStringLiteral("VideoWidth"));
    height_ = new QSpinBox(this);
    height_->setObjectName(QStringLiteral("VideoHeight"));
    for (QSpinBox* box : {width_, height_}) {
        // The range must come before setValue(): a spin box starts with 0 to 99, and a width of
        // 1280 would be cut to 99. A window smaller than 16 shows as 16 here.
        box->setRange(16, 7680);
        box->setSingleStep(2);
    }
    width_->setValue(custom.width());
    height_->setValue(custom.height());
    (job.size.isEmpty() ? windowSizeButton_ : customSize_)->setChecked(true);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(customSize_);
    sizeRow->addWidget(width_);
    sizeRow->addWidget(new QLabel(QStringLiteral("×"), this));
    sizeRow->addWidget(height_);
    sizeRow->addStretch();
    form->addRow(VideoRecorder::tr("Размер кадра:"), windowSizeButton_);
    form->addRow(QString(), sizeRow);

    overlay_ = new QCheckBox(VideoRecorder::tr("Векторы и траектории, как в окне"), this);
    overlay_->setObjectName(QStringLiteral("VideoOverlay"));
    overlay_->setEnabled(anyOverlay);
    // With nothing switched on in the window the box is disabled and also unchecked, so overlay()
    // then returns false whatever the last job held.
    overlay_->setChecked(anyOverlay && job.overlay);
    if (!anyOverlay)
        overlay_->setToolTip(VideoRecorder::tr("В окне не включено ни одно построение"));
    timeLabel_ = new QCheckBox(VideoRecorder::tr("Время t в углу кадра"), this);
    timeLabel_->setObjectName(QStringLiteral("VideoTimeLabel"));
    timeLabel_->setChecked(job.timeLabel);
    form->addRow(QString(), overlay_);
    form->addRow(QString(), timeLabel_);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("VideoSummary"));
    summary_->setWordWrap(true);
    form->addRow(summary_);
    memory_ = new QLabel(this);
    memory_->setObjectName(QStringLiteral("VideoMemory"));
    memory_->setWordWrap(true);
    form->addRow(memory_);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(VideoRecorder::tr("Записать"), QDialogButtonBox::AcceptRole);
    buttons->addButton(VideoRecorder::tr("Отмена"), QDialogButtonBox::RejectRole);
    form->addRow(buttons);

    // accept() is virtual, so this connection reaches VideoDialog::accept(), which settles the
    // name before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    // matchExtension() changes the name with setText(), which does not emit editingFinished, so
    // the name and the format cannot call each other in a loop.
    connect(format_, &QComboBox::currentIndexChanged, this, [this] {
        matchExtension();
        summarise();
    });
    // Waits for the end of editing, not each keystroke; otherwise a half-typed "clip.w" would at
    // once become "clip.w.mp4".
    connect(path_, &QLineEdit::editingFinished, this, [this] { matchFormat(); });
    for (QSpinBox* box : {width_, height_})
        connect(box, &QSpinBox::valueChanged, this, [this] { summarise(); });
    for (QLineEdit* e : {start_, end_})
        connect(e, &QLineEdit::textChanged, this, [this] { summarise(); });
    const auto sizeChosen = [this] {
        width_->setEnabled(customSize_->isChecked());
        height_->setEnabled(customSize_->isChecked());
        summarise();
    };
    // The two radio buttons share a parent and exclude each other, so watching one of them catches
    // both directions of the change.
    connect(customSize_, &QRadioButton::toggled, this, sizeChosen);
    // The choice was made before the connection existed, so the boxes get their first enabled
    // state from this direct call.
    sizeChosen();
    summarise();
}

VideoJob::Format VideoDialog::format() const {
    return format_->currentIndex() == 1 ? VideoJob::WebM : VideoJob::Mp4;
}
QString VideoDialog::path() const {
    return path_->text().trimmed();
}
// Returned as typed, so that the caller's parse can report a faulty number.
QString VideoDialog::startText() const {
    return start_->text();
}
QString VideoDialog::endText() const {
    return end_->text();
}
// A default QSize is -1 by -1 and so counts as empty; callers test it with isEmpty() and put the
// window's size in its place.
QSize VideoDialog::size() const {
    return customSize_->isChecked() ? QSize(width_->value(), height_->value()) : QSize();
}
bool VideoDialog::overlay() const {
    return overlay_->isChecked();
}
bool VideoDialog::timeLabel() const {
    return timeLabel_->isChecked();
}

void VideoDialog::accept() {
    // A name typed and sent at once with Enter has had no editingFinished yet.
    matchFormat();
    // Closes only after name and format agree, so the caller reads a matching pair from path() and
    // format().
    QDialog::accept();
}

// With MP4 selected, "clip.webm" switches the format to WebM, "clip" becomes "clip.mp4" and
// "clip.v2" becomes "clip.v2.mp4", since an unknown extension counts as part of the name. An empty
// name stays empty and is left for the caller to refuse.
void VideoDialog::matchFormat() {
    const QString p = path();
    if (p.isEmpty()) return;
    const QString ext = QFileInfo(p).suffix().toLower();
    if (ext == QLatin1String("mp4") || ext == QLatin1String("webm")) {
        // Choosing the format matches the name, which already matches it.
        format_->setCurrentIndex(ext == QLatin1String("webm") ? 1 : 0);
        return;
    }
    path_->setText(p + QLatin1Char('.') + suffix());
}

void VideoDialog::showMemoryNeed() {
    QSize picture = size().isEmpty() ? windowSize_ : size();
    // Clearing the lowest bit rounds down to even, 1281 × 721 to 1280 × 720, as the recorder does,
    // so the warning is about the picture that would be recorded.
    picture = QSize(picture.width() & ~1, picture.height() & ~1);
    const QString shortfall = MemoryShortfall(picture, format());
    memory_->setText(shortfall.isEmpty()
                         ? QString()
                         : VideoRecorder::tr("Не хватит памяти: %1.").arg(shortfall));
    memory_->setVisible(!shortfall.isEmpty());
}

QString VideoDialog::suffix() const {
    return format() == VideoJob::WebM ? QStringLiteral("webm") : QStringLiteral("mp4");
}

void VideoDialog::browse() {
    const QString mp4 = VideoRecorder::tr("Видео MP4 (*.mp4)");
    const QString webm = VideoRecorder::tr("Видео WebM (*.webm)");
    // Goes in as the filter shown first and comes back as the one the user left selected.
    QString selected = format() == VideoJob::WebM ? webm : mp4;
    const QString chosen =
        QFileDialog::getSaveFileName(this, VideoRecorder::tr("Записать видео"), path(),
                                     mp4 + QStringLiteral(";;") + webm, &selected);
    if (chosen.isEmpty()) return;
    // The filter decides the format, even against a typed extension: "a.mp4" saved under the WebM
    // filter ends as "a.webm" once matchExtension() has run on the new name.
    format_->setCurrentIndex(selected == webm ? 1 : 0);
    path_->setText(chosen);
    matchExtension();
    confirmed_ = path();
}

// Replaces only the two known extensions. With WebM chosen, "a.mp4" loses four characters and
// becomes "a.webm", while "a.v2" keeps its ending and becomes "a.v2.webm". "A.MP4" is left alone
// under MP4, as the comparison ignores case.
void VideoDialog::matchExtension() {
    QString p = path();
    if (p.isEmpty()) return;
    const QFileInfo info(p);
    const QString ext = info.suffix().toLower();
    if (ext == suffix()) return;
    if (ext == QLatin1String("mp4") || ext == QLatin1String("webm")) p.chop(ext.size() + 1);
    path_->setText(p + QLatin1Char('.') + suffix());
}

void VideoDialog::summarise() {
    // Runs before the times are read, because the memory depends on size and format alone and the
    // early returns below must not leave an old warning standing.
    showMemoryNeed();
    const auto start = TryParseNumber(startText().toStdString(), separator_);
    const auto end = TryParseNumber(endText().toStdString(), separator_);
    if (!start || !end) {
        // Reported when the recording is asked for, as any field's fault is.
        summary_->setText(VideoRecorder::tr("Начало и конец — числа секунд."));
        return;
    }
    const ClockTicks ticks = ClockTicksBetween(*start, *end, dt_, VideoRecorder::kFrameLimit);
    // Written as !(dt_ > 0) so that a NaN step is caught along with zero and negative ones; 1 /
    // dt_ below relies on it.
    if (ticks.status != ClockTicks::Ok || ticks.times.empty() || !(dt_ > 0)) {
        summary_->setText(VideoRecorder::tr("Между началом и концом нет ни одного шага часов."));
        return;
    }
    // With 250 ticks and a step of 0.04 s the line gives 250 frames, 25 frames a second and a
    // length of 10.00 s.
    const double frames = static_cast<double>(ticks.times.size());
    summary_->setText(
        VideoRecorder::tr("Кадров: %1, по одному на шаг часов %2 с; частота %3 кадр/с, "
                          "длительность %4 с.")
            .arg(ticks.times.size())
            .arg(UserNumber(dt_, 'g', 6, separator_))
            .arg(UserNumber(1 / dt_, 'g', 6, separator_))
            .arg(UserNumber(frames * dt_, 'f', 2, separator_)));
}

} // namespace cm
