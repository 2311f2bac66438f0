/*
 * Builds a table with one row per checkable value and judges what the student types against the
 * kinematics of the moment shown. Typing re-marks only the row concerned, while a change of
 * moment, a new question or the reveal button goes through one refresh of the header and all rows.
 * The sample and the separator are fetched through callbacks whenever they are needed, so the
 * dialog keeps no copy of the model's state. Handlers for typing and the reveal button run inside
 * the supplied dispatcher. The rows are created once, in the constructor, and afterwards only
 * hidden or shown.
 */
#include "study/solution_check_dialog.h"

#include "model/solution_check.h"
#include "study/teaching_texts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace cm {

// All three callbacks must be callable: the separator is used a few lines below, and the closing
// ask() already takes a sample.
SolutionCheckDialog::SolutionCheckDialog(std::function<KinematicsSample()> sample,
                                         std::function<std::string()> separator,
                                         Dispatch dispatch, QWidget* parent)
    : QDialog(parent), sample_(std::move(sample)), separator_(std::move(separator)),
      dispatch_(std::move(dispatch)) {
    setObjectName(QStringLiteral("SolutionCheck"));
    setWindowTitle(tr("Проверить решение"));
    setAccessibleDescription(tr("Введите найденные значения: каждое отмечается как верное или "
                                "неверное по значению программы в показанный момент"));

    moment_ = new QLabel(this);
    moment_->setObjectName(QStringLiteral("CheckMoment"));
    const std::string sep = separator_();
    auto* rule = new QLabel(
        tr("Значение верно, если отличается от значения программы не больше чем на 1 % или на "
           "%1 (последний знак показаний), смотря что больше. Числа вводятся как в полях окна.")
            .arg(QString::fromStdString(CheckNumberText(kLastShownDigit, sep))),
        this);
    rule->setObjectName(QStringLiteral("CheckRule"));
    rule->setWordWrap(true);

    // Made without a parent because the scroll area takes ownership of it in setWidget() below.
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->addWidget(new QLabel(tr("Величина")), 0, 0);
    layout->addWidget(new QLabel(tr("Ваш ответ")), 0, 1);
    layout->addWidget(new QLabel(tr("Оценка")), 0, 2);
    layout->addWidget(new QLabel(tr("Ответ программы")), 0, 3);
    // Row 0 holds the headings. With three values they take rows 1 to 3 and `r` ends at 4, the
    // empty row that receives the vertical stretch.
    int r = 1;
    // rows_ keeps the order of CheckableValues(); ask() depends on it when it matches flags to
    // rows by index.
    for (const CheckableValue& v : CheckableValues()) {
        Row row;
        row.key = QString::fromStdString(v.key);
        const QString name = ValueName(v);
        row.name = new QLabel(name, grid);
        row.entry = new QLineEdit(grid);
        row.entry->setObjectName(QStringLiteral("Entry:") + row.key);
        row.entry->setAccessibleName(name);
        row.name->setBuddy(row.entry);
        row.mark = new QLabel(grid);
        row.mark->setObjectName(QStringLiteral("Mark:") + row.key);
        row.mark->setWordWrap(true);
        // Reserves room for the verdict before there is one; longer messages wrap.
        row.mark->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('m')) * 14);
        row.answer = new QLabel(grid);
        row.answer->setObjectName(QStringLiteral("Answer:") + row.key);
        row.answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(row.name, r, 0);
        layout->addWidget(row.entry, r, 1);
        layout->addWidget(row.mark, r, 2);
        layout->addWidget(row.answer, r, 3);
        ++r;
        // Captures the key and not the row, since the local `row` ends with this pass and rows_
        // may move its elements while it grows. Inside, `this->row` is needed because the local
        // variable hides the method.
        connect(row.entry, &QLineEdit::textChanged, this, [this, key = row.key] {
            // The inner lambda borrows the key by reference, so the dispatcher has to run it
            // before returning.
            dispatch_([&] {
                if (const Row* changed = this->row(key)) markRow(*changed, sample_());
            });
        });
        rows_.push_back(row);
    }
    layout->setColumnStretch(2, 1);
    // The rows keep their height when only a few are asked.
    layout->setRowStretch(r, 1);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(grid);
    scroll->setWidgetResizable(true);
    // Keeps the scroll area itself out of the Tab order.
    scroll->setFocusPolicy(Qt::NoFocus);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    reveal_ = buttons->addButton(tr("Показать ответ"), QDialogButtonBox::ActionRole);
    reveal_->setObjectName(QStringLiteral("ShowAnswers"));
    // Push buttons in a dialog are auto-default, so Enter in an entry would otherwise reveal the
    // answers or, through the other button, close the dialog.
    reveal_->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Close)->setAutoDefault(false);
    connect(reveal_, &QPushButton::clicked, this, [this] { dispatch_([this] { showAnswers(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QVBoxLayout(this);
    top->addWidget(moment_);
    top->addWidget(rule);
    top->addWidget(scroll, 1);
    top->addWidget(buttons);
    resize(sizeHint().width() + 80, 560);
    // Comes last because it needs the rows and the header label; it brings the dialog to its
    // starting state with every value asked.
    ask({});
}

// The pointer leads into rows_ and stays valid because rows_ grows only in the constructor. An
// unknown key gives null, which the lookups below turn into a null entry, an empty text or false.
const SolutionCheckDialog::Row* SolutionCheckDialog::row(const QString& key) const {
    for (const Row& r : rows_)
        if (r.key == key) return &r;
    return nullptr;
}

QLineEdit* SolutionCheckDialog::entry(const QString& key) const {
    const Row* r = row(key);
    return r ? r->entry : nullptr;
}

QString SolutionCheckDialog::mark(const QString& key) const {
    const Row* r = row(key);
    return r ? r->mark->text() : QString();
}

QString SolutionCheckDialog::answer(const QString& key) const {
    const Row* r = row(key);
    return r ? r->answer->text() : QString();
}

bool SolutionCheckDialog::asked(const QString& key) const {
    const Row* r = row(key);
    // isHidden() reports the row's own setting, so the result is right even before the dialog is
    // shown, when isVisible() would be false for every row.
    return r && !r->entry->isHidden();
}

void SolutionCheckDialog::ask(const QStringList& keys) {
    std::vector<std::string> names;
    for (const QString& k : keys)
        names.push_back(k.toStdString());
    // Read by row index below, so it has to hold one flag per row in the order of rows_.
    const std::vector<bool> asked = AskedValues(names);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& r = rows_[i];
        const bool shown = asked[i];
        for (QWidget* w : {static_cast<QWidget*>(r.name), static_cast<QWidget*>(r.entry),
                           static_cast<QWidget*>(r.mark), static_cast<QWidget*>(r.answer)})
            w->setHidden(!shown);
        // Clearing an entry that holds text emits textChanged, so its row is re-marked at once
        // through the dispatcher.
        r.entry->clear();
        r.answer->clear();
    }
    // Must precede refresh(), which would otherwise fill the cleared answers in again.
    answersShown_ = false;
    refresh();
}

void SolutionCheckDialog::showAnswers() {
    // The flag stays set until the next ask(), so later refreshes keep the answers in step with
    // the moment.
    answersShown_ = true;
    refresh();
}

void SolutionCheckDialog::refresh() {
    // One sample serves the whole pass, so the header, the marks and the answers all belong to the
    // same moment.
    const KinematicsSample sample = sample_();
    const std::string sep = separator_();
    const QString moment =
        tr("Момент t = %1 с").arg(QString::fromStdString(CheckNumberText(sample.t, sep)));
    if (moment_->text() != moment) moment_->setText(moment);
    for (const Row& r : rows_) {
        markRow(r, sample);
        if (!answersShown_) continue;
        // Row keys come from CheckableValues(), which is what lets the lookup be dereferenced
        // directly, here and in markRow().
        const CheckableValue v = *CheckableValueOf(r.key.toStdString());
        const QString shown = QString::fromStdString(CheckNumberText(ValueOf(sample, v), sep)) +
                              QLatin1Char(' ') + UnitText(v.unit);
        if (r.answer->text() != shown) r.answer->setText(shown);
    }
}

void SolutionCheckDialog::markRow(const Row& row, const KinematicsSample& sample) {
    const CheckableValue v = *CheckableValueOf(row.key.toStdString());
    const AnswerJudgement judged =
        JudgeAnswer(row.entry->text().toStdString(), separator_(), ValueOf(sample, v));
    QString mark;
    QString colour;
    // With no mark, both strings stay empty, which below erases an earlier verdict and its colour.
    switch (judged.mark) {
    case AnswerMark::None:
        break;
    case AnswerMark::Right:
        mark = tr("верно");
        colour = QStringLiteral("#1b7f2a");
        break;
    case AnswerMark::Wrong:
        mark = tr("неверно");
        colour = QStringLiteral("#b3261e");
        break;
    case AnswerMark::Unreadable:
        // The fields' own message, beside the value it is about.
        mark = QString::fromStdString(judged.message);
        colour = QStringLiteral("#b3261e");
        break;
    }
    // The text alone decides whether to update: an entry that changes but is still wrong leaves
    // the label, its colour and the description untouched.
    if (row.mark->text() == mark) return;
    row.mark->setText(mark);
    row.mark->setStyleSheet(colour.isEmpty() ? QString() : QStringLiteral("color: ") + colour);
    // Attaches the verdict to the entry too, so a screen reader can give it for the field being
    // edited.
    row.entry->setAccessibleDescription(mark);
}

} // namespace cm
