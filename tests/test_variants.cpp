// Variants through the real window: saving and opening all fifteen field
// texts (also texts that do not parse), files that are not valid variants,
// a file dropped on the window, resetting to the start texts, and the menu.

#include "render/scene_surface.h"
#include "study/settings_store.h"
#include "study/study_tools.h"
#include "study/variant_actions.h"
#include "tests/support/invalid_variants.h"
#include "tests/support/window_fixture.h"
#include "window/form1.h"
#include "window/masked_edit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <QElapsedTimer>

#include <atomic>
#include <cerrno>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace cm;
using namespace cm::test;

namespace {

// The file's member for each field and the component holding it, written out
// from the format's description rather than taken from the program's table.
struct FieldName {
    const char* key;
    const char* component;
    bool twoCell;
};
const FieldName kFields[15] = {
    {"duration", "Edit5", false}, {"dt", "MaskEdit4", false}, {"a1", "MaskEdit1", true},
    {"k1", "MaskEdit2", true},    {"b1", "MaskEdit3", true},  {"fi0", "MaskEdit5", true},
    {"a2", "MaskEdit6", true},    {"k2", "MaskEdit7", true},  {"b2", "MaskEdit8", true},
    {"alpha", "Edit2", true},     {"beta", "Edit3", true},    {"gamma", "Edit4", true},
    {"angle", "Edit1", false},    {"betaP", "Edit6", false},  {"gammaP", "MaskEdit9", true},
};

// A reader that waits on a FIFO would hold the test up for good: while one
// lives, a writer comes and goes at once as soon as a reader is there, so the
// reader sees an empty file instead and the test fails rather than hangs.
class FifoWriterComesBy {
  public:
    explicit FifoWriterComesBy(const QString& fifo)
        : path_(QFile::encodeName(fifo)), thread_([this] {
              for (int i = 0; i < 400 && !stop_; ++i) {
                  // Fails with ENXIO until a reader has the FIFO open.
                  const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      ::close(fd);
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(25));
              }
          }) {}
    ~FifoWriterComesBy() {
        stop_ = true;
        thread_.join();
    }

  private:
    QByteArray path_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The text the variant's note box shows.
QString NoteText(const QDialog* note) {
    const auto* view = note->findChild<QPlainTextEdit*>(QStringLiteral("VariantNoteView"));
    return view ? view->toPlainText() : QString();
}

} // namespace

class TestVariants : public cm::test::WindowSuite {
    Q_OBJECT
    QTemporaryDir dir;

    QLineEdit* box(const char* component) const {
        auto* b = form->client()->findChild<QLineEdit*>(QString::fromLatin1(component));
        Q_ASSERT(b);
        return b;
    }
    // Every field as the program reads it, straight from the widgets.
    Texts fieldTexts() const {
        Texts t;
        for (const FieldName& f : kFields) {
            QLineEdit* b = box(f.component);
            auto* masked = qobject_cast<MaskedEdit*>(b);
            Q_ASSERT((masked != nullptr) == f.twoCell);
            t[QString::fromLatin1(f.key)] = masked ? masked->programText() : b->text();
        }
        return t;
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return {};
        return path;
    }
    // Types into a field with real keys: all of it selected, then the text.
    void typeInto(const char* component, const QString& text) {
        QLineEdit* b = box(component);
        b->setFocus();
        QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(b, Qt::Key_Delete);
        // QTest spells only ASCII as keys; other letters come as the text of
        // a key event, as an input method or a Russian layout delivers them.
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(b, c.toLatin1());
            } else {
                QTest::sendKeyEvent(QTest::Click, b, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
        }
    }
    void openStartState() {
        // Fields the program will read from a known variant, so a failed open
        // can be told from one that changed something.
        QVERIFY(tools->variants().open(
            write("known.cmvariant", VariantJson(OtherTexts(), " \"title\": \"Известный\","))));
        QCOMPARE(fieldTexts(), OtherTexts());
        qDeleteAll(form->findChildren<QDialog*>(QStringLiteral("VariantNote")));
    }

  private slots:
    void init() {
        reports.clear();
        startWindow({.tools = true, .keepReports = true, .show = Show::Exposed});
    }
    void cleanup() { form.reset(); }

    void saveThenOpenKeepsEveryText_data() {
        QTest::addColumn<QStringList>("typed"); // component, text, component, text...
        QTest::newRow("start texts") << QStringList{};
        QTest::newRow("numbers typed") << QStringList{
            "Edit5",     "75", "MaskEdit4", "0,05", "MaskEdit1", "12", "MaskEdit2", "3",
            "MaskEdit3", "",   "Edit3",     "45",   "Edit1",     "15", "Edit6",     "-0,25"};
        // Kept as typed: the frame reads them and reports them, as it would
        // have before the save.
        QTest::newRow("texts that do not parse")
            << QStringList{"Edit5", "двести", "MaskEdit4", "0.025", "MaskEdit6",
                           "",      "Edit6",  "1,2,3",     "Edit1", "  ∞ ё "};
    }
    void saveThenOpenKeepsEveryText() {
        QFETCH(QStringList, typed);
        form->Timer1->stop();
        for (qsizetype i = 0; i + 1 < typed.size(); i += 2)
            typeInto(typed[i].toLatin1().constData(), typed[i + 1]);
        const Texts before = fieldTexts();
        tools->variants().setTitleAndNote(QStringLiteral("Вариант 7"),
                                          QStringLiteral("Найдите скорость точки\nпри t1 = 2 с."));
        const QString path = dir.filePath("round.cmvariant");
        QVERIFY(tools->variants().save(path));

        // The file holds what the window held, under the documented names.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject top = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(top.value("format").toString(), QStringLiteral("composite-motion-variant"));
        QCOMPARE(top.value("version").toInt(), 1);
        QCOMPARE(top.value("title").toString(), QStringLiteral("Вариант 7"));
        const QJsonObject fields = top.value("fields").toObject();
        QCOMPARE(fields.size(), 15);
        for (const FieldName& f : kFields)
            QCOMPARE(fields.value(f.key).toString(), before[f.key]);

        // Something else in every field, then the file again.
        tools->variants().apply([] {
            Variant v;
            for (QString& t : v.texts)
                t = QStringLiteral("99");
            return v;
        }());
        QVERIFY(fieldTexts() != before);
        QVERIFY(tools->variants().open(path));
        QCOMPARE(fieldTexts(), before);
        QCOMPARE(tools->variants().title(), QStringLiteral("Вариант 7"));
        QCOMPARE(tools->variants().note(), QStringLiteral("Найдите скорость точки\nпри t1 = 2 с."));
        auto* note = form->findChild<QDialog*>(QStringLiteral("VariantNote"));
        QVERIFY(note && note->isVisible() && NoteText(note).contains("при t1 = 2 с."));
        QVERIFY(!note->isModal());

        if (QTest::currentDataTag() == QLatin1String("texts that do not parse")) {
            // The first field that does not parse stops the frame, as typed.
            QTRY_COMPARE(reports.size(), 1);
            QCOMPARE(reports[0], QStringLiteral("'0.025' is not a valid floating point value."));
        } else {
            QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        }
    }

    void longAndUnusualTextsSurvive() {
        // The longest text a plain box holds, characters beyond the basic
        // plane, a NUL, a lone half of a surrogate pair in a plain box, a
        // text that starts with U+FEFF, and a two-cell box with a character
        // no key types (the start's comma).
        Variant v;
        v.texts.fill(QStringLiteral("1 "));
        v.text(VariantField::Duration) = QString(32767, QLatin1Char('7'));
        v.text(VariantField::Angle) =
            QString::fromUtf8("𝛼") + QChar(0) + QLatin1Char('1') + QChar(0xD800);
        v.text(VariantField::TimeStep) = QStringLiteral("\"\\/\n");
        v.text(VariantField::Beta) = QStringLiteral(",5");
        // A leading U+FEFF is text, not a byte order mark.
        v.text(VariantField::BetaP) = QChar(0xFEFF) + QStringLiteral("1");
        v.text(VariantField::GammaP) = QString::fromUtf8("𝛼 ");
        v.title = QStringLiteral("<b>не разметка</b>");
        tools->variants().apply(v);
        const QString path = dir.filePath("odd.cmvariant");
        QVERIFY(tools->variants().save(path));
        tools->variants().reset();
        QVERIFY(tools->variants().open(path));
        const Variant back = tools->variants().current();
        QCOMPARE(back, v);
        QCOMPARE(box("Edit5")->text().size(), 32767);
        QCOMPARE(static_cast<MaskedEdit*>(box("MaskEdit9"))->programText(),
                 QString::fromUtf8("𝛼 "));
        // Shown as the characters it is, never as markup.
        auto* note = form->findChild<QDialog*>(QStringLiteral("VariantNote"));
        QVERIFY(note && NoteText(note).startsWith(QStringLiteral("<b>не разметка</b>")));
    }

    void longNoteStaysOnScreen_data() {
        QTest::addColumn<QString>("note");
        QStringList lines;
        for (int i = 1; i <= 80; ++i)
            lines << QStringLiteral("Строка задачи номер %1.").arg(i);
        QTest::newRow("80 lines") << lines.join('\n');
        QTest::newRow("a line of a million characters") << QString(1000000, QLatin1Char('x'));
    }
    void longNoteStaysOnScreen() {
        // A task longer than the screen scrolls inside a box that fits the
        // screen, with OK in view, and the whole text is there to read.
        QFETCH(QString, note);
        qDeleteAll(form->findChildren<QDialog*>(QStringLiteral("VariantNote")));
        Variant v = tools->variants().current();
        v.title = QStringLiteral("Длинная задача");
        v.note = note;
        const QString path = dir.filePath("long.cmvariant");
        tools->variants().apply(v);
        QVERIFY(tools->variants().save(path));
        QVERIFY(tools->variants().open(path));
        auto* box = form->findChild<QDialog*>(QStringLiteral("VariantNote"));
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        const QRect area = box->screen()->availableGeometry();
        QVERIFY2(box->frameGeometry().width() <= area.width() &&
                     box->frameGeometry().height() <= area.height(),
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(box->frameGeometry().width())
                                .arg(box->frameGeometry().height())
                                .arg(area.width())
                                .arg(area.height())));
        auto* ok = box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QVERIFY(ok && ok->isVisible());
        const QRect okOnScreen(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        QVERIFY(area.contains(okOnScreen));
        QVERIFY(box->rect().contains(QRect(ok->mapTo(box, QPoint(0, 0)), ok->size())));
        QCOMPARE(NoteText(box), v.title + "\n\n" + note);
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(!form->findChild<QDialog*>(QStringLiteral("VariantNote")));
    }

    void invalidFileChangesNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fault");
        for (const InvalidVariant& row : InvalidVariants())
            QTest::newRow(row.name.constData()) << row.bytes << row.fault;
    }
    void invalidFileChangesNothing() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fault);
        openStartState();
        const QString path = write("bad.cmvariant", bytes);
        QVERIFY(!path.isEmpty());
        QVERIFY(!tools->variants().open(path));
        QCOMPARE(fieldTexts(), OtherTexts());
        QCOMPARE(tools->variants().title(), QStringLiteral("Известный"));
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].startsWith("Вариант не открыт: файл «" + path + "» — "),
                 qPrintable(reports[0]));
        QVERIFY2(reports[0].contains(fault), qPrintable(reports[0]));
        QVERIFY(!form->findChild<QDialog*>(QStringLiteral("VariantNote")));
    }

    void unreadablePathsChangeNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fault");
        QTest::newRow("no such file") << "missing.cmvariant"
                                      << "такого файла нет";
        QTest::newRow("a folder") << "folder.cmvariant"
                                  << "это папка, а не файл";
        QTest::newRow("a FIFO") << "fifo.cmvariant"
                                << "это не обычный файл";
        QTest::newRow("a link to a device") << "device.cmvariant"
                                            << "это не обычный файл";
        QTest::newRow("links in a loop") << "loop-a.cmvariant"
                                         << "символические ссылки на файл замкнуты в кольцо";
        QTest::newRow("a link to nothing") << "dangling.cmvariant"
                                           << "такого файла нет";
    }
    void unreadablePathsChangeNothing() {
        QFETCH(QString, name);
        QFETCH(QString, fault);
        openStartState();
        const QDir d(dir.path());
        d.mkdir("folder.cmvariant");
        const auto native = [&](const char* n) { return QFile::encodeName(d.filePath(n)); };
        ::mkfifo(native("fifo.cmvariant").constData(), 0600);
        QFile::link("/dev/zero", d.filePath("device.cmvariant"));
        QFile::link(d.filePath("loop-b.cmvariant"), d.filePath("loop-a.cmvariant"));
        QFile::link(d.filePath("loop-a.cmvariant"), d.filePath("loop-b.cmvariant"));
        QFile::link(d.filePath("gone.cmvariant"), d.filePath("dangling.cmvariant"));
        const QString path = dir.filePath(name);
        FifoWriterComesBy writer(d.filePath("fifo.cmvariant"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!tools->variants().open(path));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(fieldTexts(), OtherTexts());
        QCOMPARE(reports, QStringList{"Вариант не открыт: файл «" + path + "» — " + fault + "."});
    }

    // A name given as the system's bytes (as the command line gives it) is
    // opened as given; one that is not UTF-8 is reported with escapes.
    void namesAreTheSystemsBytes() {
        openStartState();
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray there = folder + "/\xc2\xe0\xf0.cmvariant";
        const QByteArray bytes = VariantJson(OtherTexts(), " \"title\": \"cp1251\",");
        const int fd = ::open(there.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
        ::close(fd);
        QVERIFY(tools->variants().openNative(there));
        QCOMPARE(tools->variants().title(), QStringLiteral("cp1251"));
        QVERIFY(reports.isEmpty());

        QVERIFY(!tools->variants().openNative(folder + "/\xff\xfe-\xd0\x9f.cmvariant"));
        QCOMPARE(reports, QStringList{"Вариант не открыт: файл «" + dir.path() +
                                      "/\\xFF\\xFE-П.cmvariant» — такого файла нет."});
    }

    // Names made on another system (cp1251, or bytes that are no encoding at
    // all) are listed in the Open dialog, shown with escapes, below Qt's own
    // list, which leaves them out; the keyboard reaches them, Enter opens the
    // very file, and the report of one that is no variant shows its escapes.
    // A name the filter chosen does not pass, and a folder, are not listed.
    void namesNotInUtf8AreListedAndOpen_data() {
        QTest::addColumn<bool>("allFiles"); // "Все файлы (*)" chosen by keys
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("variant");
        QTest::newRow("cp1251, a variant") << false << 0 << true;
        QTest::newRow("FF FE, not a variant") << false << 1 << false;
        QTest::newRow("another extension, all files") << true << 1 << true;
    }
    void namesNotInUtf8AreListedAndOpen() {
        QFETCH(bool, allFiles);
        QFETCH(int, row);
        QFETCH(bool, variant);
        const QString folder = dir.filePath(QStringLiteral("odd-%1-%2").arg(allFiles).arg(row));
        QVERIFY(QDir().mkpath(folder));
        const QByteArray native = QFile::encodeName(folder);
        const auto put = [&](const QByteArray& name, const QByteArray& bytes) {
            const int fd = ::open((native + '/' + name).constData(), O_WRONLY | O_CREAT, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
            ::close(fd);
        };
        const QByteArray good = VariantJson(OtherTexts(), " \"title\": \"Вариант 8\",");
        put("\xc2\xe0\xf0\xe8\xe0\xed\xf2.cmvariant", good);
        put("\xff\xfe.cmvariant", "{ not a variant");
        put("\xff.txt", good);
        put(QStringLiteral("обычный.cmvariant").toUtf8(), good);
        QCOMPARE(::mkdir((native + "/\xfe\xfe.cmvariant").constData(), 0755), 0);
        // By their bytes; "\xFF." comes before "\xFF\xFE".
        QList<QByteArray> raw = {"\xc2\xe0\xf0\xe8\xe0\xed\xf2.cmvariant", "\xff\xfe.cmvariant"};
        QStringList shown = {QStringLiteral("\\xC2\\xE0\\xF0\\xE8\\xE0\\xED\\xF2.cmvariant"),
                             QStringLiteral("\\xFF\\xFE.cmvariant")};
        if (allFiles) {
            raw.insert(1, "\xff.txt");
            shown.insert(1, QStringLiteral("\\xFF.txt"));
        }

        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QStringList listed;
        int tabs = 0, ticks = 0;
        bool typed = false, filtered = !allFiles, done = false;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files || done) return;
            // A dialog that never shows the list is closed, and the test fails below.
            if (++ticks > 100) {
                files->reject();
                return;
            }
            if (!typed) {
                // The folder typed into the name field and Enter, as a user goes there.
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QVERIFY(name);
                name->setText(folder);
                QTest::keyClick(name, Qt::Key_Return);
                typed = true;
                return;
            }
            auto* odd = files->findChild<QListWidget*>(QStringLiteral("OddNames"));
            if (!odd || !odd->isVisible() || files->directory().absolutePath() != folder) return;
            if (!filtered) {
                // The second filter, by the arrow key on the types' box.
                auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                QVERIFY(types);
                types->setFocus();
                QTest::keyClick(types, Qt::Key_Down);
                QCOMPARE(files->selectedNameFilter(), QStringLiteral("Все файлы (*)"));
                filtered = true;
                return;
            }
            listed.clear();
            for (int i = 0; i < odd->count(); ++i)
                listed << odd->item(i)->text();
            QVERIFY(!odd->accessibleName().isEmpty());
            // Tab through the dialog to the list, then the row by arrows.
            while (QApplication::focusWidget() != odd && tabs < 40) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                ++tabs;
            }
            done = true;
            QVERIFY(QApplication::focusWidget() == odd);
            QTest::keyClick(odd, Qt::Key_Home);
            for (int i = 0; i < row; ++i)
                QTest::keyClick(odd, Qt::Key_Down);
            QTest::keyClick(odd, Qt::Key_Return);
        });
        answer.start(50);
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        answer.stop();
        QVERIFY(done);
        QCOMPARE(listed, shown);
        QVERIFY2(tabs < 40, "Tab never reached the list");
        const QString path = folder + QLatin1Char('/') + shown[row];
        if (variant) {
            QTRY_COMPARE(fieldTexts(), OtherTexts());
            QCOMPARE(tools->variants().title(), QStringLiteral("Вариант 8"));
            QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        } else {
            QTRY_COMPARE(reports.size(), 1);
            QVERIFY2(reports[0].startsWith("Вариант не открыт: файл «" + path + "» — ") &&
                         !reports[0].contains(QStringLiteral("такого файла нет")),
                     qPrintable(reports[0]));
            return;
        }

        // Saving proposes the name as it was shown, never a replacement
        // character, and writes a file of that name.
        qDeleteAll(form->findChildren<QDialog*>(QStringLiteral("VariantNote")));
        tools->settings().rememberFolder(DialogFolder::SaveVariant, path);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QString proposed;
        QTimer save;
        connect(&save, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (modal->objectName() == QLatin1String("VariantDetails")) {
                for (QPushButton* b : modal->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Выбрать файл…"))
                        QTest::mouseClick(b, Qt::LeftButton);
            } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name || name->text().isEmpty()) return;
                proposed = name->text();
                for (QPushButton* b : files->findChildren<QPushButton*>())
                    if (b->isVisible() && b->isEnabled() && b->isDefault())
                        QTest::mouseClick(b, Qt::LeftButton);
            }
        });
        save.start(50);
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(path));
        save.stop();
        QCOMPARE(proposed, shown[row]);
        QVERIFY(!proposed.contains(QChar(0xFFFD)));
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        // The file that was opened is as it was.
        const int fd = ::open((native + '/' + raw[row]).constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QByteArray kept(good.size() + 1, '\0');
        QCOMPARE(::read(fd, kept.data(), size_t(kept.size())), ssize_t(good.size()));
        ::close(fd);
        QCOMPARE(kept.left(good.size()), good);
        QVERIFY(tools->variants().open(path));
        QCOMPARE(fieldTexts(), OtherTexts());
    }

    void failedSaveIsReportedAndKeepsTheOldFile() {
        // A folder that cannot hold the file: the parent is a plain file.
        const QString plain = write("plain", "x");
        QVERIFY(!tools->variants().save(plain + "/inside.cmvariant"));
        QCOMPARE(reports,
                 QStringList{"Вариант не сохранён: файл «" + plain +
                             "/inside.cmvariant» — файл не записан: часть пути — не папка."});
        // A variant too large to be opened again is not written over the old one.
        const QString path = dir.filePath("kept.cmvariant");
        QVERIFY(tools->variants().save(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray old = f.readAll();
        f.close();
        tools->variants().setTitleAndNote({}, QString(600 * 1024, QChar(0x0436)));
        QVERIFY(!tools->variants().save(path));
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[1],
                 "Вариант не сохранён: файл «" + path + "» — вариант занял бы больше 1 МиБ.");
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
    }

    void droppedFileOpens_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("window") << "form";
        QTest::newRow("left panel") << "Panel1";
        QTest::newRow("plain field") << "Edit5";
        QTest::newRow("two-cell field") << "MaskEdit1";
        QTest::newRow("scene") << "scene";
    }
    void droppedFileOpens() {
        QFETCH(QString, target);
        const QString path = write("dropped.cmvariant", VariantJson(OtherTexts()));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // A file manager sends the file's name as text too, which a field
        // would otherwise take in.
        data.setText(path);
        QObject* receiver = nullptr;
        QPointF at(10, 10);
        if (target == "form") {
            receiver = form.get();
            at = QPointF(form->width() / 2, 5);
        } else if (target == "scene") {
            receiver = form->sceneSurface();
        } else {
            receiver = form->client()->findChild<QWidget*>(target);
        }
        QVERIFY(receiver);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &drop);
        QVERIFY(drop.isAccepted());
        QTRY_COMPARE(fieldTexts(), OtherTexts());
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(tools->variants().filePath(), path);
    }

    // A file manager sends the names it drops percent-encoded byte by byte;
    // a name that is not UTF-8 opens as it does from the command line, and
    // the window shows it with its odd bytes escaped.
    void droppedNameNotInUtf8Opens_data() {
        QTest::addColumn<QByteArray>("uri");
        QTest::newRow("file:///") << QByteArray("file://");
        QTest::newRow("file://localhost/") << QByteArray("file://localhost");
        QTest::newRow("after a comment, CRLF") << QByteArray("# from a file manager\r\nfile://");
    }
    void droppedNameNotInUtf8Opens() {
        QFETCH(QByteArray, uri);
        const QByteArray folder = QFile::encodeName(dir.path());
        const QByteArray name = "\xc2\xe0\xf0\xe8\xe0\xed\xf2 8.cmvariant";
        const QByteArray good = VariantJson(OtherTexts());
        const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, good.constData(), size_t(good.size())), ssize_t(good.size()));
        ::close(fd);
        openStartState();
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"),
                     uri + (folder + '/' + name).toPercentEncoding("/") + "\r\n");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QVERIFY(drop.isAccepted());
        // The window holds the variant it opened last, by the name it shows.
        QTRY_COMPARE(tools->variants().filePath(),
                     dir.path() + QStringLiteral("/\\xC2\\xE0\\xF0\\xE8\\xE0\\xED\\xF2 8.cmvariant"));
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(fieldTexts(), OtherTexts());
    }

    void droppedTextStillTypesIntoAField() {
        const Texts before = fieldTexts();
        QMimeData data;
        data.setText(QStringLiteral("7"));
        QLineEdit* edit = box("Edit5");
        QDragEnterEvent enter(QPoint(2, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent drop(QPointF(2, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        QTest::qWait(50);
        QCOMPARE(edit->text(), QStringLiteral("7200"));
        Texts expected = before;
        expected["duration"] = QStringLiteral("7200");
        QCOMPARE(fieldTexts(), expected);
    }

    void droppedBadFileIsReportedOnce_data() {
        QTest::addColumn<bool>("fifo");
        QTest::addColumn<QString>("fault");
        QTest::newRow("broken JSON") << false << "ошибка записи JSON в строке 1";
        QTest::newRow("a FIFO") << true << "это не обычный файл";
    }
    void droppedBadFileIsReportedOnce() {
        QFETCH(bool, fifo);
        QFETCH(QString, fault);
        openStartState();
        QString path = dir.filePath("dropped-fifo.cmvariant");
        if (fifo) {
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 || errno == EEXIST);
        } else {
            path = write("dropped-bad.cmvariant", "{");
        }
        FifoWriterComesBy writer(path);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QTRY_COMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(path), qPrintable(reports[0]));
        QVERIFY2(reports[0].contains(fault), qPrintable(reports[0]));
        QTest::qWait(100);
        QCOMPARE(reports.size(), 1);
        QCOMPARE(fieldTexts(), OtherTexts());
    }

    void resetBringsBackTheStartTexts() {
        const Texts start = fieldTexts();
        openStartState();
        QCOMPARE_NE(fieldTexts(), start);
        QAction* reset = nullptr;
        for (QAction* a : form->menuBar()->actions().first()->menu()->actions())
            if (a->text() == QStringLiteral("Сбросить к исходным")) reset = a;
        QVERIFY(reset);
        reset->trigger();
        QCOMPARE(fieldTexts(), start);
        QVERIFY(tools->variants().title().isEmpty());
        // The start texts are the layout's, as a fresh window shows them.
        QCOMPARE(start["a1"], QStringLiteral(" 4"));
        QCOMPARE(start["dt"], QStringLiteral("0,025"));
        QCOMPARE(start["beta"], QStringLiteral(",2"));
        QCOMPARE(start["angle"], QStringLiteral("30"));
    }

    void keysOpenAndSaveThroughTheDialogs() {
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const QString in = write("keys-in.cmvariant", VariantJson(OtherTexts()));
        const QString out = dir.filePath("keys-out.cmvariant");
        QStringList seen;
        // Answers each modal dialog as it comes, once it has settled.
        int waited = 0;
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || ++waited < 5) return;
            waited = 0;
            seen << modal->objectName() + ":" + modal->windowTitle();
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                // The path typed into the name field and Enter, as a user does.
                auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name) return;
                name->setText(files->acceptMode() == QFileDialog::AcceptOpen ? in : out);
                QTest::keyClick(name, Qt::Key_Return);
            } else if (modal->objectName() == QLatin1String("VariantDetails")) {
                auto* title = modal->findChild<QLineEdit*>(QStringLiteral("VariantTitle"));
                QTest::keyClicks(title, "Test 12");
                auto* note = modal->findChild<QPlainTextEdit*>(QStringLiteral("VariantNoteText"));
                QTest::keyClicks(note, "t1 = 2");
                for (QPushButton* b : modal->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("Выбрать файл…"))
                        QTest::mouseClick(b, Qt::LeftButton);
            }
        });
        answer.start(20);
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(fieldTexts(), OtherTexts());
        // The window's keys work again once the dialog has given it back.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(QFile::exists(out));
        answer.stop();
        QCOMPARE(seen.size(), 3);
        QVERIFY2(seen[0].endsWith(":Открыть вариант") &&
                     seen[1] == "VariantDetails:Сохранить вариант" &&
                     seen[2].endsWith(":Сохранить вариант"),
                 qPrintable(seen.join(", ")));
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(f.readAll()).object();
        QCOMPARE(saved.value("title").toString(), QStringLiteral("Test 12"));
        QCOMPARE(saved.value("note").toString(), QStringLiteral("t1 = 2"));
        QCOMPARE(tools->variants().title(), QStringLiteral("Test 12"));
        QVERIFY(reports.isEmpty());
    }

    void menuItemsAndShortcutsDoNotClash() {
        QMenu* file = form->menuBar()->actions().first()->menu();
        QStringList texts;
        for (QAction* a : file->actions())
            if (!a->isSeparator()) texts << a->text() + "|" + a->shortcut().toString();
        QCOMPARE(texts.mid(0, 3),
                 (QStringList{"Открыть вариант…|Ctrl+O", "Сохранить вариант…|Ctrl+S",
                              "Сбросить к исходным|"}));
        // Every key of the window does one thing.
        QStringList keys;
        std::function<void(QMenu*)> walk = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (a->menu()) walk(a->menu());
                if (!a->shortcut().isEmpty()) keys << a->shortcut().toString();
            }
        };
        for (QAction* a : form->menuBar()->actions())
            walk(a->menu());
        for (QShortcut* s : form->findChildren<QShortcut*>())
            keys << s->key().toString();
        QVERIFY(keys.contains("Ctrl+R"));
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }
};

QTEST_MAIN(TestVariants)
#include "test_variants.moc"
