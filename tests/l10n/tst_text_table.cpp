// The generator of the text catalogue: the tables it refuses, each with a message naming the row
// and the language at fault, a table written with every notation, which it turns into the
// functions callers compile against, and the texts a platform words its own way.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The generator expects exactly these tab-separated columns in this order, and refuses any other
// order.
const QString kColumns = QStringLiteral("key\targuments\tfr\tes\ten\tnote");

// A cell holding a tab is split into two cells by the generator, which is how the "tab inside a
// text" row gets 7 cells.
QString row(const QStringList& cells) {
    return cells.join(u'\t');
}

// A valid row with one text argument, reused wherever a table just needs a well-formed line.
const QString kGreeting =
    row({"bonjour", "name:text", "Bonjour {name}", "Hola {name}", "Hello {name}", "splash screen"});

struct Generation {
    // Stays -1 when the generator crashes, so a crash never passes as exit code 0 or 1.
    int exitCode = -1;
    QString errors;
    QString header;
    QString source;
    // Kept apart from source because an empty source file and no file at all must be told apart.
    bool sourceWritten = false;
};

// Runs the generator on the lines of a table named table.tsv, for a desk built for `platform`.
Generation generate(const QStringList& lines, const QString& platform = QStringLiteral("linux")) {
    // The folder and everything in it is removed on return, so all output is read into the
    // Generation first.
    QTemporaryDir folder;
    const QString table = folder.filePath(QStringLiteral("table.tsv"));
    QFile file(table);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(table));
    // Lines are joined with '\n' and end with one, so any '\r' in a row is the only CR the file
    // holds.
    file.write(lines.join(u'\n').toUtf8() + '\n');
    file.close();

    const QString output = folder.filePath(QStringLiteral("l10n"));
    QProcess generator;
    // With the working folder as the current directory, the relative "table.tsv" resolves and
    // messages start with "table.tsv:<line>".
    generator.setWorkingDirectory(folder.path());
    // The interpreter, the generator script and the template path come from macros defined at
    // build time. The arguments are the platform, the table, the template and the output folder.
    generator.start(QStringLiteral(BREVALO_PYTHON),
                    {QStringLiteral(BREVALO_TEXT_GENERATOR), QStringLiteral("--platform"), platform,
                     QStringLiteral("table.tsv"), QStringLiteral(BREVALO_TEXT_TEMPLATE), output});
    // Waits at most 30 seconds; qFatal then aborts the whole test run rather than one row.
    if (!generator.waitForFinished(30'000))
        qFatal("the generator did not end");

    Generation generation;
    generation.exitCode = generator.exitStatus() == QProcess::NormalExit ? generator.exitCode() : -1;
    generation.errors = QString::fromUtf8(generator.readAllStandardError());
    // When the header is absent it stays empty, which refusesFaultyTable checks.
    QFile header(QDir(output).filePath(QStringLiteral("text_catalog.h")));
    if (header.open(QIODevice::ReadOnly))
        generation.header = QString::fromUtf8(header.readAll());
    QFile source(QDir(output).filePath(QStringLiteral("text_catalog_texts.cpp")));
    generation.sourceWritten = source.open(QIODevice::ReadOnly);
    if (generation.sourceWritten)
        generation.source = QString::fromUtf8(source.readAll());
    return generation;
}

} // namespace

class TextTableTest : public QObject {
    Q_OBJECT

private slots:
    void refusesFaultyTable_data();
    void refusesFaultyTable();
    void acceptsEveryNotation();
    void platformRowReplacesItsTextOnThatPlatformOnly_data();
    void platformRowReplacesItsTextOnThatPlatformOnly();
};

void TextTableTest::refusesFaultyTable_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");

    const QString comment = QStringLiteral("# texts of a test");
    QTest::newRow("empty cell")
        << QStringList{comment, kColumns, kGreeting,
                       row({"adieu", "", "Au revoir", "", "Goodbye", "about screen"})}
        << "table.tsv:4: adieu, es: no text";
    QTest::newRow("placeholder not among the arguments")
        << QStringList{comment, kColumns,
                       row({"etape", "n:int", "Étape {n}", "Paso {m}", "Step {n}", "wizard title"})}
        << "table.tsv:3: etape, es: {m} is not one of its arguments (n)";
    QTest::newRow("argument left out by one language")
        << QStringList{comment, kColumns,
                       row({"etape", "n:int", "Étape {n}", "Paso {n}", "Step", "wizard title"})}
        << "table.tsv:3: etape, en: the text leaves out the argument {n}";
    QTest::newRow("key given twice")
        << QStringList{comment, kColumns, kGreeting, QString(), kGreeting}
        << "table.tsv:5: bonjour: the key is already on line 3";
    QTest::newRow("tab inside a text")
        << QStringList{comment, kColumns,
                       row({"bonjour", "", "Bon", "jour", "Hola", "Hello", "splash screen"})}
        << "table.tsv:3: bonjour: 7 cells, where a row has 6";
    QTest::newRow("no note")
        << QStringList{comment, kColumns, row({"bonjour", "", "Bonjour", "Hola", "Hello", ""})}
        << "table.tsv:3: bonjour: no note";
    // Only the types seen in these tables are accepted: text, int and count.
    QTest::newRow("unknown argument type")
        << QStringList{comment, kColumns,
                       row({"papier", "mm:number", "{mm} mm", "{mm} mm", "{mm} mm", "wizard"})}
        << "table.tsv:3: papier: the argument mm has the unknown type \"number\"";
    QTest::newRow("plural without its other form")
        << QStringList{comment, kColumns,
                       row({"total", "count:count", "{count, plural, one {commande}}",
                            "{count, plural, one {pedido} other {pedidos}}",
                            "{count, plural, one {order} other {orders}}", "dashboard"})}
        << "table.tsv:3: total, fr: {count, plural, …} has no other form";
    QTest::newRow("plural of a text argument")
        << QStringList{comment, kColumns,
                       row({"total", "count:text", "{count}",
                            "{count, plural, one {pedido} other {pedidos}}", "{count}", "dashboard"})}
        << "table.tsv:3: total, es: {count, plural, …} needs a count argument, and count is text";
    QTest::newRow("placeholder not closed")
        << QStringList{comment, kColumns,
                       row({"bonjour", "name:text", "Bonjour {name}", "Hola {name", "Hello {name}", "splash"})}
        << "table.tsv:3: bonjour, es: {name is not closed by }";
    QTest::newRow("brace that closes nothing")
        << QStringList{comment, kColumns,
                       row({"bonjour", "name:text", "Bonjour {name}", "Hola {name}", "Hello} {name}", "splash"})}
        << "table.tsv:3: bonjour, en: a } closes nothing";
    QTest::newRow("unknown escape")
        << QStringList{comment, kColumns,
                       row({"adieu", "", "Au\\trevoir", "Adiós", "Goodbye", "about screen"})}
        << "table.tsv:3: adieu, fr: unknown escape";
    QTest::newRow("columns in another order")
        << QStringList{comment, QStringLiteral("key\targuments\tfr\ten\tes\tnote"), kGreeting}
        << "table.tsv:2: the first row must name the columns key, arguments, fr, es, en, note";

    // A row key@platform words its base row's text for one platform.
    const QString spooler = row({"envoye", "", "Transmise au spouleur Windows.", "Entregada a la cola de Windows.",
                                 "Handed over to the Windows spooler.", "wizard, step 4"});
    const QString queue = row({"envoye@linux", "", "Transmise à la file d'impression.", "Entregada a la cola de impresión.",
                               "Sent to the print queue.", "the same, on Linux"});
    // A platform row must come after its base row; here it comes first, so it is refused even
    // though the base row follows.
    QTest::newRow("platform row without its base row")
        << QStringList{comment, kColumns, queue, spooler}
        << "table.tsv:3: envoye@linux: no row envoye above it, whose text it words for linux";
    QTest::newRow("platform row given twice")
        << QStringList{comment, kColumns, spooler, queue, queue}
        << "table.tsv:5: envoye@linux: the key is already on line 4";
    // The build knows only the platforms linux and windows, and the message lists them.
    QTest::newRow("platform the build does not know")
        << QStringList{comment, kColumns, spooler, QString(queue).replace("@linux", "@macos")}
        << "table.tsv:4: envoye@macos: \"macos\" is not a platform (linux, windows)";
    // A platform row must declare exactly the arguments of its base row, since both become one
    // function.
    QTest::newRow("platform row with other arguments")
        << QStringList{comment, kColumns, kGreeting,
                       row({"bonjour@linux", "name:text who:text", "Bonjour {name} {who}", "Hola {name} {who}",
                            "Hello {name} {who}", "splash, on Linux"})}
        << "table.tsv:4: bonjour@linux: its arguments are not those of bonjour on line 3 (name:text)";
    // Apart from those rules, a platform row meets every check an ordinary row meets, here the
    // argument left out in Spanish.
    QTest::newRow("platform row checked as any row")
        << QStringList{comment, kColumns, kGreeting,
                       row({"bonjour@windows", "name:text", "Bonjour {name}", "Hola", "Hello {name}", "splash"})}
        << "table.tsv:4: bonjour@windows, es: the text leaves out the argument {name}";
}

void TextTableTest::refusesFaultyTable() {
    QFETCH(QStringList, lines);
    QFETCH(QString, message);

    const Generation generation = generate(lines);

    // Exit code 1, the expected message on standard error and no output file: a refused table
    // leaves no partial catalogue behind.
    QCOMPARE(generation.exitCode, 1);
    QVERIFY2(generation.errors.contains(message), qPrintable(generation.errors));
    QVERIFY(generation.header.isEmpty());
    QVERIFY(!generation.sourceWritten);
}

void TextTableTest::acceptsEveryNotation() {
    // One table holds a byte order mark, a row ending in CR, "##" section headings, a blank line
    // and arguments in another order. It also holds escapes and plural forms with nested
    // placeholders, extra "many" forms and no spaces after the commas; all of it must pass without
    // a word on standard error.
    const Generation generation = generate({
        QStringLiteral("\uFEFF# a table saved with a byte order mark and one row ending in CR LF"),
        kColumns,
        QStringLiteral("## Greetings"),
        kGreeting + u'\r',
        row({"nomApplication", "", "Brevalo", "Brevalo", "Brevalo", "the same in every language"}),
        QString(),
        QStringLiteral("## Printer wizard"),
        row({"adresse", "host:text port:int", "Imprimante {host}:{port}", "Impresora {host}:{port}",
             "Printer {port} at {host}", "wizard, arguments in another order"}),
        row({"ticket", "", "Ligne 1\\nLigne 2 \\\\ \\{x\\}", "Línea 1\\nLínea 2", "Line\\u202F1\\nLine 2",
             "print test: line breaks, escapes"}),
        row({"total", "count:count", "{count} {count, plural, one {commande} many {de commandes} other {commandes}}",
             "{count, plural, one {un pedido} other {{count} pedidos}}",
             "{count, plural,one{{count} order}other{{count} orders}}", "dashboard: plural forms"}),
    });

    QCOMPARE(generation.exitCode, 0);
    QCOMPARE(generation.errors, QString());
    QVERIFY(generation.sourceWritten);
    // These are the mapped types: text becomes const QString&, int stays int, count becomes qint64
    // and no arguments means no parameters. The "## Greetings" heading becomes a comment above the
    // first function of its section.
    for (const char* expected : {"    // Greetings\n    QString bonjour(const QString& name) const;\n",
                                 "    QString nomApplication() const;\n",
                                 "    QString adresse(const QString& host, int port) const;\n",
                                 "    QString ticket() const;\n", "    QString total(qint64 count) const;\n"})
        QVERIFY2(generation.header.contains(QString::fromUtf8(expected)), expected);
}

// The desk built for a platform shows that platform's row and only it; the others keep the base
// row; callers write one function whatever the platform.
void TextTableTest::platformRowReplacesItsTextOnThatPlatformOnly_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("left");

    // The base rows' texts and those of the @linux rows; each platform must show one list and none
    // of the other.
    const QStringList windows{"spouleur Windows", "cola de Windows", "Windows spooler", "pilote Windows",
                              "Windows printer"};
    const QStringList linux{"file d'impression", "cola de impresión", "print queue", "imprimante installée",
                            "Installed printer"};
    QTest::newRow("linux") << "linux" << linux << windows;
    QTest::newRow("windows") << "windows" << windows << linux;
}

void TextTableTest::platformRowReplacesItsTextOnThatPlatformOnly() {
    QFETCH(QString, platform);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, left);

    // This table has no leading comment, so the column row is its first line.
    const Generation generation = generate({
        kColumns,
        row({"envoye", "", "Transmise au spouleur Windows.", "Entregada a la cola de Windows.",
             "Handed over to the Windows spooler.", "wizard, step 4"}),
        row({"envoye@linux", "", "Transmise à la file d'impression.", "Entregada a la cola de impresión.",
             "Sent to the print queue.", "the same, on Linux"}),
        kGreeting,
        row({"introuvable", "name:text", "Le pilote Windows « {name} »", "El controlador de Windows «{name}»",
             "Windows printer \"{name}\"", "error"}),
        row({"introuvable@linux", "name:text", "L'imprimante installée « {name} »", "La impresora instalada «{name}»",
             "Installed printer \"{name}\"", "error, on Linux"}),
    }, platform);

    QCOMPARE(generation.exitCode, 0);
    QCOMPARE(generation.errors, QString());
    for (const QString& text : shown)
        QVERIFY2(generation.source.contains(text), qPrintable(text));
    for (const QString& text : left)
        QVERIFY2(!generation.source.contains(text), qPrintable(text));
    // Each key is declared once, whether or not a platform row replaces its text, so callers
    // compile the same call on every platform.
    QCOMPARE(generation.header.count(QStringLiteral("QString envoye() const;")), 1);
    QCOMPARE(generation.header.count(QStringLiteral("QString introuvable(const QString& name) const;")), 1);
    // A row with no platform variant is declared on every platform.
    QVERIFY(generation.header.contains(QStringLiteral("QString bonjour(const QString& name) const;")));
}

// The generator is an outside process, so no GUI is needed, only an event loop for QProcess.
QTEST_GUILESS_MAIN(TextTableTest)
#include "tst_text_table.moc"
