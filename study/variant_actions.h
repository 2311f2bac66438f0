#pragma once
// "Файл → Открыть вариант… / Сохранить вариант… / Сбросить к исходным", a
// variant file dropped on the window, and one named on the command line.
// Opening replaces all fifteen field texts at once, or, when the file is not
// a valid variant, changes nothing and reports the file and the fault once.

#include "study/variant_file.h"

#include <QObject>
#include <QString>

class QMenu;
class QMimeData;

namespace cm {

class TForm1;
class SettingsStore;

class VariantActions : public QObject {
    Q_OBJECT
  public:
    // Remembers the fields' texts as they are now as the ones to reset to.
    VariantActions(TForm1& form, SettingsStore& settings, QObject* parent);

    // Adds the three items to `file`.
    void addTo(QMenu* file);

    // The fields as they stand, with the title and note of the variant last
    // opened or saved.
    Variant current() const;
    // Puts every text of `variant` into its field, with nothing in between.
    void apply(const Variant& variant);

    bool open(const QString& path);
    // The same for a path given as the system's bytes (from the command line).
    bool openNative(const QByteArray& nativePath);
    bool save(const QString& path);
    // The texts the window started with; the title and note are cleared.
    void reset();

    const QString& title() const { return title_; }
    const QString& note() const { return note_; }
    void setTitleAndNote(const QString& title, const QString& note);
    // The file last opened or saved, empty before either; the bytes of a
    // name that is not UTF-8 are written \xNN.
    const QString& filePath() const { return path_; }

    // The dialogs behind the menu items.
    void askOpen();
    void askSave();

  signals:
    // A variant just opened asks for a check of the solution at `moment`
    // of the values named by `values` (all of them when empty).
    void checkAsked(const QString& moment, const QStringList& values);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void report(const QString& text);
    QString filter() const;
    void showTitleAndNote();

    TForm1& form_;
    SettingsStore& settings_;
    Variant start_;
    QString title_;
    QString note_;
    std::optional<VariantCheckTexts> check_;
    QString path_;
};

// The file a drop carries, if it carries a local file: the first one, its
// name in the bytes the system knows it by.
QByteArray DroppedFile(const QMimeData* data);

} // namespace cm
