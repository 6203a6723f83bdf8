// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/IntegerText.h"

#include <QTest>

#include <limits>

using namespace updater;

// Table-driven check of parseIntegerText and parseIntText on the same texts. Each row says whether
// the 64-bit reader accepts the text, the value it must give, and whether the int reader accepts
// it as well.
class TestIntegerText final : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        // accepted governs the 64-bit reader and fitsInt the int reader. value is read only when
        // one of them is true, so refused rows carry 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<bool>("fitsInt");

        // These bound the 64-bit rows: both extremes are accepted, and one step past either is
        // refused.
        const qlonglong smallest = std::numeric_limits<qlonglong>::min();
        const qlonglong largest = std::numeric_limits<qlonglong>::max();
        QTest::newRow("decimal") << "42" << true << 42LL << true;
        QTest::newRow("zero") << "0" << true << 0LL << true;
        QTest::newRow("minus zero") << "-0" << true << 0LL << true;
        QTest::newRow("leading zeros") << "007" << true << 7LL << true;
        QTest::newRow("negative") << "-17" << true << -17LL << true;
        // A dollar prefix selects hexadecimal, and lower-case digits count too: $1f is 1 * 16 + 15
        // = 31.
        QTest::newRow("dollar hex") << "$1f" << true << 31LL << true;
        QTest::newRow("0x hex") << "0xFF" << true << 255LL << true;
        QTest::newRow("0X hex") << "0X10" << true << 16LL << true;
        QTest::newRow("largest int") << "2147483647" << true << 2147483647LL << true;
        // This row fits int although 2147483648 in the "above int" row does not, so the int range
        // is checked on the signed value and not on the digits alone.
        QTest::newRow("smallest int") << "-2147483648" << true << -2147483648LL << true;
        QTest::newRow("largest int in hex") << "$7FFFFFFF" << true << 2147483647LL << true;
        QTest::newRow("above int") << "2147483648" << true << 2147483648LL << false;
        QTest::newRow("below int") << "-2147483649" << true << -2147483649LL << false;
        // Hex digits are read as a magnitude into 64 bits, not as a 32-bit pattern: $FFFFFFFF
        // gives 4294967295, which the int reader must refuse instead of turning it into -1.
        QTest::newRow("32 bits of hex are not -1") << "$FFFFFFFF" << true << 4294967295LL << false;
        QTest::newRow("largest 64-bit") << "9223372036854775807" << true << largest << false;
        QTest::newRow("smallest 64-bit") << "-9223372036854775808" << true << smallest << false;
        QTest::newRow("largest 64-bit in hex") << "0x7FFFFFFFFFFFFFFF" << true << largest << false;

        // One past the qlonglong maximum is refused outright rather than wrapped to a negative
        // number.
        QTest::newRow("above 64-bit") << "9223372036854775808" << false << 0LL << false;
        QTest::newRow("below 64-bit") << "-9223372036854775809" << false << 0LL << false;
        // $8000000000000000 is 2^63, one past the maximum. Hex cannot reach a negative value by
        // setting the top bit.
        QTest::newRow("64-bit hex with the sign bit") << "$8000000000000000" << false << 0LL << false;
        QTest::newRow("far too long") << "123456789012345678901234567890" << false << 0LL << false;
        // From here on, the whole text must be a number. Empty text, a lone prefix or sign, a
        // plus, a sign next to a prefix, blanks, a decimal point and foreign characters are each
        // refused by both readers.
        QTest::newRow("empty") << "" << false << 0LL << false;
        QTest::newRow("minus alone") << "-" << false << 0LL << false;
        QTest::newRow("dollar alone") << "$" << false << 0LL << false;
        QTest::newRow("0x alone") << "0x" << false << 0LL << false;
        QTest::newRow("plus") << "+3" << false << 0LL << false;
        QTest::newRow("minus before dollar") << "-$10" << false << 0LL << false;
        QTest::newRow("minus after dollar") << "$-10" << false << 0LL << false;
        QTest::newRow("minus before 0x") << "-0x10" << false << 0LL << false;
        QTest::newRow("minus after 0x") << "0x-10" << false << 0LL << false;
        QTest::newRow("plus after 0x") << "0x+10" << false << 0LL << false;
        QTest::newRow("double minus") << "--1" << false << 0LL << false;
        QTest::newRow("hex digit in decimal") << "1a" << false << 0LL << false;
        QTest::newRow("leading blank") << " 1" << false << 0LL << false;
        QTest::newRow("trailing blank") << "1 " << false << 0LL << false;
        QTest::newRow("decimal point") << "1.0" << false << 0LL << false;
        QTest::newRow("dollar in the middle") << "1$0" << false << 0LL << false;
        QTest::newRow("digit beyond hex") << "$1G" << false << 0LL << false;
        QTest::newRow("non-ASCII digit") << "\xd9\xa3" << false << 0LL << false;
    }

    // Both readers follow the same rule; the int variant refuses what does not fit instead of
    // wrapping it.
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(qlonglong, value);
        QFETCH(bool, fitsInt);
        // toStdString encodes as UTF-8, so the non-ASCII row reaches the readers as multi-byte
        // input.
        const std::string bytes = text.toStdString();

        const auto number = parseIntegerText(bytes);
        QCOMPARE(number.has_value(), accepted);
        // The value is compared only when the text was accepted, because dereferencing an empty
        // optional is undefined.
        if (accepted)
            QCOMPARE(*number, value);

        const auto small = parseIntText(bytes);
        QCOMPARE(small.has_value(), fitsInt);
        if (fitsInt)
            QCOMPARE(qlonglong(*small), value);
    }
};

QTEST_GUILESS_MAIN(TestIntegerText)
#include "TestIntegerText.moc"
