/*
 * Builds the about screen: a scrolling column of cards for the program's identity, the publisher
 * entries and the legal paragraphs, then a licences button, with a message bar for failures. The
 * constructor creates every text widget empty and ends by calling retranslate, which fills all
 * texts and runs again on each language change, so any new text belongs there. The site and
 * log-folder entries and the licences button lead to openSite, openLogFolder and openLicences. The
 * first two report to the message bar when the system opens nothing; the last pushes a page on the
 * enclosing screen stack. Entry labels are found again by object name when texts change.
 */
#include "screens/about_screen.h"

#include "components/icons.h"
#include "components/message_bar.h"
#include "components/no_overscroll_scroll_area.h"
#include "components/screen_stack.h"
#include "components/screen_title_bar.h"
#include "components/theme.h"
#include "l10n/language.h"
#include "screens/licences_page.h"
#include "screens/setup_parts.h"
#include "services/log_file.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevalo {
namespace {

// Sizes in logical pixels; logo multiplies the logo's size and radius by the device pixel ratio.
constexpr int kLogoSize = 64;
constexpr int kLogoRadius = 12;
constexpr int kEntryIconSize = 24;
constexpr int kOpenIconSize = 18;
const QString kLogo = QStringLiteral(":/branding/splash_logo.png");

// The logo with rounded corners, or a blue printer when the image cannot be loaded. The mark is
// white on transparency, made for the brand blue, which fills the square under it as on the splash.
QPixmap logo(qreal ratio) {
    // The pixmap is null when the resource is absent or cannot be decoded, which selects the
    // printer icon fallback.
    const QPixmap image(kLogo);
    if (image.isNull())
        return icons::pixmap(icons::Icon::Printer, kLogoSize, QColor(theme::kPrimary), ratio);
    // Side in device pixels: at ratio 2 the pixmap is 128 px square with a 24 px corner radius,
    // and setting its ratio back to 2 lays it out as 64 logical pixels.
    const int side = qRound(kLogoSize * ratio);
    QPixmap rounded(side, side);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), kLogoRadius * ratio, kLogoRadius * ratio);
    // The clip is set before both the fill and the image, so the blue square and the mark share
    // the rounded corners.
    painter.setClipPath(clip);
    // The brand blue goes down first so the white mark drawn next shows on it.
    painter.fillRect(QRect(0, 0, side, side), QColor(theme::kPrimary));
    painter.drawPixmap(QRect(0, 0, side, side), image);
    // Painting on the pixmap is finished before its ratio is set and it is returned.
    painter.end();
    rounded.setDevicePixelRatio(ratio);
    return rounded;
}

// One entry of the publisher card: an icon, a title over a subtitle, an optional trailing icon.
// Pressable by pointer and keyboard like any button; the publisher entry does nothing.
QPushButton* publisherEntry(QWidget* parent, icons::Icon icon, bool opens) {
    // The caller must pass a non-null parent, since its device pixel ratio sizes both icons.
    auto* entry = new QPushButton(parent);
    entry->setObjectName(QStringLiteral("publisherEntry"));
    entry->setFlat(true);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(8, 10, 8, 10);
    row->setSpacing(16);
    auto* iconLabel = new QLabel(entry);
    iconLabel->setPixmap(icons::pixmap(icon, kEntryIconSize, QColor(theme::kPrimary), parent->devicePixelRatioF()));
    row->addWidget(iconLabel, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(entry);
    title->setObjectName(QStringLiteral("rowTitle"));
    auto* subtitle = new QLabel(entry);
    subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    subtitle->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    // Only opening entries get the trailing icon and the pointing cursor; the others lose keyboard
    // focus so tabbing skips them, as nothing is connected to their click.
    if (opens) {
        auto* open = new QLabel(entry);
        open->setPixmap(
            icons::pixmap(icons::Icon::OpenInNew, kOpenIconSize, QColor(theme::kGrey), parent->devicePixelRatioF()));
        row->addWidget(open, 0, Qt::AlignVCenter);
        entry->setCursor(Qt::PointingHandCursor);
    } else {
        entry->setFocusPolicy(Qt::NoFocus);
    }
    // The labels let the pointer through so presses land on the button itself.
    for (QLabel* label : {iconLabel, title, subtitle})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return entry;
}

void setEntryTexts(QPushButton* entry, const QString& title, const QString& subtitle) {
    // Relies on the object names given in publisherEntry; the icon labels have none and are left
    // alone.
    const QList<QLabel*> labels = entry->findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->objectName() == QLatin1String("rowTitle"))
            label->setText(title);
        else if (label->objectName() == QLatin1String("rowSubtitle"))
            label->setText(subtitle);
    }
    // The button has no text of its own, so screen readers get the title and subtitle here
    // instead.
    entry->setAccessibleName(title);
    entry->setAccessibleDescription(subtitle);
    // The labels inside set the button's height, which a push button does not ask its layout for.
    entry->setMinimumHeight(entry->layout()->sizeHint().height());
}

} // namespace

AboutScreen::AboutScreen(QWidget* parent)
    : QWidget(parent) {
    m_titleBar = new ScreenTitleBar(this);
    // The returned layout holds everything below the title bar; the scroll area is added to it
    // further down.
    auto* layout = layOutUnderTitleBar(this, QStringLiteral("aboutScreen"), m_titleBar);

    // Created without a parent; the scroll area below takes it as its content.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("setupContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 20, 16, 120);
    column->setSpacing(0);

    // Identity
    auto* identity = new SetupCard(content);
    auto* identityRow = new QHBoxLayout;
    identityRow->setSpacing(16);
    auto* logoLabel = new QLabel(identity);
    // The logo is drawn for the ratio this widget has at construction.
    logoLabel->setPixmap(logo(devicePixelRatioF()));
    // Fixed to the logical logo size so the label keeps the size the pixmap lays out at.
    logoLabel->setFixedSize(kLogoSize, kLogoSize);
    identityRow->addWidget(logoLabel, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(4);
    auto* name = new QLabel(Language::texts().nomApplication(), identity);
    name->setObjectName(QStringLiteral("aboutName"));
    m_version = new QLabel(identity);
    m_version->setObjectName(QStringLiteral("aboutVersion"));
    m_description = new QLabel(identity);
    m_description->setObjectName(QStringLiteral("aboutDescription"));
    m_description->setWordWrap(true);
    names->addWidget(name);
    names->addWidget(m_version);
    names->addWidget(m_description);
    identityRow->addLayout(names, 1);
    identity->content()->addLayout(identityRow);
    column->addWidget(identity);
    column->addSpacing(24);

    // Publisher
    m_publisherHeading = sectionHeading(content);
    column->addWidget(m_publisherHeading);
    column->addSpacing(8);
    auto* publisherCard = new SetupCard(content);
    // The publisher entry is built as non-opening, so it takes no focus and has no handler.
    m_publisher = publisherEntry(publisherCard, icons::Icon::Building, false);
    m_site = publisherEntry(publisherCard, icons::Icon::Globe, true);
    // Beside the support site: what support asks for first.
    m_logFolder = publisherEntry(publisherCard, icons::Icon::Document, true);
    publisherCard->content()->addWidget(m_publisher);
    publisherCard->addDivider();
    publisherCard->content()->addWidget(m_site);
    publisherCard->addDivider();
    publisherCard->content()->addWidget(m_logFolder);
    column->addWidget(publisherCard);
    column->addSpacing(24);

    // Legal notices
    m_legalHeading = sectionHeading(content);
    column->addWidget(m_legalHeading);
    column->addSpacing(8);
    auto* legalCard = new SetupCard(content);
    legalCard->content()->setSpacing(12);
    // Five paragraphs: retranslate fills them in this order from a five-text array, indexing by
    // the list's size, so the counts must stay equal.
    for (int i = 0; i < 5; ++i) {
        auto* paragraph = new QLabel(legalCard);
        paragraph->setObjectName(QStringLiteral("legalText"));
        paragraph->setWordWrap(true);
        legalCard->content()->addWidget(paragraph);
        m_legal.append(paragraph);
    }
    // The last paragraph holds the trade-mark notice and gets its own style property.
    theme::setStyleProperty(m_legal.last(), "trademark", true);
    column->addWidget(legalCard);
    column->addSpacing(16);

    m_licences = new QPushButton(content);
    m_licences->setObjectName(QStringLiteral("outlinedButton"));
    m_licences->setIcon(QIcon(icons::pixmap(icons::Icon::Document, 20, QColor(theme::kPrimary), devicePixelRatioF())));
    m_licences->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_licences, 0, Qt::AlignLeft);
    column->addStretch();

    m_scroll = new NoOverscrollScrollArea(content, this);
    layout->addWidget(m_scroll, 1);
    m_messageBar = new MessageBar(this);

    connect(m_site, &QPushButton::clicked, this, &AboutScreen::openSite);
    connect(m_logFolder, &QPushButton::clicked, this, &AboutScreen::openLogFolder);
    connect(m_licences, &QPushButton::clicked, this, &AboutScreen::openLicences);
    // Keyboard order runs back button, scroll area, site, log folder, licences; the publisher
    // entry takes no focus and stays out.
    setTabOrder(m_titleBar->backButton(), m_scroll);
    setTabOrder(m_scroll, m_site);
    setTabOrder(m_site, m_logFolder);
    setTabOrder(m_logFolder, m_licences);
    // Fills every text once; later language changes reach retranslate through changeEvent.
    retranslate();
}

QString AboutScreen::versionText() const {
    return m_version->text();
}

void AboutScreen::openSite() {
    // openUrl returns false when the system has no handler, and the message then names the full
    // address.
    if (!QDesktopServices::openUrl(kMakerSite))
        m_messageBar->showMessage(Language::texts().impossibleOuvrir(kMakerSite.toString()));
}

void AboutScreen::openLogFolder() {
    // The same folder text as the entry's subtitle; the failure message shows it with the
    // platform's separators.
    const QString folder = LogFile::defaultFolder();
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        m_messageBar->showMessage(Language::texts().impossibleOuvrir(QDir::toNativeSeparators(folder)));
}

void AboutScreen::openLicences() {
    // Outside a screen stack nothing happens, and no page is created.
    if (ScreenStack* stack = ScreenStack::of(this))
        stack->push(new LicencesPage);
}

void AboutScreen::retranslate() {
    const auto& t = Language::texts();
    m_titleBar->setTitle(t.aPropos());
    // The scrolling column takes the keyboard for scrolling: it reads as the screen it holds.
    m_scroll->setAccessibleName(t.aPropos());
    m_version->setText(t.versionApplication());
    m_description->setText(t.descriptionApplication());
    m_publisherHeading->setText(t.editeur());
    // The publisher's name is fixed text and is not translated; only its detail line is.
    setEntryTexts(m_publisher, QStringLiteral("Talvenor"), t.editeurDetail());
    // The site entry's title is the host part of the maker's address.
    setEntryTexts(m_site, kMakerSite.host(), t.siteDetail());
    setEntryTexts(m_logFolder, t.ouvrirDossierJournal(),
                  t.journalDetail(QDir::toNativeSeparators(LogFile::defaultFolder())));
    m_legalHeading->setText(t.droitsAuteur());
    // Order matches the paragraphs built in the constructor: rights, licence, data, components,
    // then marks on the last, styled paragraph.
    const QString paragraphs[] = {t.mentionDroits(), t.mentionLicence(), t.mentionDonnees(), t.mentionComposants(),
                                  t.mentionMarques()};
    for (int i = 0; i < m_legal.size(); ++i)
        m_legal[i]->setText(paragraphs[i]);
    m_licences->setText(t.licencesTiers());
    m_licences->setAccessibleName(t.licencesTiers());
}

void AboutScreen::changeEvent(QEvent* event) {
    // Texts are refreshed before the base class sees the event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace brevalo
