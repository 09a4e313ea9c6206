#pragma once

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace brevalo {

class OrdersController;
class WrapLabel;

// Says which other desk of the shop prints its orders automatically, with the staff's way to have
// this desk print them instead. Hidden while no other desk prints them.
class OtherDeskNotice : public QWidget {
    Q_OBJECT

public:
    explicit OtherDeskNotice(OrdersController* desk, QWidget* parent = nullptr);

    QPushButton* printHereButton() const { return m_printHere; }
    // Whether the staff may move the printing here (automatic printing is on for this desk).
    void setPrintingAllowed(bool allowed);

signals:
    // The staff chose this desk; `desk` stops printing at its next refresh.
    void printingMoved(const QString& desk);

protected:
    void changeEvent(QEvent* event) override;

private:
    void update();

    QPointer<OrdersController> m_desk;
    WrapLabel* m_text;
    QPushButton* m_printHere;
    bool m_printingAllowed = true;
};

} // namespace brevalo
