#pragma once
// "Анализ → Проверить решение…": the student types any of the values the
// readouts list, for the moment shown, and each is marked right or wrong by
// the rule of model/solution_check; the program's values show only on
// "Показать ответ".

#include "model/kinematics.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cm {

class SolutionCheckDialog : public QDialog {
    Q_OBJECT
  public:
    // The face's one dispatch point: runs a handler and reports what escapes it.
    using Dispatch = std::function<void(const std::function<void()>&)>;
    // `sample`: the kinematics at the moment shown; `separator`: the fields'.
    SolutionCheckDialog(std::function<KinematicsSample()> sample,
                        std::function<std::string()> separator, Dispatch dispatch,
                        QWidget* parent = nullptr);

    // Shows only the values named by `keys` ("v.mod"), or all of them when
    // empty; the entries are cleared and the answers hidden again.
    void ask(const QStringList& keys);
    // The moment shown may have changed: the header, the marks and any
    // shown answers follow it.
    void refresh();
    void showAnswers();
    bool answersShown() const { return answersShown_; }

    // By key, for tests and screen readers' names.
    QLineEdit* entry(const QString& key) const;
    QString mark(const QString& key) const;
    QString answer(const QString& key) const;
    bool asked(const QString& key) const;

  private:
    struct Row {
        QString key;
        QLabel* name;
        QLineEdit* entry;
        QLabel* mark;
        QLabel* answer;
    };
    const Row* row(const QString& key) const;
    void markRow(const Row& row, const KinematicsSample& sample);

    std::function<KinematicsSample()> sample_;
    std::function<std::string()> separator_;
    Dispatch dispatch_;
    std::vector<Row> rows_;
    QLabel* moment_ = nullptr;
    QPushButton* reveal_ = nullptr;
    bool answersShown_ = false;
};

} // namespace cm
