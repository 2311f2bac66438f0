// The program under the user's locale, read the way start-up reads it: the
// decimal separator comes from the environment's locale, and the layout's
// defaults animate whatever it is. Run once under a comma locale and once
// under a point locale.

#include "window/form1.h"
#include "window/masked_edit.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cstdlib>

using namespace cm;

class TestLocale : public QObject {
    Q_OBJECT
  private slots:
    void defaultsAnimateInTheLocale() {
        const QString lang = qEnvironmentVariable("LANG");
        const std::string expected = lang.startsWith(QLatin1String("ru")) ? "," : ".";
        QCOMPARE(ReadDecimalSeparator(), expected);
        TForm1::Options o;
        o.separator = ReadDecimalSeparator();
        TForm1 form(std::move(o));
        int reports = 0;
        form.errorReport().setPresenter([&](const QString&, const QString&) { ++reports; });
        const QString sep = QString::fromStdString(expected);
        QCOMPARE(form.MaskEdit4->text(), QStringLiteral("0") + sep + QStringLiteral("025"));
        QCOMPARE(form.Edit3->text(), sep + QStringLiteral("2"));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(form.state().t > 0.1f);
        QCOMPARE(reports, 0);
        QCOMPARE(form.state().coefficients.dt, 0.025);
        QVERIFY(form.Label15->text().startsWith(QStringLiteral("x=")));
        QVERIFY(form.Label8->text().contains(sep));
        // The other separator is not a number here.
        form.MaskEdit4->setText(QStringLiteral("0") + (expected == "," ? "." : ",") + "025");
        QTRY_COMPARE(reports, 1);
    }
};

QTEST_MAIN(TestLocale)
#include "test_locale.moc"
