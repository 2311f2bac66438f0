/*
 * Asks where and how a run is saved as CSV, and streams its rows into the chosen file. AskCsvFile
 * puts a spin box for the row step and a note on the resulting row count into the save dialog,
 * then returns path, format and step together, or nothing on cancel. Those three are what
 * WriteCsvFile takes. It reads the recorder anew, so the counts in the note hold for the length
 * the record had when the dialog was asked for.
 */
#include "study/csv_file.h"

#include "model/kinematics_recorder.h"
#include "model/readouts.h"
#include "study/file_dialogs.h"
#include "study/save_file.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>
#include <climits>
#include <cmath>

namespace cm {

namespace {

// The texts keep the context they were translated in.
struct CsvText {
    Q_DECLARE_TR_FUNCTIONS(cm::StudyTools)
};

QString Figure(double value, int digits, const std::string& separator) {
    return QString::fromStdString(FormatFigure(value, digits, separator));
}

// What the dialog says of the rows taking every `every`-th tick.
QString RowsText(std::size_t rows, std::size_t every) {
    const auto written = static_cast<qulonglong>(CsvRowsWritten(rows, every));
    const auto sheet = static_cast<qulonglong>(kSpreadsheetLines);
    const CsvRowsFit fit = CsvRowsFitOf(rows, every);
    if (fit == CsvRowsFit::Whole) return CsvText::tr("Строк в файле: %L1.").arg(written);
    if (fit == CsvRowsFit::Thinned)
        return CsvText::tr("Прогон длиннее, чем вмещает таблица (%L1 строк): в файле каждый "
                           "%2-й шаг, строк: %L3.")
            .arg(sheet)
            .arg(static_cast<qulonglong>(every))
            .arg(written);
    // Reached when the step still leaves more rows than a sheet holds. The spin box starts at 1,
    // so a user can go below the proposed step; that is allowed, with this warning.
    return CsvText::tr("Прогон длиннее, чем вмещает таблица (%L1 строк): в файле строк %L2, "
                       "таблица отбросит лишние без предупреждения.")
        .arg(sheet)
        .arg(written);
}

} // namespace

std::optional<CsvChoice> AskCsvFile(QWidget* parent, const QString& start,
                                    const KinematicsRecorder& record, double dt,
                                    const std::string& separator) {
    // Both formats hold the same numbers; Russian spreadsheets read only the
    // second, so it comes first where the locale writes a decimal comma.
    const QString point = CsvText::tr("CSV: десятичная точка, через запятую (*.csv)");
    const QString comma =
        CsvText::tr("CSV для русских таблиц: десятичная запятая, через точку с запятой (*.csv)");
    // Goes in as the proposed filter and comes back as the one the user accepted.
    QString selected = separator == "," ? comma : point;
    const std::size_t capacity = record.historyCapacity();
    // The title tells the capacity, not the present length. Hours are ticks times step over 3600:
    // 3600000 ticks at 0.001 s make 1 h. A zero, negative, infinite or NaN step drops that part.
    QString title = CsvText::tr("Экспорт данных: весь прогон, до %L1 шагов")
                        .arg(static_cast<qulonglong>(capacity));
    // How long that is at the step in force.
    if (dt > 0 && std::isfinite(dt))
        title += CsvText::tr(" (%1 ч при шаге %2 с)")
                     .arg(Figure(static_cast<double>(capacity) * dt / 3600, 3, separator),
                          Figure(dt, 6, separator));

    const std::size_t rows = record.historySize();
    // Read while the dialog lives: it is gone once a name is chosen.
    std::size_t chosenEvery = 1;
    const QString path =
        AskFileToSave(parent, title, start, {point, comma}, &selected, [&](QFileDialog& dialog) {
            auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
            // Without a grid the dialog still runs, and chosenEvery stays 1.
            if (!grid) return;
            auto* every = new QSpinBox(&dialog);
            every->setObjectName(QStringLiteral("CsvEvery"));
            // An empty record still gives the valid range 1..1, and the upper end is capped
            // because a spin box counts in int.
            every->setRange(1, int(std::min<std::size_t>(std::max<std::size_t>(rows, 1), INT_MAX)));
            // A run longer than the sheet starts at the smallest step that fits.
            every->setValue(int(SpreadsheetStep(rows)));
            auto* note = new QLabel(RowsText(rows, std::size_t(every->value())), &dialog);
            note->setObjectName(QStringLiteral("CsvRows"));
            // setValue ran before the connect below, so the proposed step has to be taken over by
            // hand; otherwise accepting it untouched would export every tick.
            chosenEvery = std::size_t(every->value());
            QObject::connect(every, &QSpinBox::valueChanged, note,
                             [note, rows, &chosenEvery](int n) {
                                 chosenEvery = std::size_t(n);
                                 note->setText(RowsText(rows, std::size_t(n)));
                             });
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(CsvText::tr("Строки: каждый N-й шаг, N ="), &dialog), row,
                            0);
            grid->addWidget(every, row, 1);
            grid->addWidget(note, row + 1, 1, 1, grid->columnCount() - 1);
        });
    if (path.isEmpty()) return std::nullopt;
    CsvChoice choice;
    choice.path = path;
    // The format is told by comparing the filter's text, so the strings offered to the dialog and
    // compared here must be the same ones.
    choice.format = selected == comma ? kCsvComma : kCsvPoint;
    choice.every = chosenEvery;
    return choice;
}

bool WriteCsvFile(const QString& path, const KinematicsRecorder& r, CsvFormat format,
                  std::size_t every, QString* reason) {
    // A short write or an error (-1) differs from the size asked for and is reported to
    // WriteRunCsv as false.
    const auto writeRows = [&](QIODevice& out) {
        return WriteRunCsv(r, format, every, [&out](std::string_view line) {
            const auto size = static_cast<qint64>(line.size());
            return out.write(line.data(), size) == size;
        });
    };
    return SaveFile(path, writeRows, reason);
}

} // namespace cm
