/*
 * Makes a folder of exercise variants with an answer key from one base variant. The dialog reads
 * ranges, moments, seed and asked values into a plan, MakeClassSet turns the plan into variant
 * texts, and WriteClassSet evaluates each text and writes it, then the key as PDF and CSV.
 * Everything goes first into a temporary folder beside the target and is renamed at the end, so
 * the target appears whole or not at all. The order of the dialog's range entries is shared
 * between the constructor and make().
 */
#include "study/class_set_dialog.h"

#include "model/class_set.h"
#include "model/label_format.h"
#include "model/number_parser.h"
#include "model/solution_check.h"
#include "study/save_file.h"
#include "study/settings_store.h"
#include "study/teaching_texts.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>

namespace cm {

namespace {

// Lets the free functions here translate in the dialog's context, so their texts sit with the
// dialog's own in the translation files.
class ClassSetTexts {
    Q_DECLARE_TR_FUNCTIONS(cm::ClassSetDialog)
};

QString FromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

// Blanks around the number are dropped, so that right-aligned columns end at the last character
// and a CSV cell holds the number alone.
QString Shown(double value, const std::string& sep) {
    return QString::fromStdString(FormatLabelNumber(value, sep)).trimmed();
}

// The readouts of one variant at its moment, by the order of CheckableValues().
struct KeyRow {
    // Counts from 1, as in the file name and the heading of the key.
    int number = 0;
    QString file;
    // Borrowed from the set given to WriteClassSet, which must neither move nor change while the
    // rows are in use.
    const VariantTexts* variant = nullptr;
    KinematicsSample sample;
};

QString FieldShown(const VariantTexts& v, FieldId id) {
    return FromUtf8(v.text(id)).trimmed();
}

// Point sizes at the PDF writer's resolution.
constexpr int kResolution = 300;

// Builds the whole document in memory: a first page with what the set was made from, then one page
// for each variant. The caller writes the bytes in one go.
QByteArray KeyPdf(const std::vector<KeyRow>& rows, const ClassSetSummary& summary,
                  const std::string& sep) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    // Set before the painter starts, so that everything below is measured in dots at 300 to the
    // inch.
    pdf.setResolution(kResolution);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(18, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setTitle(ClassSetTexts::tr("Ответы к набору вариантов"));
    pdf.setCreator(QStringLiteral("composite-motion"));
    QPainter p(&pdf);
    QFont body(QStringLiteral("DejaVu Sans"), 10);
    QFont head(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
    const int width = p.viewport().width();
    int y = 0;
    // Writes one line and moves y to the top of the next. drawText() wants the baseline, so the
    // ascent is added before drawing and the rest after. With ascent 40, descent 10, no leading
    // and height 50, a line from y = 0 has its baseline at 40 and leaves y at 40 + 10 + 12 = 62.
    const auto line = [&](const QString& text, const QFont& font) {
        p.setFont(font);
        // Measured for the PDF device: metrics of the screen would be in its much coarser pixels
        // and the lines would overlap.
        const QFontMetrics m(font, &pdf);
        y += m.ascent();
        p.drawText(0, y, text);
        y += m.descent() + m.leading() + m.height() / 4;
    };

    line(ClassSetTexts::tr("Ответы к набору вариантов"), head);
    line(ClassSetTexts::tr("Вариантов: %1").arg(rows.size()), body);
    line(ClassSetTexts::tr("Начальное число: %1 (генератор SplitMix64)").arg(summary.seed), body);
    line(ClassSetTexts::tr("Диапазоны:"), body);
    for (const QString& r : summary.ranges)
        line(QStringLiteral("    ") + r, body);
    line(QStringLiteral("    t1: ") + summary.moments + ClassSetTexts::tr(" с"), body);
    line(ClassSetTexts::tr("Спрашиваются:"), body);
    for (const QString& a : summary.asked)
        line(QStringLiteral("    ") + a, body);
    line(ClassSetTexts::tr("Значения — как в окне «Анализ движения» в момент t1."), body);

    // Just under half the width goes to the vector's name, the rest is shared equally. A width of
    // 2000 gives 920 for the name and 1080 / 4 = 270 for each of the four components.
    const int nameWidth = width * 46 / 100;
    const int columnWidth = (width - nameWidth) / kCheckedComponentCount;
    for (const KeyRow& row : rows) {
        // Called before every variant, the first included, so the summary keeps a page to itself;
        // y has to start again at the top with it.
        pdf.newPage();
        y = 0;
        const VariantTexts& v = *row.variant;
        line(ClassSetTexts::tr("Вариант %1 — файл %2").arg(row.number).arg(row.file), head);
        QStringList laws;
        // The coefficients are printed as the variant's own texts, not as parsed numbers, so the
        // key shows what the student's file contains.
        for (const FieldId id : kClassSetCoefficients)
            laws << QStringLiteral("%1 = %2").arg(QLatin1String(InfoOf(id).key.data()),
                                                  FieldShown(v, id));
        line(laws.join(QStringLiteral("   ")), body);
        line(ClassSetTexts::tr("Точка: alpha = %1   beta = %2   gamma = %3   betaP = %4   "
                               "gammaP = %5   dt = %6")
                 .arg(FieldShown(v, FieldId::Alpha), FieldShown(v, FieldId::Beta),
                      FieldShown(v, FieldId::Gamma), FieldShown(v, FieldId::BetaP),
                      FieldShown(v, FieldId::GammaP), FieldShown(v, FieldId::TimeStep)),
             body);
        // The moment is the text stored in the variant's check, which must be present; the time in
        // brackets is the one carried by the evaluated sample.
        line(ClassSetTexts::tr("t1 = %1 с (часы программы: %2 с)")
                 .arg(FromUtf8(v.check->moment).trimmed(), Shown(row.sample.t, sep)),
             body);
        // The table: a row a vector, as the readouts list them.
        p.setFont(body);
        const QFontMetrics m(body, &pdf);
        const int step = m.height() * 5 / 4;
        y += step;
        // The rectangle starts one ascent above y, so the right-aligned text rests on the same
        // baseline as a name drawn at y.
        for (int c = 0; c < kCheckedComponentCount; ++c)
            p.drawText(QRect(nameWidth + c * columnWidth, y - m.ascent(), columnWidth, m.height()),
                       Qt::AlignRight, ComponentName(static_cast<CheckedComponent>(c)));
        for (int r = 0; r < kCheckedVectorCount; ++r) {
            y += step;
            const auto vector = static_cast<CheckedVector>(r);
            // The values are listed vector by vector, so with 4 components row 2 starts at index
            // 8. The unit of the first component stands for the whole row.
            const CheckableValue& first = CheckableValues()[std::size_t(r * kCheckedComponentCount)];
            p.drawText(0, y, VectorName(vector) + QStringLiteral(", ") + UnitText(first.unit));
            for (int c = 0; c < kCheckedComponentCount; ++c)
                p.drawText(
                    QRect(nameWidth + c * columnWidth, y - m.ascent(), columnWidth, m.height()),
                    Qt::AlignRight,
                    Shown(ValueOf(row.sample, vector, static_cast<CheckedComponent>(c)), sep));
        }
    }
    // Ends the painting before the bytes are returned: the PDF is completed only then, and the
    // painter's own destructor would run too late.
    p.end();
    return bytes;
}

// Quotes a cell only if it holds the delimiter, a quote or a line break. With a semicolon as
// delimiter, a"b;c becomes "a""b;c", while 3,14 stays as it is.
QString CsvCell(const QString& text, QChar delimiter) {
    if (!text.contains(delimiter) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    // The inner quotes are doubled before the outer pair is added; the other way round would
    // double the outer pair too.
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray KeyCsv(const std::vector<KeyRow>& rows, const std::string& sep) {
    // A decimal comma goes with semicolons, as Russian spreadsheets read them.
    const QChar d = sep == "," ? QLatin1Char(';') : QLatin1Char(',');
    QStringList head{ClassSetTexts::tr("вариант"), ClassSetTexts::tr("файл")};
    for (const FieldId id : kClassSetCoefficients)
        head << QLatin1String(InfoOf(id).key.data());
    head << QStringLiteral("t1");
    for (const CheckableValue& v : CheckableValues())
        head << QStringLiteral("%1 (%2)").arg(FromUtf8(v.key), UnitText(v.unit));
    QString out;
    // Header cells are escaped like the data, since translated words and units may hold the
    // delimiter.
    for (QString& h : head)
        h = CsvCell(h, d);
    out += head.join(d) + QLatin1Char('\n');
    for (const KeyRow& row : rows) {
        QStringList cells{QString::number(row.number), row.file};
        for (const FieldId id : kClassSetCoefficients)
            cells << FieldShown(*row.variant, id);
        cells << FromUtf8(row.variant->check->moment).trimmed();
        // Walks the same list in the same order as the header above; that is what keeps each
        // number under its name.
        for (const CheckableValue& v : CheckableValues())
            cells << Shown(ValueOf(row.sample, v), sep);
        for (QString& c : cells)
            c = CsvCell(c, d);
        out += cells.join(d) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// A write that takes fewer bytes than given counts as a failure. `reason` is set only when false
// is returned.
bool SaveBytes(const QString& path, const QByteArray& bytes, QString* reason) {
    QString why;
    if (SaveFile(
            path, [&bytes](QIODevice& out) { return out.write(bytes) == bytes.size(); }, &why))
        return true;
    *reason = ClassSetTexts::tr("файл «%1» не записан: %2").arg(QFileInfo(path).fileName(), why);
    return false;
}

} // namespace

QString ClassSetVariantFile(int number, int count) {
    // Numbers are padded to the width of the largest one, so that files sort in order: 7 of 30
    // becomes 07, 7 of 1000 becomes 0007.
    const int digits = QString::number(count).size();
    return ClassSetTexts::tr("вариант-%1").arg(number, digits, 10, QLatin1Char('0')) +
           QLatin1Char('.') + QLatin1String(kVariantFileSuffix);
}

// The name depends on the interface language, so both the writing and the closing message ask for
// it here.
QString ClassSetKeyFile(const QString& suffix) {
    return ClassSetTexts::tr("ответы") + QLatin1Char('.') + suffix;
}

// Returns true only when the complete set is at the target. On false, either `cancelled` is true
// and `reason` is left alone, or `reason` says what failed. Each variant must carry a check with
// its moment, and `progress` must be callable: it gets the number of variants done and stops the
// work by returning false.
bool WriteClassSet(const QString& target, const std::vector<VariantTexts>& set,
                   const ClassSetSummary& summary, const std::string& separator,
                   const std::function<bool(int)>& progress, QString* reason, bool* cancelled) {
    *cancelled = false;
    const QFileInfo to(target);
    // exists() follows links and is false for one that points nowhere, so the link itself is
    // tested as well.
    if (to.exists() || to.isSymLink()) {
        *reason = ClassSetTexts::tr("под этим именем уже есть файл или папка");
        return false;
    }
    // Only the last folder of the path is created; a missing parent is reported instead of being
    // made.
    const QDir parent = to.absoluteDir();
    if (!parent.exists()) {
        *reason = ClassSetTexts::tr("нет папки «%1»").arg(QDir::toNativeSeparators(parent.path()));
        return false;
    }
    // Beside the target, so that the move at the end is a rename.
    QTemporaryDir work(parent.filePath(QLatin1Char('.') + to.fileName() +
                                       QStringLiteral("-XXXXXX")));
    // From here on, each early return removes the temporary folder with what was written so far,
    // through the destructor of `work`.
    if (!work.isValid()) {
        *reason = ClassSetTexts::tr("не создаётся временная папка: %1").arg(work.errorString());
        return false;
    }
    std::vector<KeyRow> rows;
    rows.reserve(set.size());
    const int count = static_cast<int>(set.size());
    for (int i = 0; i < count; ++i) {
        const VariantTexts& v = set[std::size_t(i)];
        KeyRow row;
        row.number = i + 1;
        // The total is passed too, because it sets the padding of the number.
        row.file = ClassSetVariantFile(i + 1, count);
        row.variant = &v;
        // The evaluation reads the variant's texts as numbers and throws on one it cannot read. It
        // runs before the file is written, so the first such variant ends the work with its number
        // in the message.
        try {
            row.sample = EvaluateVariantAt(v, v.check->moment, separator);
        } catch (const ConversionError& e) {
            *reason = ClassSetTexts::tr("вариант %1 не читается: %2")
                          .arg(i + 1)
                          .arg(QString::fromUtf8(e.what()));
            return false;
        }
        if (!SaveBytes(work.filePath(row.file), QByteArray::fromStdString(WriteVariantJson(v)),
                       reason))
            return false;
        // Kept for the key, which is made once all the variants have been evaluated.
        rows.push_back(row);
        // Asked after each file, so a cancel takes effect at the latest when the current variant
        // is done.
        if (!progress(i + 1)) {
            *cancelled = true;
            return false;
        }
    }
    // Both forms of the key come from the same rows, so they agree with each other and with the
    // files written above.
    if (!SaveBytes(work.filePath(ClassSetKeyFile(QStringLiteral("pdf"))),
                   KeyPdf(rows, summary, separator), reason) ||
        !SaveBytes(work.filePath(ClassSetKeyFile(QStringLiteral("csv"))), KeyCsv(rows, separator),
                   reason))
        return false;
    // The loop has already reported this count. The second call gives a last chance to cancel
    // after the key is written; once the folder is renamed there is no way back.
    if (!progress(count)) {
        *cancelled = true;
        return false;
    }
    // The single step that makes the set appear under its name. Paths are converted to the file
    // system's encoding for the C call, and errno is read straight after a failure, before another
    // call can change it.
    if (std::rename(QFile::encodeName(work.path()).constData(),
                    QFile::encodeName(to.absoluteFilePath()).constData()) != 0) {
        *reason = SystemReason(errno);
        return false;
    }
    // The folder now belongs to the user under its new name, so the temporary object must no
    // longer try to remove it.
    work.setAutoRemove(false);
    return true;
}

namespace {

// Gives the reason without naming the field; make() puts the field's key in front. Most texts
// quote the piece of input that was refused.
QString FaultText(const ChoiceError& e) {
    const QString text = QString::fromStdString(e.text);
    switch (e.fault) {
    case ChoiceFault::NotNumber:
        return ClassSetTexts::tr("«%1» — не число").arg(text);
    case ChoiceFault::NotWhole:
        return ClassSetTexts::tr("конец диапазона «%1» — не целое число от 0 до 99").arg(text);
    case ChoiceFault::DoesNotFit:
        return ClassSetTexts::tr("«%1» не помещается в две клетки поля").arg(text);
    case ChoiceFault::Reversed:
        return ClassSetTexts::tr("в диапазоне «%1» начало больше конца").arg(text);
    case ChoiceFault::Negative:
        return ClassSetTexts::tr("момент «%1» меньше нуля").arg(text);
    case ChoiceFault::Zero:
        return ClassSetTexts::tr("«%1» — ноль, а закон движения делит на этот коэффициент")
            .arg(text);
    case ChoiceFault::TooMany:
        return ClassSetTexts::tr("в диапазоне «%1» больше %2 значений").arg(text).arg(kMaxChoices);
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace

// Builds the form and fills `ranges_` in the order make() relies on. The settings are held by
// reference and must outlive the dialog; the other services are functions that it keeps.
ClassSetDialog::ClassSetDialog(std::function<Variant()> current,
                               std::function<std::string()> separator, SettingsStore& settings,
                               Dispatch dispatch, QWidget* parent)
    : QDialog(parent), current_(std::move(current)), separator_(std::move(separator)),
      settings_(settings), dispatch_(std::move(dispatch)) {
    setObjectName(QStringLiteral("ClassSet"));
    setWindowTitle(tr("Набор вариантов"));
    auto* form = new QFormLayout;
    auto* explain = new QLabel(
        tr("Из текущего варианта: для каждого коэффициента диапазон «от..до» (целые числа, "
           "как в двух клетках поля) или список через «;»; пустое поле оставляет коэффициент "
           "как в варианте. Момент t1 — диапазон с шагом 0,1 с или список."),
        this);
    explain->setWordWrap(true);

    count_ = new QSpinBox(this);
    count_->setObjectName(QStringLiteral("SetCount"));
    count_->setRange(1, 1000);
    count_->setValue(30);
    count_->setAccessibleName(tr("Число вариантов"));
    form->addRow(tr("&Число вариантов:"), count_);

    // A fresh dialog proposes a random seed from 0 to 999999, as the bound is exclusive. It stays
    // visible and editable, so a set can be made again by typing its number.
    seed_ = new QLineEdit(QString::number(QRandomGenerator::global()->bounded(1000000)), this);
    seed_->setObjectName(QStringLiteral("SetSeed"));
    seed_->setAccessibleName(tr("Начальное число"));
    seed_->setToolTip(tr("Одно и то же начальное число даёт один и тот же набор"));
    form->addRow(tr("&Начальное число:"), seed_);

    for (const FieldId id : kClassSetCoefficients) {
        // Built from a bare character pointer, so the key must end in a zero byte.
        const QString key = QLatin1String(InfoOf(id).key.data());
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Range:") + key);
        edit->setPlaceholderText(tr("как в варианте"));
        edit->setAccessibleName(tr("Диапазон %1").arg(key));
        form->addRow(key + QLatin1Char(':'), edit);
        // Appended in the order of kClassSetCoefficients: make() pairs entry i with coefficient i
        // by position, not by key.
        ranges_.emplace_back(key, edit);
    }
    auto* moment = new QLineEdit(QStringLiteral("1..3"), this);
    moment->setObjectName(QStringLiteral("Range:t1"));
    moment->setAccessibleName(tr("Диапазон момента t1, с"));
    form->addRow(tr("t1, с:"), moment);
    // Must stay the last entry, because make() takes the moment from the back of the list.
    ranges_.emplace_back(QStringLiteral("t1"), moment);

    asked_ = NewAskedValuesList(nullptr, this);
    asked_->setObjectName(QStringLiteral("AskedValues"));
    form->addRow(tr("&Спрашиваются:"), asked_);

    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("SetFolder"));
    folder_->setAccessibleName(tr("Новая папка набора"));
    QString start = settings_.folder(DialogFolder::SaveVariant);
    // With no remembered folder, the proposal falls back to the current directory.
    if (start.isEmpty()) start = QDir::currentPath();
    folder_->setText(QDir(start).filePath(tr("набор вариантов")));
    auto* browse = new QPushButton(tr("Обзор…"), this);
    browse->setObjectName(QStringLiteral("SetBrowse"));
    // Otherwise this button could take over as the default while focused, and Enter would open the
    // folder chooser instead of making the set.
    browse->setAutoDefault(false);
    // Both buttons hand their work to `dispatch_`, so the owner of the dialog decides how it is
    // run. The explicit `this` is needed because the local button hides the method of the same
    // name.
    connect(browse, &QPushButton::clicked, this, [this] { dispatch_([this] { this->browse(); }); });
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse);
    // The row holds a layout, not a widget, so the form cannot link the label by itself; the buddy
    // makes its shortcut key reach the entry.
    auto* folderLabel = new QLabel(tr("&Папка:"), this);
    folderLabel->setBuddy(folder_);
    form->addRow(folderLabel, folderRow);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("SetMessage"));
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The action role leaves the dialog open, so the message can be read and another set made;
    // Close has the reject role and ends it.
    QPushButton* makeButton = buttons->addButton(tr("Создать"), QDialogButtonBox::ActionRole);
    makeButton->setObjectName(QStringLiteral("SetMake"));
    makeButton->setDefault(true);
    connect(makeButton, &QPushButton::clicked, this, [this] { dispatch_([this] { make(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QVBoxLayout(this);
    top->addWidget(explain);
    top->addLayout(form);
    top->addWidget(message_);
    top->addWidget(buttons);
}

// Finds an entry by the coefficient's key, or by "t1" for the moment; an unknown key gives null.
QLineEdit* ClassSetDialog::rangeEntry(const QString& key) const {
    for (const auto& [k, edit] : ranges_)
        if (k == key) return edit;
    return nullptr;
}

QString ClassSetDialog::message() const {
    return message_->text();
}

void ClassSetDialog::say(const QString& text, bool fault) {
    message_->setText(text);
    // The empty style removes the red of an earlier fault, so a later success is not shown as one.
    message_->setStyleSheet(fault ? QStringLiteral("color: #b3261e") : QString());
}

// Chooses only the parent and keeps the name typed for the set: with /a/set in the field, picking
// /b gives /b/set. Cancelling the chooser changes nothing.
void ClassSetDialog::browse() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Где создать папку набора"), QFileInfo(folder_->text()).absolutePath());
    if (folder.isEmpty()) return;
    folder_->setText(QDir(folder).filePath(QFileInfo(folder_->text()).fileName()));
}

// Reads every field before anything is written. The first one that cannot be read is named in the
// message and given the focus, and false is returned; true means the set is on disk.
bool ClassSetDialog::make() {
    const std::string sep = separator_();
    ClassSetPlan plan;
    ClassSetSummary summary;
    // Taken once, so the ranges, the summary and the generated texts all start from the same
    // variant.
    const Variant base = current_();
    for (std::size_t i = 0; i < kClassSetCoefficients.size(); ++i) {
        const auto& [key, edit] = ranges_[i];
        ChoiceError error;
        const auto texts = ParseCoefficientChoice(edit->text().toStdString(),
                                                  kClassSetCoefficients[i], sep, error);
        // A null result is a fault, while an empty list is valid and means that the coefficient
        // keeps its base value; the summary shows that value.
        if (!texts) {
            say(tr("%1: %2").arg(key, FaultText(error)), true);
            edit->setFocus();
            return false;
        }
        plan.coefficients[i] = *texts;
        summary.ranges << (texts->empty()
                               ? tr("%1: как в варианте («%2»)")
                                     .arg(key, base.text(kClassSetCoefficients[i]))
                               : QStringLiteral("%1: %2").arg(key, edit->text().trimmed()));
    }
    QLineEdit* momentEdit = ranges_.back().second;
    ChoiceError error;
    const auto moments = ParseMomentChoice(momentEdit->text().toStdString(), sep, error);
    if (!moments) {
        say(tr("t1: %1").arg(FaultText(error)), true);
        momentEdit->setFocus();
        return false;
    }
    plan.moments = *moments;
    summary.moments = momentEdit->text().trimmed();
    bool seedRead = false;
    // The conversion fails on empty text, a sign of minus, a fraction, or a number beyond 64 bits.
    // The number read back is what the summary prints, so leading zeros disappear.
    plan.seed = seed_->text().trimmed().toULongLong(&seedRead);
    if (!seedRead) {
        say(tr("Начальное число — целое число от 0 до 18446744073709551615, а не «%1»")
                .arg(seed_->text()),
            true);
        seed_->setFocus();
        return false;
    }
    summary.seed = QString::number(plan.seed);
    plan.count = count_->value();
    std::vector<std::string> asked;
    // The item's data holds the key for the variant, its text the wording for the key's first
    // page; they are collected together so the two lists match.
    for (int i = 0; i < asked_->count(); ++i) {
        const QListWidgetItem* item = asked_->item(i);
        if (item->checkState() != Qt::Checked) continue;
        asked.push_back(item->data(Qt::UserRole).toString().toStdString());
        summary.asked << item->text();
    }
    // With nothing checked the list passed on stays empty, and the summary puts the meaning into
    // words.
    if (asked.empty()) summary.asked << tr("любые значения");

    VariantTexts texts;
    // Copies every field of the base; the fields without a range entry get into the set this way.
    for (const VariantFieldInfo& info : VariantFields())
        texts.text(info.field) = base.text(info.field).toStdString();
    const std::vector<VariantTexts> set = MakeClassSet(
        texts, plan, tr("Вариант %1").toStdString(),
        tr("Найдите при t1 = %1 с абсолютные скорость и ускорение точки и их составляющие.")
            .toStdString(),
        asked);

    // A relative name is taken from the current directory. Cleaning also drops a trailing slash,
    // which would leave WriteClassSet with an empty file name for its temporary folder.
    const QString target = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(folder_->text()));
    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("SetProgress"));
    progress.setWindowTitle(tr("Набор вариантов"));
    progress.setLabelText(tr("Запись набора в «%1»").arg(QDir::toNativeSeparators(target)));
    progress.setCancelButtonText(tr("Отменить"));
    progress.setRange(0, plan.count);
    progress.setMinimumDuration(0);
    // The count is reached before the key is written. Without these two settings the dialog would
    // reset and hide at that point, and the last chance to cancel would be gone.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Events are processed while make() is still running, so the other windows must be blocked;
    // otherwise the button could start a second run inside the first.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.show();
    QString reason;
    bool cancelled = false;
    const bool written = WriteClassSet(
        target, set, summary, sep,
        [&progress](int done) {
            progress.setValue(done);
            // The writing runs on this thread, so only this call lets the bar repaint and a click
            // on Cancel arrive. It has to come before the question below.
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        },
        &reason, &cancelled);
    // Closing a progress dialog itself counts as cancelling it, so from here on only the
    // `cancelled` flag tells what the user did.
    progress.close();
    // Tested before the general failure, because a cancelled run also returns false but has no
    // reason to show. It is not coloured as a fault.
    if (cancelled) {
        say(tr("Набор не записан: отменено."), false);
        return false;
    }
    if (!written) {
        say(tr("Набор не записан в «%1»: %2").arg(QDir::toNativeSeparators(target), reason), true);
        return false;
    }
    settings_.rememberFolder(DialogFolder::SaveVariant, target);
    say(tr("Записано в «%1»: %2 вариантов и ответы (%3, %4).")
            .arg(QDir::toNativeSeparators(target))
            .arg(plan.count)
            .arg(ClassSetKeyFile(QStringLiteral("pdf")), ClassSetKeyFile(QStringLiteral("csv"))),
        false);
    return true;
}

} // namespace cm
