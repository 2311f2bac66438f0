#pragma once
// What the program remembers from one run to the next. Always: the folder
// each file dialog was last left in, and whether the window and view are to
// be remembered at all. Only when the user asks for it (Вид → Запоминать окно
// и вид, off until then): the window's place and size, the camera's view and
// zoom, which teaching tools are on and the analysis window. Otherwise every
// start is the window's own. With no settings file (a first start) nothing is
// restored; a value that cannot be read back, or a file that is not a
// settings file at all, is passed over, never fatal. The file is written only
// when something it holds has changed.

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

namespace cm {

class StudyTools;
class TForm1;

enum class DialogFolder { OpenVariant, SaveVariant, Screenshot, Csv, Video };

class SettingsStore : public QObject {
    Q_OBJECT
  public:
    // Until attached to a settings file the folders are remembered for this
    // run only and nothing is restored or saved.
    explicit SettingsStore(QObject* parent = nullptr);
    ~SettingsStore() override;

    // Reads `settings`, restores what it holds onto the window and its tools
    // and saves them back into it when the window closes.
    void attach(std::unique_ptr<QSettings> settings, TForm1& form, StudyTools& tools);

    bool persistent() const { return settings_ != nullptr; }

    // Whether the window, camera and tools are remembered; off by default.
    bool remembersView() const { return remembersView_; }
    void setRemembersView(bool on);
    QSettings* settings() const { return settings_.get(); }

    // The folder the dialog was last left in, if it still exists; empty
    // otherwise (the dialog then starts where it always did).
    QString folder(DialogFolder dialog) const;
    // Remembers the folder of a file chosen in the dialog.
    void rememberFolder(DialogFolder dialog, const QString& chosenFile);
    // `fileName` in the dialog's last folder, or alone when there is none.
    QString startPath(DialogFolder dialog, const QString& fileName) const;

    // Puts the remembered window, camera and tools back (before the window is
    // first shown; the analysis window opens once the event loop runs).
    void restore(TForm1& form, StudyTools& tools);
    // Writes what changed (the window, camera and tools only when they are
    // remembered); called when the main window closes.
    void save(TForm1& form, const StudyTools& tools);

    // Values read back, or nothing when absent or not of their kind.
    std::optional<double> number(const QString& key) const;
    std::optional<bool> flag(const QString& key) const;
    std::optional<QByteArray> bytes(const QString& key) const;

  signals:
    void remembersViewChanged(bool on);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::unique_ptr<QSettings> settings_;
    // False when the file could not be read as settings at all: then nothing
    // of it is used, and the next save writes it anew.
    bool readable_ = false;
    TForm1* form_ = nullptr;
    StudyTools* tools_ = nullptr;
    QHash<int, QString> folders_;
    bool remembersView_ = false;
};

} // namespace cm
