#pragma once
// The dialogs that ask for a file. Saving, the name the user types and the
// format agree: a name without an extension is given the format's. Opening,
// a file whose name is not UTF-8 (made on another system) is listed too, as
// its bytes with escapes, and chosen by its bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

namespace cm {

// Asks for a file to save; empty when the user cancels. `filters` are the
// dialog's name filters, each with its extension as "(*.csv)"; `selected`,
// when given, picks the filter shown first and tells the one chosen.
// `extend` may add widgets of its own to the dialog before it is shown.
QString AskFileToSave(QWidget* parent, const QString& title, const QString& start,
                      const QStringList& filters, QString* selected = nullptr,
                      const std::function<void(QFileDialog&)>& extend = {});

// Asks for an existing file to open, starting in `folder`; the file's path as
// the system's bytes, empty when the user cancels. Qt's own list leaves out
// names that are not UTF-8, so those of the folder shown that pass the filter
// chosen are listed below it, each shown with \xNN for its odd bytes.
QByteArray AskFileToOpen(QWidget* parent, const QString& title, const QString& folder,
                         const QStringList& filters);

// The files of `folder` (the system's bytes) whose names are not UTF-8 and
// end in ".suffix" (any case; every one for an empty suffix), by name.
QList<QByteArray> FilesNamedNotInUtf8(const QByteArray& folder, const QString& suffix);

} // namespace cm
