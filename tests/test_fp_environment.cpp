/*
 * Changes one floating-point control setting at a time and checks that the environment check
 * notices, after first confirming that the untouched process passes. The settings belong to the
 * running thread and outlive a test function, so each test that changes one puts it back before
 * any check that can return early.
 */
#include <QtTest>

#include <cfenv>

#include "app/fp_environment.h"

#if defined(__x86_64__)
#include <cstdint>
#include <xmmintrin.h>
#endif

using cm::DescribeFloatingPointEnvironment;
using cm::FloatingPointEnvironmentIsExpected;

class TestFpEnvironment : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs slots in declaration order, so this one reads the environment before the others
    // alter it.
    void processStartsAsExpected();
    void roundingModeIsChecked();
#if defined(__x86_64__)
    void x87PrecisionIsChecked();
    void sseControlIsChecked_data();
    void sseControlIsChecked();
#endif
};

// Linux starts every process with the x87 word 0x037F and MXCSR 0x1F80.
void TestFpEnvironment::processStartsAsExpected() {
    QVERIFY2(FloatingPointEnvironmentIsExpected(), DescribeFloatingPointEnvironment().c_str());
}

void TestFpEnvironment::roundingModeIsChecked() {
    const std::string before = DescribeFloatingPointEnvironment();
    QCOMPARE(std::fesetround(FE_UPWARD), 0);
    const bool expected = FloatingPointEnvironmentIsExpected();
    const std::string during = DescribeFloatingPointEnvironment();
    std::fesetround(FE_TONEAREST);
    QVERIFY(!expected);
    QVERIFY(during != before);
    QVERIFY(FloatingPointEnvironmentIsExpected());
}

#if defined(__x86_64__)
void TestFpEnvironment::x87PrecisionIsChecked() {
    std::uint16_t saved = 0;
    __asm__ volatile("fnstcw %0" : "=m"(saved));
    // Bits 8 and 9 hold the x87 precision; binary 10 selects a 53-bit significand, so 0x037F
    // becomes 0x027F.
    const std::uint16_t doublePrecision = (saved & ~0x0300) | 0x0200;
    __asm__ volatile("fldcw %0" : : "m"(doublePrecision));
    const bool expected = FloatingPointEnvironmentIsExpected();
    __asm__ volatile("fldcw %0" : : "m"(saved));
    QVERIFY(!expected);
    QVERIFY(FloatingPointEnvironmentIsExpected());
}

void TestFpEnvironment::sseControlIsChecked_data() {
    QTest::addColumn<unsigned>("clear");
    QTest::addColumn<unsigned>("set");
    QTest::newRow("division by zero unmasked") << unsigned(_MM_MASK_DIV_ZERO) << 0u;
    QTest::newRow("flush to zero") << 0u << unsigned(_MM_FLUSH_ZERO_ON);
    QTest::newRow("denormals are zero") << 0u << 0x0040u;
    // Exception flags are status, not control.
    QTest::newRow("precision flag raised") << 0u << unsigned(_MM_EXCEPT_INEXACT);
}

void TestFpEnvironment::sseControlIsChecked() {
    QFETCH(unsigned, clear);
    QFETCH(unsigned, set);
    const unsigned saved = _mm_getcsr();
    // Clearing applies before setting: from 0x1F80, the division row gives 0x1D80 and the flush
    // row 0x9F80.
    _mm_setcsr((saved & ~clear) | set);
    const bool expected = FloatingPointEnvironmentIsExpected();
    _mm_setcsr(saved);
    // Only the row that raises a status flag must still pass; the three control changes must be
    // rejected.
    QCOMPARE(expected, set == unsigned(_MM_EXCEPT_INEXACT));
}
#endif

QTEST_APPLESS_MAIN(TestFpEnvironment)
#include "test_fp_environment.moc"
