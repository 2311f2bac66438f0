#pragma once
// "Файл → Набор вариантов…": N variants made from the current one, each
// coefficient and the moment t1 drawn from the teacher's ranges or lists
// (model/class_set), written as variant files for the students with an
// answer key as PDF and CSV. The set is written into a temporary folder
// beside the target and moved in only once complete, so a cancelled or
// failed set leaves nothing.

#include "model/variant_format.h"
#include "study/variant_file.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace cm {

class SettingsStore;

// What the key's title page says of how the set was made, as typed.
struct ClassSetSummary {
    QStringList ranges; // "a1: 1..9", one a line
    QString moments;
    QString seed;
    QStringList asked;  // the names of the values asked
};

// Writes the set into the new folder `target` (which must not exist yet):
// one variant file a variant, the answer key as PDF and CSV. `progress` gets
// the number of variants written so far and returns false to cancel. On
// failure or cancel returns false and leaves no trace beside `target`; the
// reason of a failure, in the interface's language, goes to `reason`.
bool WriteClassSet(const QString& target, const std::vector<VariantTexts>& set,
                   const ClassSetSummary& summary, const std::string& separator,
                   const std::function<bool(int)>& progress, QString* reason, bool* cancelled);

// The files of a set, by the number of the variant counted from 1.
QString ClassSetVariantFile(int number, int count);
QString ClassSetKeyFile(const QString& suffix);

class ClassSetDialog : public QDialog {
    Q_OBJECT
  public:
    // The face's one dispatch point: runs a handler and reports what escapes it.
    using Dispatch = std::function<void(const std::function<void()>&)>;
    ClassSetDialog(std::function<Variant()> current, std::function<std::string()> separator,
                   SettingsStore& settings, Dispatch dispatch, QWidget* parent = nullptr);

    QLineEdit* rangeEntry(const QString& key) const; // "a1" ... "b2", "t1"
    QSpinBox* countBox() const { return count_; }
    QLineEdit* seedEntry() const { return seed_; }
    QLineEdit* folderEntry() const { return folder_; }
    QListWidget* askedList() const { return asked_; }
    QString message() const;

    // Makes and writes the set as the form stands; true once it is written.
    bool make();

  private:
    void browse();
    void say(const QString& text, bool fault);

    std::function<Variant()> current_;
    std::function<std::string()> separator_;
    SettingsStore& settings_;
    Dispatch dispatch_;
    std::vector<std::pair<QString, QLineEdit*>> ranges_;
    QSpinBox* count_ = nullptr;
    QLineEdit* seed_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QListWidget* asked_ = nullptr;
    QLabel* message_ = nullptr;
};

} // namespace cm
