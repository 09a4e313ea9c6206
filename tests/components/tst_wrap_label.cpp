/*
 * Checks WrapLabel in two ways. A label given its leading mark through setMark must match, in size
 * hint, height for width and grabbed pixels, a label whose text starts with that mark. Measures
 * taken before a change of text, font, mark, margins or style sheet must equal those of a label
 * built after the change. In the first check, prepare gives both labels the same font, alignment,
 * palette and width, so any difference comes from how the mark is handled.
 */
#include "components/wrap_label.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace brevalo;

namespace {

// A label of the detail lines' kind, white on nothing else, laid out at the given width.
void prepare(WrapLabel& label, int width, Qt::Alignment alignment) {
    QFont font = label.font();
    // A fixed 12-pixel size measures the rows' narrow widths, such as 70 or 90, against the same
    // glyph size whatever the platform's default font.
    font.setPixelSize(12);
    label.setFont(font);
    label.setAlignment(alignment);
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0x61, 0x61, 0x61));
    label.setPalette(palette);
    // Filling the background with the window colour puts the whole label area into the grabbed
    // image, not just the glyphs.
    label.setAutoFillBackground(true);
    // Sizing from heightForWidth gives each label exactly the height its wrap needs at that width.
    label.resize(width, label.heightForWidth(width));
}

// What a label's measures are taken from.
enum class Change { Text, Font, Mark, ContentsMargins, Margin, StyleSheetFont };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestWrapLabel : public QObject {
    Q_OBJECT

private slots:
    void markLooksAsIfWrittenBeforeTheText_data();
    void markLooksAsIfWrittenBeforeTheText();
    void measuresFollowEveryChangeOfWhatIsLaidOut_data();
    void measuresFollowEveryChangeOfWhatIsLaidOut();
};

void TestWrapLabel::markLooksAsIfWrittenBeforeTheText_data() {
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("right");

    QTest::newRow("colour emoji, one line") << "📅 "
                                            << "07/03/2026 11:42" << 300 << false;
    QTest::newRow("colour emoji, wrapped") << "📞 "
                                           << "+33 6 12 34 56 78" << 70 << false;
    QTest::newRow("first word too long beside the mark") << "📅 "
                                                         << "07/03/2026 11:42" << 80 << false;
    QTest::newRow("word broken anywhere below the mark")
        << "✉ "
        << "averyveryverylongaddress@example.org" << 90 << false;
    QTest::newRow("plain symbol") << "✉ "
                                  << "camille.dupont@example.org" << 300 << false;
    // With empty text, the mark alone must still match a label whose text is just the mark.
    QTest::newRow("empty text") << "📅 "
                                << "" << 300 << false;
    // Right alignment with a wrap checks the mark against the inline version when the lines are
    // pushed to the right edge.
    QTest::newRow("right aligned, wrapped") << "💳 "
                                            << "Carte bancaire puis espèces au retrait" << 150 << true;
}

// The mark is drawn from a picture, but nothing may tell it from the mark written in the text:
// same size hint, same height at a width, same line breaks, same pixels.
void TestWrapLabel::markLooksAsIfWrittenBeforeTheText() {
    QFETCH(QString, mark);
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, right);
    const Qt::Alignment alignment = right ? Qt::AlignRight | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop;

    // Named with a trailing underscore because inline is a C++ keyword.
    WrapLabel inline_(mark + text);
    prepare(inline_, width, alignment);
    WrapLabel marked(text);
    // The mark is set before prepare, so the size prepare takes already includes it.
    marked.setMark(mark);
    prepare(marked, width, alignment);

    QCOMPARE(marked.sizeHint(), inline_.sizeHint());
    QCOMPARE(marked.heightForWidth(width), inline_.heightForWidth(width));
    // Compares both the image size and every pixel.
    QCOMPARE(marked.grab().toImage(), inline_.grab().toImage());
}

namespace {

// Each case changes one input of the measures. StyleSheetFont changes the font only once the label
// is polished.
void applyChange(WrapLabel& label, Change change) {
    switch (change) {
    case Change::Text:
        label.setText(QStringLiteral("Camille Dupont-Lefebvre de la Tour, commande du matin"));
        break;
    case Change::Font: {
        QFont font = label.font();
        font.setPixelSize(20);
        label.setFont(font);
        break;
    }
    case Change::Mark:
        label.setMark(QStringLiteral("📅 "));
        break;
    case Change::ContentsMargins:
        label.setContentsMargins(30, 6, 30, 6);
        break;
    case Change::Margin:
        label.setMargin(12);
        break;
    case Change::StyleSheetFont:
        label.setStyleSheet(QStringLiteral("font-size: 22px;"));
        break;
    }
}

} // namespace

void TestWrapLabel::measuresFollowEveryChangeOfWhatIsLaidOut_data() {
    QTest::addColumn<Change>("change");
    QTest::newRow("text") << Change::Text;
    QTest::newRow("font") << Change::Font;
    QTest::newRow("mark") << Change::Mark;
    QTest::newRow("contents margins") << Change::ContentsMargins;
    QTest::newRow("margin") << Change::Margin;
    QTest::newRow("font from a style sheet") << Change::StyleSheetFont;
}

// The measures are kept between layout passes: a label measured before a change must measure as one
// made after it.
void TestWrapLabel::measuresFollowEveryChangeOfWhatIsLaidOut() {
    QFETCH(Change, change);
    const QString text = QStringLiteral("Camille Dupont, retrait à 11:42");
    const QList<int> widths = {60, 120, 200, 400, 1000};

    WrapLabel measured(text);
    // The results are discarded. These calls fill any kept measures at five widths, plus the size
    // hint, before the change.
    for (int width : widths)
        measured.heightForWidth(width);
    measured.sizeHint();
    applyChange(measured, change);
    // Polishing applies the style sheet, so a font set through it is in effect before measuring.
    // The same call is made on the fresh label.
    measured.ensurePolished();

    WrapLabel fresh(text);
    applyChange(fresh, change);
    fresh.ensurePolished();

    QCOMPARE(measured.sizeHint(), fresh.sizeHint());
    // Every width measured before the change is checked, so a stale value at any one of them
    // fails.
    for (int width : widths)
        QCOMPARE(measured.heightForWidth(width), fresh.heightForWidth(width));
}

QTEST_MAIN(TestWrapLabel)
#include "tst_wrap_label.moc"
