/*
 * Builds the licences screen from files compiled under one resource folder. A tab-separated index
 * names each component, its version and its licence file, and the chosen row's file fills the
 * read-only text. The constructor reads the index once into m_components, whose order matches the
 * list rows, so one row number indexes both. Language changes rerun retranslate, which sets every
 * translated text, and resizes switch the splitter between stacked and side by side.
 */
#include "screens/licences_page.h"

#include "components/screen_title_bar.h"
#include "components/theme.h"
#include "l10n/language.h"

#include <QEvent>
#include <QToolButton>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace brevalo {
namespace {
const QString kFolder = QStringLiteral(":/licences/");
// From this width the list and the text stand side by side.
constexpr int kSideBySideWidth = 900;
} // namespace

// Reads components.tsv whole and keeps, in file order, only lines with exactly three tab-separated
// fields; an unreadable file gives an empty list. A blank line, including the one after a trailing
// newline, splits into one field and is dropped, and so is a line with one tab too few or too
// many.
QList<LicencesPage::Component> LicencesPage::components() {
    QFile file(kFolder + QStringLiteral("components.tsv"));
    QList<Component> list;
    if (!file.open(QIODevice::ReadOnly))
        return list;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3)
            list.append({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2])});
    }
    return list;
}

QString LicencesPage::licenceText(const Component& component) {
    // The file name from the index is read relative to the same resource folder as the index
    // itself.
    QFile file(kFolder + component.textFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

LicencesPage::LicencesPage(QWidget* parent)
    : QWidget(parent)
    , m_components(components()) {
    setObjectName(QStringLiteral("licencesPage"));
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleBar = new ScreenTitleBar(this);
    layout->addWidget(m_titleBar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(4);
    m_name = new QLabel(Language::texts().nomApplication(), this);
    m_name->setObjectName(QStringLiteral("aboutName"));
    m_name->setAlignment(Qt::AlignHCenter);
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("aboutVersion"));
    m_version->setAlignment(Qt::AlignHCenter);
    m_rights = new QLabel(this);
    m_rights->setObjectName(QStringLiteral("rowSubtitle"));
    m_rights->setAlignment(Qt::AlignHCenter);
    body->addWidget(m_name);
    body->addWidget(m_version);
    body->addWidget(m_rights);
    body->addSpacing(12);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setChildrenCollapsible(false);
    m_list = new QListWidget(m_splitter);
    m_list->setObjectName(QStringLiteral("licencesList"));
    for (const Component& component : std::as_const(m_components))
        m_list->addItem(QStringLiteral("%1 %2").arg(component.name, component.version));
    m_text = new QPlainTextEdit(m_splitter);
    m_text->setObjectName(QStringLiteral("licenceText"));
    m_text->setReadOnly(true);
    m_text->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    m_splitter->addWidget(m_list);
    m_splitter->addWidget(m_text);
    body->addWidget(m_splitter, 1);
    layout->addLayout(body, 1);

    // The row is checked against m_components because currentRowChanged reports -1 when the list
    // has no current item; the text then empties. The accessible name follows the row, so the text
    // is named after the component shown.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        m_text->setPlainText(row >= 0 && row < m_components.size() ? licenceText(m_components[row]) : QString());
        m_text->setAccessibleName(row >= 0 ? m_list->item(row)->text() : QString());
    });
    // Selecting row 0 after the connection runs the handler above, so the first licence shows at
    // once; with no components the text stays empty.
    if (!m_components.isEmpty())
        m_list->setCurrentRow(0);
    setTabOrder(m_titleBar->backButton(), m_list);
    setTabOrder(m_list, m_text);
    // Runs last, once every label and the title bar it writes exist.
    retranslate();
}

QString LicencesPage::heading() const {
    // Joins the three heading labels with newlines, so it gives whatever texts retranslate last
    // set.
    return QStringLiteral("%1\n%2\n%3").arg(m_name->text(), m_version->text(), m_rights->text());
}

void LicencesPage::retranslate() {
    const auto& t = Language::texts();
    m_titleBar->setTitle(t.licencesTiers());
    m_version->setText(t.versionApplication());
    m_rights->setText(t.droitsMenu());
    m_list->setAccessibleName(t.licencesTiers());
    // Set only when a row is current, the same rule the row handler keeps for row -1.
    if (QListWidgetItem* item = m_list->currentItem())
        m_text->setAccessibleName(item->text());
}

void LicencesPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width of kSideBySideWidth or more puts list and text side by side; anything narrower
    // stacks them.
    m_splitter->setOrientation(event->size().width() >= kSideBySideWidth ? Qt::Horizontal : Qt::Vertical);
}

void LicencesPage::changeEvent(QEvent* event) {
    // The texts are refreshed before the base handler passes the event on.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace brevalo
