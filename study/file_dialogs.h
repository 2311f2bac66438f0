#pragma once
// The dialog that asks where to save a file. The name the user types and the
// format agree: a name without an extension is given the format's.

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

} // namespace cm
