#include "study/file_dialogs.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace cm {

namespace {

// "Видео MP4 (*.mp4)" -> "mp4".
QString FilterSuffix(const QString& filter) {
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch m = pattern.match(filter);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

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
    dialog.setDefaultSuffix(FilterSuffix(dialog.selectedNameFilter()));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& f) { dialog.setDefaultSuffix(FilterSuffix(f)); });
    if (extend) extend(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    if (selected) *selected = dialog.selectedNameFilter();
    return dialog.selectedFiles().front();
}

} // namespace cm
