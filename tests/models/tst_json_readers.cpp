/*
 * Fixes how the lenient JSON readers turn whatever a shop reply carries into text, integers,
 * reals, objects, lists of text and flags. Each data row builds its input with json(), which
 * parses the text inside a JSON array so scalars can be written directly, or with missing() for an
 * absent key. Every reader falls back to an empty or zero value rather than failing: null,
 * missing, wrong-typed and unparsable input all end there. The rows mark where readers differ,
 * such as a real text that readDouble accepts but readInt refuses, or an out-of-range integer text
 * that gives 0 while an out-of-range real is clamped.
 */
#include "json_text.h"
#include "models/json_readers.h"

#include <limits>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace brevalo;

namespace {

// What a lookup of a key the reply does not carry gives.
QJsonValue missing() {
    // QJsonObject::value gives an Undefined value for a key it lacks, which is what the readers
    // see then.
    return QJsonValue(QJsonValue::Undefined);
}

// The bounds the integer reader clamps to for out-of-range reals.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

} // namespace

class JsonReadersTest : public QObject {
    Q_OBJECT

private slots:
    void strGivesTrimmedTextFormOrFallbackForNullOnly_data();
    void strGivesTrimmedTextFormOrFallbackForNullOnly();
    void strNeverGivesNullText();
    void intReadsNumbersTextsAndBooleans_data();
    void intReadsNumbersTextsAndBooleans();
    void doubleReadsNumbersAndDecimalTexts_data();
    void doubleReadsNumbersAndDecimalTexts();
    void mapKeepsObjectsOnly();
    void stringsKeepsNonEmptyTextsInOrder_data();
    void stringsKeepsNonEmptyTextsInOrder();
    void flagIsTrueOnlyForTrueOrOne_data();
    void flagIsTrueOnlyForTrueOrOne();
};

void JsonReadersTest::strGivesTrimmedTextFormOrFallbackForNullOnly_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");

    // Every row reads with the fallback "fb" so that a wrong use of it shows.
    QTest::newRow("null gives fallback") << json("null") << "fb";
    // Only null and missing take the fallback; texts, even blank ones, never do.
    QTest::newRow("missing gives fallback") << missing() << "fb";
    QTest::newRow("empty text stays empty") << json(R"("")") << "";
    QTest::newRow("blank text becomes empty, not fallback") << json(R"("   ")") << "";
    // Trimming also removes U+00A0, the no-break space.
    QTest::newRow("surrounding spaces and no-break space trimmed") << json("\"  A12\u00a0\"") << "A12";
    QTest::newRow("inner no-break spaces become spaces")
        << json("\"12,50\u00a0\u20ac \u00e0 12\u202fh\"") << "12,50 \u20ac \u00e0 12 h";
    QTest::newRow("tabs and new lines trimmed") << json(R"("\t x y\n")") << "x y";
    QTest::newRow("integer") << json("12") << "12";
    QTest::newRow("negative integer") << json("-7") << "-7";
    // A whole real is written without ".0".
    QTest::newRow("whole real written as integer") << json("12.0") << "12";
    QTest::newRow("real") << json("12.5") << "12.5";
    // That is 2^53 + 1, which a double would round to 9007199254740992; the expected text shows
    // the value is never passed through a double.
    QTest::newRow("integer beyond double precision kept exact")
        << json("9007199254740993") << "9007199254740993";
    QTest::newRow("true") << json("true") << "true";
    QTest::newRow("false") << json("false") << "false";
    // Lists and objects come back as compact JSON, with no spaces after commas or colons.
    QTest::newRow("list as compact JSON") << json(R"([1, "a"])") << R"([1,"a"])";
    QTest::newRow("object as compact JSON") << json(R"({"a": 1})") << R"({"a":1})";
}

void JsonReadersTest::strGivesTrimmedTextFormOrFallbackForNullOnly() {
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QCOMPARE(readString(value, QStringLiteral("fb")), expected);
}

// Even with the default fallback, the result is an empty but non-null QString, so callers can test
// isEmpty alone.
void JsonReadersTest::strNeverGivesNullText() {
    QVERIFY(!readString(json("null")).isNull());
    QVERIFY(!readString(missing()).isNull());
    QVERIFY(!readString(json(R"("  ")")).isNull());
    QVERIFY(!readString(json(R"("")")).isNull());
}

void JsonReadersTest::intReadsNumbersTextsAndBooleans_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("integer") << json("12") << qint64(12);
    QTest::newRow("whole real") << json("1.0") << qint64(1);
    // Reals are cut toward zero: 12.9 gives 12 and -3.7 gives -3.
    QTest::newRow("real truncated") << json("12.9") << qint64(12);
    QTest::newRow("negative real truncated toward zero") << json("-3.7") << qint64(-3);
    // Both ends of the qint64 range must come back exact.
    QTest::newRow("largest integer exact") << json("9223372036854775807") << kMax;
    QTest::newRow("smallest integer exact") << json("-9223372036854775808") << kMin;
    QTest::newRow("integer beyond double precision exact")
        << json("9007199254740993") << qint64(9007199254740993);
    // Reals outside the range, and infinity, are clamped to the nearest bound, while NaN gives 0.
    QTest::newRow("huge real clamped") << json("1e300") << kMax;
    QTest::newRow("huge negative real clamped") << json("-1e300") << kMin;
    QTest::newRow("infinity clamped") << QJsonValue(std::numeric_limits<double>::infinity()) << kMax;
    QTest::newRow("NaN gives 0") << QJsonValue(std::numeric_limits<double>::quiet_NaN()) << qint64(0);
    QTest::newRow("text") << json(R"("2")") << qint64(2);
    // Texts are trimmed and may carry one sign, "+" included, but must hold only decimal digits:
    // "2.0", "0x10" and "12a" all give 0.
    QTest::newRow("text with spaces and sign") << json(R"("  -7 ")") << qint64(-7);
    QTest::newRow("text with plus sign") << json(R"("+5")") << qint64(5);
    QTest::newRow("text of a real gives 0") << json(R"("2.0")") << qint64(0);
    QTest::newRow("empty text") << json(R"("")") << qint64(0);
    QTest::newRow("sign alone") << json(R"("-")") << qint64(0);
    QTest::newRow("letters") << json(R"("abc")") << qint64(0);
    QTest::newRow("hexadecimal text") << json(R"("0x10")") << qint64(0);
    QTest::newRow("digits then letters") << json(R"("12a")") << qint64(0);
    // One past the largest qint64, written as text, gives 0 instead of being clamped like a real.
    QTest::newRow("text beyond the range") << json(R"("9223372036854775808")") << qint64(0);
    // true reads as 1 and false as 0; null, missing, lists and objects give 0.
    QTest::newRow("true") << json("true") << qint64(1);
    QTest::newRow("false") << json("false") << qint64(0);
    QTest::newRow("null") << json("null") << qint64(0);
    QTest::newRow("missing") << missing() << qint64(0);
    QTest::newRow("list") << json("[1]") << qint64(0);
    QTest::newRow("object") << json(R"({"id": 1})") << qint64(0);
}

void JsonReadersTest::intReadsNumbersTextsAndBooleans() {
    QFETCH(QJsonValue, value);
    QFETCH(qint64, expected);
    QCOMPARE(readInt(value), expected);
}

void JsonReadersTest::doubleReadsNumbersAndDecimalTexts_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<double>("expected");

    QTest::newRow("real") << json("12.5") << 12.5;
    QTest::newRow("integer") << json("3") << 3.0;
    QTest::newRow("negative") << json("-0.25") << -0.25;
    // Decimal texts accept a comma or a point and surrounding spaces, so "12,50" gives 12.5.
    QTest::newRow("text with comma") << json(R"("12,50")") << 12.5;
    QTest::newRow("text with point and spaces") << json(R"(" 7.25 ")") << 7.25;
    QTest::newRow("text with exponent") << json(R"("1e3")") << 1000.0;
    QTest::newRow("letters") << json(R"("abc")") << 0.0;
    QTest::newRow("empty text") << json(R"("")") << 0.0;
    // Once the comma is taken as the decimal mark, "1,234.50" has two marks and gives 0, as does a
    // text with a currency sign.
    QTest::newRow("thousands separator does not parse") << json(R"("1,234.50")") << 0.0;
    QTest::newRow("amount with currency does not parse") << json(R"("12,50 €")") << 0.0;
    // Texts that would parse to NaN or infinity give 0, so a real read from text is always finite.
    QTest::newRow("NaN text") << json(R"("nan")") << 0.0;
    QTest::newRow("infinity text") << json(R"("inf")") << 0.0;
    // Unlike readInt, readDouble gives 0 for true.
    QTest::newRow("true") << json("true") << 0.0;
    QTest::newRow("null") << json("null") << 0.0;
    QTest::newRow("missing") << missing() << 0.0;
    QTest::newRow("list") << json("[1.5]") << 0.0;
}

void JsonReadersTest::doubleReadsNumbersAndDecimalTexts() {
    QFETCH(QJsonValue, value);
    QFETCH(double, expected);
    QCOMPARE(readDouble(value), expected);
}

void JsonReadersTest::mapKeepsObjectsOnly() {
    const QJsonObject object = json(R"({"b": [1], "a": null})").toObject();
    // An object comes back unchanged, null members included; a text holding "{}" is not parsed and
    // gives an empty object.
    QCOMPARE(readObject(object), object);
    QVERIFY(readObject(json("[1, 2]")).isEmpty());
    QVERIFY(readObject(json(R"("{}")")).isEmpty());
    QVERIFY(readObject(json("null")).isEmpty());
    QVERIFY(readObject(missing()).isEmpty());
}

void JsonReadersTest::stringsKeepsNonEmptyTextsInOrder_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QStringList>("expected");

    // Entries are read as texts and those left empty are dropped: the number 12 becomes "12",
    // while "" and null go.
    QTest::newRow("text, empty, null and number")
        << json(R"(["12 rue des Lilas", "", null, 12])") << QStringList{"12 rue des Lilas", "12"};
    // Trimming, U+00A0 included, runs before the emptiness test, so a lone no-break space is
    // dropped too.
    QTest::newRow("lines trimmed, blank ones dropped")
        << json("[\" 75001 Paris \", \"\u00a0\", \"France\"]") << QStringList{"75001 Paris", "France"};
    QTest::newRow("empty list") << json("[]") << QStringList{};
    // Anything other than an array gives an empty list, even a single text.
    QTest::newRow("a text is not a list") << json(R"("12 rue des Lilas")") << QStringList{};
    QTest::newRow("object") << json(R"({"0": "line"})") << QStringList{};
    QTest::newRow("null") << json("null") << QStringList{};
}

void JsonReadersTest::stringsKeepsNonEmptyTextsInOrder() {
    QFETCH(QJsonValue, value);
    QFETCH(QStringList, expected);
    QCOMPARE(readStrings(value), expected);
}

void JsonReadersTest::flagIsTrueOnlyForTrueOrOne_data() {
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("expected");

    // Only true, the number 1 (1.0 too) and the text "1" after trimming count as set; 2, -1,
    // "true" and "yes" do not.
    QTest::newRow("true") << json("true") << true;
    QTest::newRow("1") << json("1") << true;
    QTest::newRow("1.0") << json("1.0") << true;
    QTest::newRow("text 1") << json(R"("1")") << true;
    QTest::newRow("text 1 with spaces") << json(R"(" 1 ")") << true;
    QTest::newRow("false") << json("false") << false;
    QTest::newRow("0") << json("0") << false;
    QTest::newRow("2") << json("2") << false;
    QTest::newRow("-1") << json("-1") << false;
    QTest::newRow("text true") << json(R"("true")") << false;
    QTest::newRow("text yes") << json(R"("yes")") << false;
    QTest::newRow("null") << json("null") << false;
    QTest::newRow("missing") << missing() << false;
    QTest::newRow("list holding 1") << json("[1]") << false;
}

void JsonReadersTest::flagIsTrueOnlyForTrueOrOne() {
    QFETCH(QJsonValue, value);
    QFETCH(bool, expected);
    QCOMPARE(readFlag(value), expected);
}

QTEST_GUILESS_MAIN(JsonReadersTest)
#include "tst_json_readers.moc"
