/*
 * Supplies the shared pieces the set-up screens are built from: a framed card with a vertical
 * content layout, a label above a one-line field above a help line, a row whose texts sit beside a
 * switch, a printer card, and a section heading. PrinterCard is itself a SetupCard: it puts one
 * horizontal row into the card's content layout, and addTrailing appends to that row after the
 * texts. Each setTexts copies the visible texts into the accessible name and description of the
 * control, so screen readers follow every call.
 */
#include "screens/setup_parts.h"

#include "components/theme.h"
#include "components/toggle_switch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace brevalo {
namespace {
// Side of the printer icon in device-independent pixels; the label holding it is fixed to the same
// size, so the texts beside it keep their place when the icon changes.
constexpr int kPrinterIconSize = 36;
} // namespace

SetupCard::SetupCard(QWidget* parent)
    : QFrame(parent)
    , m_content(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("setupCard"));
    m_content->setContentsMargins(16, 12, 16, 12);
    m_content->setSpacing(8);
}

void SetupCard::addDivider() {
    auto* line = new QWidget(this);
    line->setObjectName(QStringLiteral("cardDivider"));
    line->setFixedHeight(1);
    // A plain QWidget paints a style-sheet background only with this attribute; without it the
    // one-pixel line would not show.
    line->setAttribute(Qt::WA_StyledBackground);
    m_content->addWidget(line);
}

LabelledField::LabelledField(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("setupField"));
    // The buddy makes the label's mnemonic move the keyboard focus into the field.
    m_label->setBuddy(m_edit);
    m_help = new QLabel(this);
    m_help->setObjectName(QStringLiteral("helpLine"));
    m_help->setWordWrap(true);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    layout->addWidget(m_help);
}

void LabelledField::setTexts(const QString& label, const QString& help) {
    m_label->setText(label);
    m_help->setText(help);
    m_edit->setAccessibleName(label);
    m_edit->setAccessibleDescription(help);
}

SwitchRow::SwitchRow(QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(16);
    // Created without a parent; addLayout below adopts it. Stretch 1 gives the texts all spare
    // width, which keeps the switch at the right edge.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    m_subtitle->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    layout->addLayout(texts, 1);
    m_switch = new ToggleSwitch(this);
    layout->addWidget(m_switch, 0, Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
}

void SwitchRow::setTexts(const QString& title, const QString& subtitle) {
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_switch->setAccessibleName(title);
    m_switch->setAccessibleDescription(subtitle);
}

void SwitchRow::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release that ends inside the row flips the switch, so a press dragged off the row and
    // released elsewhere changes nothing.
    if (rect().contains(event->position().toPoint()))
        m_switch->click();
    QWidget::mouseReleaseEvent(event);
}

PrinterCard::PrinterCard(QWidget* parent)
    : SetupCard(parent) {
    setObjectName(QStringLiteral("printerCard"));
    // Parentless until it is added to the card's content layout at the end of the constructor.
    m_row = new QHBoxLayout;
    m_row->setSpacing(16);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(kPrinterIconSize, kPrinterIconSize);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_title->setWordWrap(true);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("rowSubtitle"));
    m_subtitle->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_row->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_row->addLayout(texts, 1);
    content()->addLayout(m_row);
}

void PrinterCard::show(const std::optional<PrinterConfig>& printer, const QString& noPrinterTitle,
                       const QString& noPrinterSubtitle) {
    // The icon and its colour both follow whether a printer is given; the pixmap is made for the
    // screen's pixel ratio so it stays sharp on high-density displays.
    m_icon->setPixmap(icons::pixmap(printer ? icons::Icon::Printer : icons::Icon::PrinterOff, kPrinterIconSize,
                                    QColor(printer ? theme::kPrinterHealthy : theme::kDueText),
                                    devicePixelRatioF()));
    m_title->setText(printer ? printer->name() : noPrinterTitle);
    m_subtitle->setText(printer ? printer->summary() : noPrinterSubtitle);
    // Read back from the labels, so the accessible texts match whichever branch was shown.
    setAccessibleName(m_title->text());
    setAccessibleDescription(m_subtitle->text());
}

QString PrinterCard::title() const {
    return m_title->text();
}

QString PrinterCard::subtitle() const {
    return m_subtitle->text();
}

void PrinterCard::addTrailing(QWidget* widget) {
    // Added after the texts, which hold stretch 1, so the widget sits at the right edge.
    m_row->addWidget(widget, 0, Qt::AlignVCenter);
}

QLabel* sectionHeading(QWidget* parent) {
    auto* heading = new QLabel(parent);
    heading->setObjectName(QStringLiteral("sectionHeading"));
    return heading;
}

} // namespace brevalo
