#pragma once

#include "components/icons.h"
#include "models/printer_config.h"

#include <optional>
#include <QFrame>

class QLabel;
class QLineEdit;
class QHBoxLayout;
class QVBoxLayout;

namespace brevalo {

class ToggleSwitch;

// The white rounded card the set-up screens group their controls in.
class SetupCard : public QFrame {
    Q_OBJECT

public:
    explicit SetupCard(QWidget* parent = nullptr);
    QVBoxLayout* content() const { return m_content; }
    // A thin line across the card between two rows.
    void addDivider();

private:
    QVBoxLayout* m_content;
};

// A one-line text field under its label, with a help line below it. The label names the field for
// screen readers too.
class LabelledField : public QWidget {
    Q_OBJECT

public:
    explicit LabelledField(QWidget* parent = nullptr);
    void setTexts(const QString& label, const QString& help);
    QLineEdit* edit() const { return m_edit; }

private:
    QLabel* m_label;
    QLineEdit* m_edit;
    QLabel* m_help;
};

// A title and a subtitle at the left, a switch at the right; a press on the texts flips it too.
class SwitchRow : public QWidget {
    Q_OBJECT

public:
    explicit SwitchRow(QWidget* parent = nullptr);
    void setTexts(const QString& title, const QString& subtitle);
    ToggleSwitch* toggle() const { return m_switch; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    ToggleSwitch* m_switch;
};

// The current printer: a green printer icon, its name and its summary; or, without a printer, a
// red crossed-out printer and the two given texts. Room at the right for a button.
class PrinterCard : public SetupCard {
    Q_OBJECT

public:
    explicit PrinterCard(QWidget* parent = nullptr);
    void show(const std::optional<PrinterConfig>& printer, const QString& noPrinterTitle,
              const QString& noPrinterSubtitle);
    QString title() const;
    QString subtitle() const;
    // Where a screen puts its button, at the right of the texts.
    void addTrailing(QWidget* widget);

private:
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
    QHBoxLayout* m_row;
};

// A heading between the cards of a set-up screen.
QLabel* sectionHeading(QWidget* parent);

} // namespace brevalo
