#include "components/height_memo_layout.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace brevalo;

namespace {

const QString kShort = QStringLiteral("Pick-up at the counter");
const QString kLong = QStringLiteral("Two large pizzas, one without olives, and a bottle of water, "
                                     "to be collected at the back door after seven");

// The same content under a remembering layout or a plain one: a wrapping line, and a panel of its
// own with another wrapping line, the way a card holds its header.
struct Column {
    QWidget widget;
    QLabel* line;
    QWidget* panel;
    QLabel* panelLine;
    QVBoxLayout* layout;

    explicit Column(bool memo)
        : layout(memo ? new HeightMemoLayout(&widget) : new QVBoxLayout(&widget)) {
        line = new QLabel(kShort, &widget);
        line->setWordWrap(true);
        panel = new QWidget(&widget);
        auto* panelLayout = new QVBoxLayout(panel);
        panelLine = new QLabel(kShort, panel);
        panelLine->setWordWrap(true);
        panelLayout->addWidget(panelLine);
        layout->addWidget(line);
        layout->addWidget(panel);
    }
};

enum class Change { None, Text, PanelText, Hidden, Added, Spacing };

void apply(Change change, Column& column) {
    switch (change) {
    case Change::None:
        break;
    case Change::Text:
        column.line->setText(kLong);
        break;
    case Change::PanelText:
        column.panelLine->setText(kLong);
        break;
    case Change::Hidden:
        column.line->hide();
        break;
    case Change::Added: {
        auto* more = new QLabel(kLong, &column.widget);
        more->setWordWrap(true);
        column.layout->addWidget(more);
        break;
    }
    case Change::Spacing:
        column.layout->setSpacing(40);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Change)

class TestHeightMemoLayout : public QObject {
    Q_OBJECT

private slots:
    void answersAsAPlainLayoutAcrossWidthsAndChanges_data() {
        QTest::addColumn<Change>("change");
        QTest::newRow("nothing changed") << Change::None;
        QTest::newRow("a line's text") << Change::Text;
        QTest::newRow("a nested panel's text") << Change::PanelText;
        QTest::newRow("a line hidden") << Change::Hidden;
        QTest::newRow("a line added") << Change::Added;
        QTest::newRow("spacing") << Change::Spacing;
    }

    // Asked in turn about more widths than it remembers, before and after a change of what it holds,
    // the layout answers what a plain layout answers.
    void answersAsAPlainLayoutAcrossWidthsAndChanges() {
        QFETCH(Change, change);
        Column memo(true);
        Column plain(false);
        for (Column* column : {&memo, &plain}) {
            column->widget.resize(300, column->widget.heightForWidth(300));
            column->widget.show();
        }
        const QList<int> widths{300, 120, 300, 200, 90, 120, 300};
        const auto compare = [&] {
            for (int width : widths) {
                QCOMPARE(memo.widget.heightForWidth(width), plain.widget.heightForWidth(width));
                QCOMPARE(memo.layout->minimumHeightForWidth(width),
                         plain.layout->minimumHeightForWidth(width));
            }
        };
        compare();
        if (QTest::currentTestFailed())
            return;
        for (Column* column : {&memo, &plain})
            apply(change, *column);
        // The change reaches the layouts the way it does in a window: through the event loop.
        QCoreApplication::sendPostedEvents();
        compare();
    }
};

QTEST_MAIN(TestHeightMemoLayout)
#include "tst_height_memo_layout.moc"
