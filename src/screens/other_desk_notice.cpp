/*
 * While the controller reports another desk as printing, shows a wrapping text naming that desk
 * and, if printing is allowed here, a button that calls printHereInstead and then emits
 * printingMoved with that desk's name. update rereads the controller on its changed signal, on a
 * language change and when the permission changes; when there is no other desk, the widget hides
 * itself.
 */
#include "screens/other_desk_notice.h"

#include "components/wrap_label.h"
#include "l10n/language.h"
#include "l10n/text_catalog.h"
#include "services/orders_controller.h"

#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevalo {

OtherDeskNotice::OtherDeskNotice(OrdersController* desk, QWidget* parent)
    : QWidget(parent)
    , m_desk(desk) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new WrapLabel(this);
    m_text->setObjectName(QStringLiteral("otherDeskNotice"));
    m_printHere = new QPushButton(this);
    m_printHere->setObjectName(QStringLiteral("outlinedButton"));
    m_printHere->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_text);
    layout->addWidget(m_printHere, 0, Qt::AlignLeft);
    connect(m_printHere, &QPushButton::clicked, this, [this] {
        if (!m_desk || !m_desk->printingDesk())
            return;
        // The name is copied before printHereInstead, so the signal carries the desk that was
        // printing before the move.
        const QString other = *m_desk->printingDesk();
        m_desk->printHereInstead();
        emit printingMoved(other);
    });
    if (m_desk)
        connect(m_desk, &OrdersController::changed, this, &OtherDeskNotice::update);
    update();
}

void OtherDeskNotice::setPrintingAllowed(bool allowed) {
    m_printingAllowed = allowed;
    update();
}

void OtherDeskNotice::update() {
    // A destroyed controller leaves the QPointer null, which reads as no other desk and hides the
    // notice.
    const std::optional<QString> other = m_desk ? m_desk->printingDesk() : std::nullopt;
    setVisible(other.has_value());
    if (!other)
        return;
    const auto& t = Language::texts();
    m_text->setText(t.autrePosteImprime(*other));
    m_printHere->setText(t.imprimerIciPlutot());
    m_printHere->setAccessibleName(t.imprimerIciPlutot());
    m_printHere->setVisible(m_printingAllowed);
}

void OtherDeskNotice::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace brevalo
