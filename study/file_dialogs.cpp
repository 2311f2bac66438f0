/*
 * Runs the save and open dialogs, both Qt's own widgets so that more can be added to their layout.
 * The open dialog also lists files whose names are not valid UTF-8, found by reading the folder
 * with POSIX calls. A change of folder or filter rebuilds that list, and a pick from it ends the
 * dialog and takes precedence over Qt's own selection. Opening therefore returns the name as raw
 * bytes, while saving returns a QString.
 */
#include "study/file_dialogs.h"

#include "study/variant_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cm {

class FileDialogs {
    Q_DECLARE_TR_FUNCTIONS(cm::FileDialogs)
};

namespace {

// "Видео MP4 (*.mp4)" -> "mp4".
QString FilterSuffix(const QString& filter) {
    // Takes the first extension only: "(*.png *.jpg)" gives "png", and "(*)" gives an empty
    // string.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// An empty result means cancelled, and `selected` then keeps what the caller put in.
QString AskFileToSave(QWidget* parent, const QString& title, const QString& start,
                      const QStringList& filters, QString* selected,
                      const std::function<void(QFileDialog&)>& extend) {
    QFileDialog dialog(parent, title, start, filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog of Qt's own: a system's dialog would take no widgets of ours
    // and add no extension.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (selected && !selected->isEmpty()) dialog.selectNameFilter(*selected);
    // Set once by hand, as filterSelected tells only of later changes by the user. It must follow
    // selectNameFilter, or the suffix would belong to the first filter. With "mp4" a typed "run"
    // becomes "run.mp4".
    dialog.setDefaultSuffix(FilterSuffix(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& f) { dialog.setDefaultSuffix(FilterSuffix(f)); });
    // Called after the non-native option is set, since `extend` may look for the layout of Qt's
    // own dialog.
    if (extend) extend(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    if (selected) *selected = dialog.selectedNameFilter();
    return dialog.selectedFiles().front();
}

// Names are kept as bytes, because turning them into a QString would lose the bytes that are not
// UTF-8. A folder that cannot be opened gives an empty list, the same as one with no such names.
QList<QByteArray> FilesNamedNotInUtf8(const QByteArray& folder, const QString& suffix) {
    QList<QByteArray> names;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    // On success the stream owns the descriptor and closedir closes it; only on failure is it
    // still ours to close.
    if (!dir) {
        ::close(fd);
        return names;
    }
    // Both sides are lowered, so "mp4" also finds names ending in ".MP4". An empty suffix lets
    // every extension through.
    const QByteArray ending = suffix.isEmpty() ? QByteArray() : '.' + suffix.toLatin1().toLower();
    while (const dirent* entry = ::readdir(dir)) {
        // Copied at once, as the entry may be overwritten by the next readdir.
        const QByteArray name(entry->d_name);
        // Hidden files stay hidden, as in the list above.
        if (name.startsWith('.') || QByteArrayView(name).isValidUtf8()) continue;
        if (!ending.isEmpty() && !name.toLower().endsWith(ending)) continue;
        // Looked up relative to the open folder, so no full path is needed. A broken link fails
        // the call and is skipped.
        struct stat st {};
        // A link to a regular file is one too, as the list above shows it.
        if (::fstatat(::dirfd(dir), name.constData(), &st, 0) != 0 || !S_ISREG(st.st_mode))
            continue;
        names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// Qt's dialog, with the list of the names it leaves out below its own.
class OpenDialog : public QFileDialog {
  public:
    OpenDialog(QWidget* parent, const QString& title, const QString& folder,
               const QStringList& filters)
        : QFileDialog(parent, title, folder, filters.join(QStringLiteral(";;"))) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
        // Ours, as the list goes into its layout.
        setOption(QFileDialog::DontUseNativeDialog);
        label_ = new QLabel(FileDialogs::tr("Имена не в UTF-8:"), this);
        label_->setObjectName(QStringLiteral("OddNamesLabel"));
        list_ = new QListWidget(this);
        list_->setObjectName(QStringLiteral("OddNames"));
        list_->setAccessibleName(FileDialogs::tr("Файлы с именами не в кодировке UTF-8"));
        list_->setAccessibleDescription(FileDialogs::tr(
            "Байты имени, которые нельзя показать, записаны как \\xNN; Enter или двойной щелчок "
            "открывает файл"));
        list_->setToolTip(list_->accessibleDescription());
        label_->setBuddy(list_);
        if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
            const int row = grid->rowCount();
            grid->addWidget(label_, row, 0, Qt::AlignTop);
            grid->addWidget(list_, row, 1, 1, grid->columnCount() - 1);
        }
        list_->installEventFilter(this);
        connect(list_, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { choose(item); });
        // Every way to another folder (a click, a typed path, the history)
        // sets the list's root; the dialog's own signal misses a typed one.
        if (auto* model = findChild<QFileSystemModel*>())
            connect(model, &QFileSystemModel::rootPathChanged, this,
                    [this](const QString& entered) { refresh(entered); });
        // One move may fire both signals; refresh starts from a cleared list, so the second call
        // does not double the names.
        connect(this, &QFileDialog::directoryEntered, this,
                [this](const QString& entered) { refresh(entered); });
        // The folder stays the same, but refresh reads the new filter's suffix.
        connect(this, &QFileDialog::filterSelected, this, [this] { refresh(shown_); });
        // The first fill, for the folder the dialog opens in.
        refresh(directory().absolutePath());
    }

    const QByteArray& chosen() const { return chosen_; }

  protected:
    // Enter on a name picks it here and goes no further; returning true keeps the key from the
    // list and the dialog's own handling.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_ && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list_->currentItem()) {
                choose(list_->currentItem());
                return true;
            }
        }
        return QFileDialog::eventFilter(watched, event);
    }

  private:
    void refresh(const QString& folder) {
        list_->clear();
        shown_ = folder;
        // The folder is kept as bytes too, so that choose can join it to a raw name without
        // another conversion.
        folder_ = QFile::encodeName(folder);
        for (const QByteArray& name :
             FilesNamedNotInUtf8(folder_, FilterSuffix(selectedNameFilter()))) {
            // The list owns the item. Its text is only for showing; the real name travels in
            // UserRole.
            auto* item = new QListWidgetItem(ShownPath(name), list_);
            item->setData(Qt::UserRole, name);
        }
        // With no such names both widgets are hidden. Otherwise the height fits up to four rows: 7
        // names in rows of 20 px with a frame of 1 give 20 * 4 + 2 * 1 + 2 = 84.
        const bool any = list_->count() > 0;
        // The keyboard starts on the first, but nothing looks chosen yet.
        if (any) list_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        // Rows for a few names; more scroll.
        list_->setFixedHeight(list_->sizeHintForRow(0) * std::min(list_->count(), 4) +
                              2 * list_->frameWidth() + 2);
        label_->setVisible(any);
        list_->setVisible(any);
    }
    void choose(QListWidgetItem* item) {
        if (!item) return;
        chosen_ = folder_ + '/' + item->data(Qt::UserRole).toByteArray();
        // Ends the dialog directly rather than through accept(), which would judge the typed file
        // name instead of this one.
        done(QDialog::Accepted);
    }

    QLabel* label_ = nullptr;
    QListWidget* list_ = nullptr;
    QString shown_;
    QByteArray folder_;
    // Empty until a name is picked from the extra list; AskFileToOpen tells the two kinds of
    // choice apart by that.
    QByteArray chosen_;
};

} // namespace

QByteArray AskFileToOpen(QWidget* parent, const QString& title, const QString& folder,
                         const QStringList& filters) {
    OpenDialog dialog(parent, title, folder, filters);
    if (dialog.exec() != QDialog::Accepted) return {};
    if (!dialog.chosen().isEmpty()) return dialog.chosen();
    if (dialog.selectedFiles().isEmpty()) return {};
    // Encoded back into the file system's bytes, so both kinds of choice return the same form.
    return QFile::encodeName(dialog.selectedFiles().front());
}

} // namespace cm
