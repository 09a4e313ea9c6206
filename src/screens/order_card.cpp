/*
 * Shows one order as a card: a header built in the constructor and a body built the first time the
 * card is expanded. Each setter stores its value, returns early when nothing changed, and
 * refreshes only the parts it affects through updateHeader and updateBody, which read the stored
 * order, states and flags. Product rows and drop-down entries are rebuilt only when their inputs
 * differ from what was last shown. Buttons, the phone label and header clicks hand a copy of the
 * current order to the dashboard's handlers through run, and paintEvent draws the header band,
 * side stripe and outline behind the child widgets.
 */
#include "screens/order_card.h"

#include "components/clickable_label.h"
#include "components/compact_button.h"
#include "components/fit_label.h"
#include "components/height_memo_layout.h"
#include "components/icons.h"
#include "components/wrap_label.h"
#include "screens/order_card_parts.h"
#include "components/theme.h"
#include "l10n/language.h"

#include <algorithm>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace brevalo {
namespace {

// What an empty text shows.
const QString kMissing = QStringLiteral("—");
// Symbols before the detail lines; the same in every language. They are the labels' marks, drawn from
// a cached picture: laid out with the text, the colour emoji would be decoded again at every measure.
const QString kDateSymbol = QStringLiteral("📅 ");
const QString kEmailSymbol = QStringLiteral("✉ ");
const QString kPhoneSymbol = QStringLiteral("📞 ");
const QString kPaymentSymbol = QStringLiteral("💳 ");

// Used for the time, customer, total and payment method, so an empty field shows the dash rather
// than nothing.
QString orMissing(const QString& text) {
    return text.isEmpty() ? kMissing : text;
}

// A margin-free column installed on owner; callers only choose the spacing.
QVBoxLayout* column(QWidget* owner, int spacing) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

OrderCard::OrderCard(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_layout(new HeightMemoLayout(this))
    , m_opacity(new QGraphicsOpacityEffect(this)) {
    setObjectName(QStringLiteral("orderCard"));
    // The stripe takes the card's left edge; header and body stand to its right.
    m_layout->setContentsMargins(theme::kCardStripeWidth, 0, 0, 0);
    m_layout->setSpacing(0);
    // The lowered opacity is set once; updateHeader switches it on and off by enabling the effect,
    // which is also how opacity() tells the two apart.
    m_opacity->setOpacity(theme::kCardPrintedCollapsedOpacity);
    setGraphicsEffect(m_opacity);
    buildHeader();
    // The header is filled from the default order; the body waits for the first expansion.
    updateHeader();
}

void OrderCard::setOrder(const BrevaloOrder& order) {
    // Equal orders return at once, so the dashboard can call this on every refresh without
    // refilling the labels.
    if (order == m_order)
        return;
    m_order = order;
    updateHeader();
    updateBody();
}

void OrderCard::setStatuses(const QList<OrderStatus>& statuses) {
    if (statuses == m_statuses)
        return;
    m_statuses = statuses;
    // Marks the drop-down for refilling; updateBody refills it now if the card is expanded,
    // otherwise at the next expansion.
    m_statusesShown = false;
    updateBody();
}

void OrderCard::setExpanded(bool expanded) {
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    // Both parts change: the header's chevron and opacity, and whether the body shows.
    updateHeader();
    updateBody();
}

void OrderCard::setPrinting(bool printing) {
    if (printing == m_printing)
        return;
    m_printing = printing;
    // Printing only affects the print button, so the body is left alone.
    updateHeader();
}

qreal OrderCard::opacity() const {
    // A disabled effect draws nothing, so the card is then fully opaque.
    return m_opacity->isEnabled() ? m_opacity->opacity() : 1.0;
}

void OrderCard::buildHeader() {
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("cardHeader"));
    auto* row = new QHBoxLayout(m_header);
    row->setContentsMargins(theme::kCardPadding, theme::kCardPadding, theme::kCardPadding / 2,
                            theme::kCardPadding);
    row->setSpacing(theme::kCardColumnSpacing);

    // 1. Time column.
    auto* timeColumn = new QWidget(m_header);
    // The time and action columns have fixed widths, so the customer column takes all the width
    // that varies.
    timeColumn->setFixedWidth(theme::kTimeColumnWidth);
    auto* timeLayout = column(timeColumn, 2);
    m_time = new FitLabel(timeColumn);
    m_time->setObjectName(QStringLiteral("cardTime"));
    m_reference = new FitLabel(timeColumn);
    m_reference->setObjectName(QStringLiteral("cardReference"));
    timeLayout->addWidget(m_time);
    timeLayout->addWidget(m_reference);
    timeLayout->addStretch();
    row->addWidget(timeColumn);

    // 2. Customer column.
    auto* customerColumn = new QWidget(m_header);
    auto* customerLayout = column(customerColumn, theme::kCustomerLineSpacing);
    m_customer = new WrapLabel(customerColumn);
    m_customer->setObjectName(QStringLiteral("cardCustomer"));
    m_customer->setTextFormat(Qt::PlainText);
    m_customer->setWordWrap(true);
    yieldWidth(m_customer);
    m_date = new SubText(customerColumn);
    m_date->setMark(kDateSymbol);
    m_email = new SubText(customerColumn);
    m_email->setMark(kEmailSymbol);
    m_phone = new ClickableLabel(customerColumn);
    m_phone->setObjectName(QStringLiteral("cardPhone"));
    m_phone->setTextFormat(Qt::PlainText);
    m_phone->setWordWrap(true);
    m_phone->setMark(kPhoneSymbol);
    yieldWidth(m_phone);
    // The phone label and the call button run the same onCall handler.
    connect(m_phone, &ClickableLabel::clicked, this, [this] { run(m_actions.onCall); });
    m_payment = new PaymentBadge(customerColumn);
    customerLayout->addWidget(m_customer);
    customerLayout->addWidget(m_date);
    customerLayout->addWidget(m_email);
    customerLayout->addWidget(m_phone);
    customerLayout->addSpacing(2);
    // AlignLeft keeps the payment badge at its own width instead of stretching it across the
    // column.
    customerLayout->addWidget(m_payment, 0, Qt::AlignLeft);
    customerLayout->addStretch();
    row->addWidget(customerColumn, 1);

    // 3. Action column.
    auto* actionColumn = new QWidget(m_header);
    actionColumn->setFixedWidth(theme::kActionColumnWidth);
    auto* actionLayout = column(actionColumn, theme::kActionSpacing);
    m_print = new CompactButton(theme::kPrimary, actionColumn);
    m_print->setObjectName(QStringLiteral("printButton"));
    connect(m_print, &CompactButton::clicked, this, [this] { run(m_actions.onReprint); });
    m_ready = new CompactButton(theme::kReadyNotSent, actionColumn);
    m_ready->setObjectName(QStringLiteral("readyButton"));
    connect(m_ready, &CompactButton::clicked, this, [this] { run(m_actions.onSendReady); });
    m_contactRow = new QWidget(actionColumn);
    auto* contactLayout = new QHBoxLayout(m_contactRow);
    contactLayout->setContentsMargins(0, 0, 0, 0);
    contactLayout->setSpacing(theme::kActionSpacing);
    m_call = new CompactButton(theme::kCall, m_contactRow);
    m_call->setObjectName(QStringLiteral("callButton"));
    m_call->setIcon(icons::Icon::Phone);
    connect(m_call, &CompactButton::clicked, this, [this] { run(m_actions.onCall); });
    m_sms = new CompactButton(theme::kSms, m_contactRow);
    m_sms->setObjectName(QStringLiteral("smsButton"));
    m_sms->setIcon(icons::Icon::Sms);
    connect(m_sms, &CompactButton::clicked, this, [this] { run(m_actions.onSendReadySms); });
    contactLayout->addWidget(m_call);
    // The SMS button takes the row's spare width; the call button, which has an icon and no text,
    // keeps its own size.
    contactLayout->addWidget(m_sms, 1);
    m_unlinked = new WrapLabel(actionColumn);
    m_unlinked->setObjectName(QStringLiteral("unlinkedNote"));
    m_unlinked->setAlignment(Qt::AlignCenter);
    m_unlinked->setWordWrap(true);
    m_stateBadge = new Badge(actionColumn);
    actionLayout->addWidget(m_print);
    actionLayout->addWidget(m_ready);
    actionLayout->addWidget(m_contactRow);
    actionLayout->addWidget(m_unlinked);
    actionLayout->addWidget(m_stateBadge);
    actionLayout->addStretch();
    row->addWidget(actionColumn);

    // 4. Expand indicator.
    m_chevron = new QLabel(m_header);
    m_chevron->setObjectName(QStringLiteral("expandIndicator"));
    m_chevron->setFixedSize(theme::kChevronSize, theme::kChevronSize);
    row->addWidget(m_chevron, 0, Qt::AlignTop);

    m_layout->addWidget(m_header);
}

void OrderCard::updateHeader() {
    const TextCatalog& texts = Language::texts();
    const BrevaloOrder& order = m_order;
    const OrderTicket ticket = order.ticket();
    const bool printed = order.printed();
    // An order counts as linked when its idOrder is 1 or more; otherwise the ready button is
    // disabled, the not-linked note shows and the state badge hides.
    const bool linked = order.idOrder() >= 1;

    // Only a printed, collapsed card is dimmed; expanding a printed card shows it fully opaque.
    m_opacity->setEnabled(printed && !m_expanded);

    m_time->setText(orMissing(order.pickupTime()));
    theme::setStyleProperty(m_time, "printed", printed);
    // The reference gets a leading #, so a reference 1042 shows as #1042.
    m_reference->setText(u'#' + ticket.orderReference());

    m_customer->setText(orMissing(ticket.customerName()));
    m_date->setText(order.orderDateShort());
    m_email->setText(ticket.customerEmail());
    m_email->setVisible(!ticket.customerEmail().isEmpty());
    m_phone->setText(order.customerPhone());
    m_phone->setVisible(order.hasPhone());
    m_payment->setOrder(order);

    m_print->setText(printed ? texts.reimprimer() : texts.imprimer());
    m_print->setIcon(icons::Icon::Printer);
    // While printing, the button shows busy and is disabled, so another print of the same ticket
    // cannot be started from it.
    m_print->setBusy(m_printing);
    m_print->setEnabled(!m_printing);

    const bool sent = order.isReadySent();
    m_ready->setColor(sent ? theme::kReadySent : theme::kReadyNotSent);
    m_ready->setIcon(sent ? icons::Icon::MailRead : icons::Icon::Mail);
    // Once sent, the button shows the time it was sent instead of the plain label, and the tooltip
    // gives the fuller sent label.
    m_ready->setText(sent ? texts.envoyeHeure(order.readySentTime()) : texts.boutonPrete());
    m_ready->setToolTip(sent ? texts.emailPreteEnvoyeLe(order.readySentLabel())
                             : texts.envoyerEmailPrete());
    m_ready->setEnabled(linked);

    // Call and SMS are hidden together with the phone line when the order has no phone.
    m_contactRow->setVisible(order.hasPhone());
    m_call->setToolTip(texts.appelerClient());
    m_call->setAccessibleName(texts.appelerClient());
    m_sms->setText(texts.libelleSms());
    m_sms->setToolTip(texts.smsCommandePrete());

    m_unlinked->setText(texts.commandeNonLiee());
    m_unlinked->setVisible(!linked);
    m_stateBadge->setLabel(order.stateName());
    m_stateBadge->setColor(parseHex(order.stateColor()));
    m_stateBadge->setVisible(linked);

    // The chevron is rendered at the widget's device pixel ratio so it stays sharp on high-density
    // screens.
    m_chevron->setPixmap(icons::pixmap(m_expanded ? icons::Icon::ChevronUp : icons::Icon::ChevronDown,
                                       theme::kChevronSize, QColor(theme::kGrey), devicePixelRatioF()));
    // A repaint is requested because paintEvent picks the band and stripe colours from the printed
    // flag.
    update();
}

void OrderCard::buildBody() {
    // Runs once, from updateBody on the first expansion; until then every body pointer is null,
    // which is what updateBody tests.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("cardBody"));
    auto* layout = column(m_body, theme::kBodyRowSpacing);
    layout->setContentsMargins(theme::kCardPadding, theme::kCardPadding, theme::kCardPadding,
                               theme::kCardPadding);

    // 1. Products: three columns of equal width.
    auto* table = new QWidget(m_body);
    auto* tableLayout = column(table, 0);
    auto* headerRow = new QFrame(table);
    headerRow->setObjectName(QStringLiteral("productsHeader"));
    auto* headerLayout = new QHBoxLayout(headerRow);
    headerLayout->setContentsMargins(theme::kTableCellPadding, theme::kTableCellPadding,
                                     theme::kTableCellPadding, theme::kTableCellPadding);
    // Left, centre and right alignment, with stretch 1 for each cell, gives three columns of equal
    // width.
    const Qt::Alignment alignments[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        m_productHeaders[i] = new WrapLabel(headerRow);
        m_productHeaders[i]->setObjectName(QStringLiteral("productsHeaderCell"));
        m_productHeaders[i]->setAlignment(alignments[i] | Qt::AlignVCenter);
        m_productHeaders[i]->setWordWrap(true);
        yieldWidth(m_productHeaders[i]);
        headerLayout->addWidget(m_productHeaders[i], 1);
    }
    tableLayout->addWidget(headerRow);
    auto* rows = new QWidget(table);
    // updateProducts empties and refills this layout; the rows widget it sits on is the parent of
    // every product row.
    m_productRows = column(rows, 0);
    tableLayout->addWidget(rows);
    layout->addWidget(table);

    // 2. Divider.
    auto* divider = new QFrame(m_body);
    divider->setObjectName(QStringLiteral("cardDivider"));
    divider->setFixedHeight(1);
    layout->addWidget(divider);

    // 3. Total and payment method.
    auto* totalRow = new QWidget(m_body);
    auto* totalLayout = new QHBoxLayout(totalRow);
    totalLayout->setContentsMargins(0, 0, 0, 0);
    totalLayout->setSpacing(theme::kCardColumnSpacing);
    m_total = new QLabel(totalRow);
    m_total->setObjectName(QStringLiteral("cardTotal"));
    m_total->setTextFormat(Qt::PlainText);
    m_paymentMethod = new WrapLabel(totalRow);
    m_paymentMethod->setObjectName(QStringLiteral("cardPayment"));
    m_paymentMethod->setTextFormat(Qt::PlainText);
    m_paymentMethod->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_paymentMethod->setWordWrap(true);
    m_paymentMethod->setMark(kPaymentSymbol);
    yieldWidth(m_paymentMethod);
    totalLayout->addWidget(m_total, 0, Qt::AlignVCenter);
    totalLayout->addWidget(m_paymentMethod, 1);
    layout->addWidget(totalRow);

    // 4. State drop-down.
    m_stateRow = new QWidget(m_body);
    auto* stateLayout = new QHBoxLayout(m_stateRow);
    stateLayout->setContentsMargins(0, 0, 0, 0);
    stateLayout->setSpacing(theme::kCardColumnSpacing);
    m_stateLabel = new QLabel(m_stateRow);
    m_stateLabel->setObjectName(QStringLiteral("stateLabel"));
    m_stateSelector = new StateComboBox(m_stateRow);
    // activated is emitted only for choices made by the user, so the index changes made by
    // selectCurrentState never reach onStateChosen.
    connect(m_stateSelector, &QComboBox::activated, this, &OrderCard::onStateChosen);
    stateLayout->addWidget(m_stateLabel);
    stateLayout->addWidget(m_stateSelector, 1);
    layout->addWidget(m_stateRow);

    m_layout->addWidget(m_body);
}

void OrderCard::updateBody() {
    // A collapsed card hides its body but keeps it, so the next expansion reuses the widgets.
    if (!m_expanded) {
        if (m_body)
            m_body->hide();
        return;
    }
    if (!m_body)
        buildBody();
    const TextCatalog& texts = Language::texts();
    const OrderTicket ticket = m_order.ticket();

    m_productHeaders[0]->setText(texts.colonneProduit());
    m_productHeaders[1]->setText(texts.colonneQuantite());
    m_productHeaders[2]->setText(texts.colonnePrixUnitaire());
    updateProducts();
    m_total->setText(texts.totalMontant(orMissing(ticket.total())));
    m_paymentMethod->setText(orMissing(ticket.payment()));

    m_stateLabel->setText(texts.etatLibelle());
    // The drop-down is shown only for a linked order when the shop has sent states to choose from.
    m_stateRow->setVisible(m_order.idOrder() >= 1 && !m_statuses.isEmpty());
    updateStatuses();
    selectCurrentState();
    m_body->show();
}

void OrderCard::updateProducts() {
    const QList<TicketProduct> products = m_order.ticket().products();
    // Rows are rebuilt on the first call or when the ticket's products differ from those shown;
    // m_productsShown tells a first empty list from one already shown.
    if (m_productsShown && products == m_shownProducts)
        return;
    // takeAt(0) detaches each item; deleting its widget removes the row with its cells, and the
    // layout item itself is deleted apart.
    while (QLayoutItem* item = m_productRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* rows = m_productRows->parentWidget();
    for (const TicketProduct& product : products) {
        auto* row = new QWidget(rows);
        row->setObjectName(QStringLiteral("productRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(theme::kTableCellPadding, theme::kTableCellPadding,
                                   theme::kTableCellPadding, theme::kTableCellPadding);
        const std::pair<QString, QString> cells[3] = {
            {QStringLiteral("productName"), product.name()},
            {QStringLiteral("productQuantity"), QString::number(product.quantity())},
            {QStringLiteral("productPrice"), product.price()},
        };
        const Qt::Alignment alignments[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
        for (int i = 0; i < 3; ++i) {
            auto* cell = new WrapLabel(cells[i].second, row);
            cell->setObjectName(cells[i].first);
            cell->setTextFormat(Qt::PlainText);
            cell->setAlignment(alignments[i] | Qt::AlignTop);
            cell->setWordWrap(true);
            yieldWidth(cell);
            // Stretch 1 per cell keeps the rows' columns the same width as the header's.
            layout->addWidget(cell, 1);
        }
        m_productRows->addWidget(row);
    }
    m_shownProducts = products;
    m_productsShown = true;
}

void OrderCard::updateStatuses() {
    // The entries are filled once per list of states; setStatuses clears the flag when the list
    // changes.
    if (m_statusesShown)
        return;
    // Blocked so that clearing and refilling emit no index changes.
    const QSignalBlocker blocker(m_stateSelector);
    m_stateSelector->clear();
    for (const OrderStatus& status : m_statuses)
        m_stateSelector->addItem(QIcon(StateComboBox::dot(parseHex(status.color()), devicePixelRatioF())),
                                 status.name());
    m_statusesShown = true;
}

// The drop-down always shows the order's own state: a choice only asks the dashboard for a change,
// which comes back as a new order.
void OrderCard::selectCurrentState() {
    const QSignalBlocker blocker(m_stateSelector);
    // Finds the entry whose id equals the order's state id. With states 1, 2 and 3 and an order in
    // state 5 there is none, the index becomes -1 and the placeholder shows the order's own state
    // name.
    const auto current =
        std::find_if(m_statuses.cbegin(), m_statuses.cend(),
                     [this](const OrderStatus& status) { return status.id() == m_order.stateId(); });
    m_stateSelector->setPlaceholderText(m_order.stateName());
    m_stateSelector->setCurrentIndex(
        current == m_statuses.cend() ? -1 : static_cast<int>(current - m_statuses.cbegin()));
}

void OrderCard::onStateChosen(int index) {
    // Indexes outside the shop's states are ignored.
    if (index < 0 || index >= m_statuses.size())
        return;
    const OrderStatus chosen = m_statuses.at(index);
    // Choosing the state the order already has asks for nothing.
    if (chosen.id() == m_order.stateId())
        return;
    // A copy, because the handler may replace m_order through setOrder while it runs.
    const BrevaloOrder order = m_order;
    // The handler may delete this card; the guarded pointer is then null and nothing of it is
    // touched afterwards.
    QPointer<OrderCard> self(this);
    if (m_actions.onChangeStatus)
        m_actions.onChangeStatus(order, chosen);
    if (self && self->m_body)
        self->selectCurrentState();
}

void OrderCard::run(const std::function<void(const BrevaloOrder&)>& handler) {
    // A missing handler leaves the click without effect.
    if (!handler)
        return;
    // Copied so the handler keeps a valid order even if it replaces or deletes this card.
    const BrevaloOrder order = m_order;
    handler(order);
}

void OrderCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool printed = m_order.printed();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), theme::kCardRadius, theme::kCardRadius);
    // Clipping to the rounded shape makes the white fill, header band and stripe follow the card's
    // corners.
    painter.setClipPath(shape);
    painter.fillRect(rect(), QColor(theme::kWhite));
    // geometry().bottom() is the last row of the header, hence the +1: a header ending at y 79
    // gives a band 80 high.
    const QRect band(0, 0, width(), m_header->geometry().bottom() + 1);
    painter.fillRect(band, QColor(printed ? theme::kHeaderPrinted : theme::kHeaderToPrint));
    // The stripe spans the full height and is as wide as the layout's left margin, so no child
    // widget covers it.
    painter.fillRect(QRect(0, 0, theme::kCardStripeWidth, height()),
                     QColor(printed ? theme::kStripePrinted : theme::kStripeToPrint));
    // A hairline in place of a shadow, so the card stands out from a background as light as itself.
    painter.setClipping(false);
    painter.setPen(QPen(theme::withOpacity(theme::kBlack, theme::kCardOutlineOpacity), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel pen on whole pixels just inside the card's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme::kCardRadius,
                            theme::kCardRadius);
}

void OrderCard::mousePressEvent(QMouseEvent* event) {
    // Presses on the header that no control took toggle the card; elsewhere they are not ours.
    m_headerPressed =
        event->button() == Qt::LeftButton && m_header->geometry().contains(event->position().toPoint());
    // Ignoring other presses passes them on to the parent.
    if (m_headerPressed)
        event->accept();
    else
        event->ignore();
}

void OrderCard::mouseReleaseEvent(QMouseEvent* event) {
    // Toggles only when a left press and the following left release both land on the header;
    // moving off the header before releasing cancels.
    const bool toggle = m_headerPressed && event->button() == Qt::LeftButton &&
                        m_header->geometry().contains(event->position().toPoint());
    // Cleared on every release, so a later release outside a pressed header cannot toggle.
    m_headerPressed = false;
    if (!toggle) {
        event->ignore();
        return;
    }
    event->accept();
    // Nothing follows the handler, which may delete this card.
    run(m_actions.onToggle);
}

void OrderCard::changeEvent(QEvent* event) {
    // The base handler runs first; both parts are then refilled with the new language's texts.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        updateHeader();
        updateBody();
    }
}

} // namespace brevalo
