#include "study/variant_actions.h"

#include "render/scene_surface.h"
#include "model/number_parser.h"
#include "study/file_dialogs.h"
#include "study/settings_store.h"
#include "study/teaching_texts.h"
#include "window/form1.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include <cmath>

namespace cm {

namespace {

// The variant's fields are those of the window's table, in its order.
FieldId IdOf(const VariantFieldInfo& info) {
    const auto id = static_cast<FieldId>(static_cast<int>(info.field));
    Q_ASSERT(InfoOf(id).component == info.component);
    return id;
}
static_assert(kVariantFieldCount == kFieldIdCount);

bool CarriesFile(const QMimeData* data) {
    return !DroppedFile(data).isEmpty();
}

// The part of the screen the window is on that the desktop leaves to windows.
QRect AvailableArea(const QWidget& near) {
    const QScreen* screen = near.screen() ? near.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// Wide enough for a line of a short task, tall enough for its lines, and never
// more than two thirds of the screen either way: a longer task scrolls.
QSize NoteBoxSize(const QPlainTextEdit& view, const QString& text, const QRect& area) {
    const QFontMetrics fm(view.font());
    constexpr int kShortLines = 12, kFrame = 96;
    int widest = 0, lines = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        ++lines;
        if (lines > 200) break;
        widest = std::max(widest, fm.horizontalAdvance(line.left(200).toString()));
    }
    const int w = std::clamp(widest + kFrame, fm.averageCharWidth() * 40, area.width() * 2 / 3);
    const int h = std::clamp(fm.lineSpacing() * std::min(lines, kShortLines) + kFrame,
                             fm.lineSpacing() * 4 + kFrame, area.height() * 2 / 3);
    return {w, h};
}

} // namespace

QByteArray DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    // The URI list's own bytes: read through QUrl, the name would be decoded
    // as UTF-8, and a name in another encoding (an archive made on another
    // system) would come back with replacement characters, naming no file.
    const QByteArray list = data->data(QStringLiteral("text/uri-list"));
    for (const QByteArray& item : list.split('\n')) {
        const QByteArray line = item.trimmed();
        if (line.isEmpty() || line.startsWith('#')) continue; // a comment, by the list's rules
        if (line.size() < 5 || line.left(5).toLower() != "file:") continue;
        QByteArray rest = line.mid(5);
        if (rest.startsWith("//")) {
            // file://host/path: this machine is the empty host or localhost.
            const qsizetype slash = rest.indexOf('/', 2);
            if (slash < 0) continue;
            const QByteArray host = rest.mid(2, slash - 2).toLower();
            if (!host.isEmpty() && host != "localhost") continue;
            rest = rest.mid(slash);
        }
        // A '?' or '#' of the name itself comes percent-encoded.
        for (const char mark : {'?', '#'})
            if (const qsizetype at = rest.indexOf(mark); at >= 0) rest.truncate(at);
        const QByteArray path = QByteArray::fromPercentEncoding(rest);
        if (path.startsWith('/')) return path;
    }
    return {};
}

VariantActions::VariantActions(TForm1& form, SettingsStore& settings, QObject* parent)
    : QObject(parent), form_(form), settings_(settings) {
    // Must come after the form has built and filled its fields, since these texts are what reset
    // returns to. The title and note are still empty here.
    start_ = current();
    // Every part of the window takes a dropped file: the window itself (and
    // through it the panels and labels), the fields, which would otherwise
    // take the file's name as text, and the scene's own native window.
    form_.setAcceptDrops(true);
    form_.installEventFilter(this);
    // Only the boxes that exist now get the filter; one created later would handle drops by
    // itself.
    for (QLineEdit* box : form_.client()->findChildren<QLineEdit*>())
        box->installEventFilter(this);
    if (SceneSurface* surface = form_.sceneSurface()) surface->installEventFilter(this);
}

void VariantActions::addTo(QMenu* file) {
    file->addAction(tr("Открыть вариант…"), QKeySequence::Open, this, &VariantActions::askOpen);
    file->addAction(tr("Сохранить вариант…"), QKeySequence::Save, this, &VariantActions::askSave);
    file->addAction(tr("Сбросить к исходным"), this, &VariantActions::reset);
}

Variant VariantActions::current() const {
    Variant v;
    for (const VariantFieldInfo& info : VariantFields())
        v.text(info.field) = form_.fieldText(IdOf(info));
    v.title = title_;
    v.note = note_;
    v.check = check_;
    return v;
}

void VariantActions::apply(const Variant& variant) {
    // All fifteen in one go: no frame runs between two of them, so none reads
    // half of one variant and half of another.
    for (const VariantFieldInfo& info : VariantFields())
        form_.setFieldText(IdOf(info), variant.text(info.field));
    title_ = variant.title;
    note_ = variant.note;
    check_ = variant.check;
}

bool VariantActions::open(const QString& path) {
    return openNative(QFile::encodeName(path));
}

bool VariantActions::openNative(const QByteArray& nativePath) {
    Variant variant;
    QString fault;
    if (!LoadVariantFile(nativePath, variant, fault)) {
        report(tr("Вариант не открыт: файл «%1» — %2")
                   .arg(QDir::toNativeSeparators(ShownPath(nativePath)), fault));
        return false;
    }
    apply(variant);
    // As it can be shown: a name that is not UTF-8 keeps its odd bytes as
    // \xNN, never as the replacement character a decoding would leave.
    path_ = ShownPath(nativePath);
    showTitleAndNote();
    if (check_) emit checkAsked(check_->moment, check_->values);
    return true;
}

// Writes the title and note held in the members, so a caller with new ones must set them first, as
// askSave does. The path changes only after a successful write.
bool VariantActions::save(const QString& path) {
    QString fault;
    if (!SaveVariantFile(path, current(), fault)) {
        report(
            tr("Вариант не сохранён: файл «%1» — %2").arg(QDir::toNativeSeparators(path), fault));
        return false;
    }
    path_ = path;
    return true;
}

void VariantActions::reset() {
    apply(start_);
    title_.clear();
    note_.clear();
    check_.reset();
}

void VariantActions::setTitleAndNote(const QString& title, const QString& note) {
    title_ = title;
    note_ = note;
}

void VariantActions::report(const QString& text) {
    form_.errorReport().reportActionFailure(text.toStdString());
}

void VariantActions::showTitleAndNote() {
    if (title_.isEmpty() && note_.isEmpty()) return;
    const QString caption = title_.isEmpty() ? tr("Вариант") : tr("Вариант — %1").arg(title_);
    QString text = title_;
    if (!note_.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + note_;
    // Not modal: the animation goes on while the task is read. A task may be
    // as long as a file holds, so it scrolls in a box that never outgrows the
    // screen, with OK always below it.
    auto* box = new QDialog(&form_);
    box->setObjectName(QStringLiteral("VariantNote"));
    box->setWindowTitle(caption);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    auto* layout = new QVBoxLayout(box);
    auto* view = new QPlainTextEdit(box);
    view->setObjectName(QStringLiteral("VariantNoteView"));
    view->setAccessibleName(caption);
    view->setReadOnly(true);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    view->setPlainText(text);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, box);
    connect(buttons, &QDialogButtonBox::accepted, box, &QDialog::accept);
    layout->addWidget(buttons);
    box->resize(NoteBoxSize(*view, text, AvailableArea(form_)));
    box->show();
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

QString VariantActions::filter() const {
    return tr("Варианты (*.%1);;Все файлы (*)").arg(QLatin1String(kVariantFileSuffix));
}

void VariantActions::askOpen() {
    // Without a folder of its own the dialog would start in the one any other
    // dialog of this run was last left in.
    QString folder = settings_.folder(DialogFolder::OpenVariant);
    if (folder.isEmpty()) folder = QDir::currentPath();
    const QByteArray path =
        AskFileToOpen(&form_, tr("Открыть вариант"), folder, filter().split(QStringLiteral(";;")));
    if (path.isEmpty()) return;
    // The folder is one the dialog showed, so it is text whatever the name.
    settings_.rememberFolder(DialogFolder::OpenVariant, QFile::decodeName(path));
    openNative(path);
}

void VariantActions::askSave() {
    QDialog details(&form_);
    details.setObjectName(QStringLiteral("VariantDetails"));
    details.setWindowTitle(tr("Сохранить вариант"));
    auto* layout = new QFormLayout(&details);
    auto* title = new QLineEdit(title_, &details);
    title->setObjectName(QStringLiteral("VariantTitle"));
    auto* note = new QPlainTextEdit(note_, &details);
    note->setObjectName(QStringLiteral("VariantNoteText"));
    note->setTabChangesFocus(true);
    layout->addRow(tr("Название:"), title);
    layout->addRow(tr("Примечание:"), note);
    // The check of a solution the variant asks for: none while t1 is empty.
    auto* moment = new QLineEdit(check_ ? check_->moment : QString(), &details);
    moment->setObjectName(QStringLiteral("VariantCheckMoment"));
    moment->setPlaceholderText(tr("без проверки"));
    moment->setAccessibleName(tr("Момент проверки решения t1, с"));
    layout->addRow(tr("Проверка при t1, с:"), moment);
    QListWidget* asked = NewAskedValuesList(check_ ? &check_->values : nullptr, &details);
    asked->setObjectName(QStringLiteral("VariantCheckValues"));
    layout->addRow(tr("Спрашиваются:"), asked);
    auto* fault = new QLabel(&details);
    fault->setObjectName(QStringLiteral("VariantCheckFault"));
    fault->setWordWrap(true);
    fault->setStyleSheet(QStringLiteral("color: #b3261e"));
    fault->hide();
    layout->addRow(fault);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &details);
    buttons->addButton(tr("Выбрать файл…"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &details, [&] {
        // Read as "Перейти к моменту" will read it when the variant opens.
        const QString t1 = moment->text().trimmed();
        const auto value = TryParseNumber(t1.toStdString(), form_.separator());
        if (!t1.isEmpty() && !(value && *value >= 0 && std::isfinite(*value))) {
            fault->setText(
                tr("Момент проверки должен быть конечным неотрицательным числом секунд: «%1»")
                    .arg(t1));
            fault->show();
            moment->setFocus();
            return;
        }
        details.accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, &details, &QDialog::reject);
    layout->addRow(buttons);
    if (details.exec() != QDialog::Accepted) return;
    std::optional<VariantCheckTexts> check;
    if (!moment->text().trimmed().isEmpty())
        check = VariantCheckTexts{moment->text().trimmed(), AskedKeys(*asked)};

    QFileDialog dialog(&form_, tr("Сохранить вариант"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter());
    dialog.setDefaultSuffix(QLatin1String(kVariantFileSuffix));
    const QString name = path_.isEmpty()
                             ? tr("вариант") + QLatin1Char('.') + QLatin1String(kVariantFileSuffix)
                             : QFileInfo(path_).fileName();
    const QString start = settings_.startPath(DialogFolder::SaveVariant, name);
    dialog.setDirectory(QFileInfo(start).absolutePath());
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString path = dialog.selectedFiles().constFirst();
    settings_.rememberFolder(DialogFolder::SaveVariant, path);
    const QString keptTitle = title_;
    const QString keptNote = note_;
    const std::optional<VariantCheckTexts> keptCheck = check_;
    setTitleAndNote(title->text(), note->toPlainText());
    check_ = check;
    // A title, note and check that did not reach a file are not the variant's.
    if (!save(path)) {
        setTitleAndNote(keptTitle, keptNote);
        check_ = keptCheck;
    }
}

bool VariantActions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!CarriesFile(drag->mimeData())) break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QByteArray path = DroppedFile(drop->mimeData());
        if (path.isEmpty()) break;
        drop->acceptProposedAction();
        // Opened once the drop is over: a report's modal box inside the drop
        // would hold the dragging program until it is closed.
        QTimer::singleShot(0, this, [this, path] { openNative(path); });
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace cm
