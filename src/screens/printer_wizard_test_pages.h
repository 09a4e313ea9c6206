#pragma once

#include "services/printer_wizard.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace brevalo {

namespace wizard {
class Card;
class Panel;
} // namespace wizard

// Step 3 of the printer wizard: the chosen printer's type (unless a driver speaks for it), its paper
// width, the driver switch of an installed printer, and the test page.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    explicit SettingsPage(QWidget* parent = nullptr);

    void updateFrom(const PrinterWizard& wizard);

signals:
    void languageChosen(brevalo::PrinterLanguage language);
    void paperChosen(int paperMm);
    void compatibilityChanged(bool on);
    void printTest();

private:
    QLabel* m_heading;
    QLabel* m_typeHeading;
    QLabel* m_typeHint;
    QRadioButton* m_escPos;
    QLabel* m_escPosLine;
    QRadioButton* m_star;
    QLabel* m_starLine;
    QLabel* m_paperHeading;
    QPushButton* m_wide;
    QPushButton* m_narrow;
    QCheckBox* m_compatibility;
    QLabel* m_compatibilityLine;
    QPushButton* m_print;
};

// Step 4 while the test page is printing.
class RunningFace : public QWidget {
    Q_OBJECT

public:
    explicit RunningFace(QWidget* parent = nullptr);

    void updateFrom(const PrinterWizard& wizard);

private:
    QLabel* m_line;
};

// Step 4 when the test page could not be sent: the error, what to check, and what to try next.
class FailureFace : public QWidget {
    Q_OBJECT

public:
    explicit FailureFace(QWidget* parent = nullptr);

    void updateFrom(const PrinterWizard& wizard);

signals:
    void retry();
    void remedy(brevalo::PrinterWizard::Remedy remedy);
    void changeSettings();

private:
    wizard::Card* m_card;
    QLabel* m_hint;
    QPushButton* m_retry;
    QPushButton* m_compatibility;
    QPushButton* m_settings;
    QPushButton* m_otherPrinter;
};

// Step 4 once the test page was sent: what the printer said, the question, the yes that saves, the
// three negative answers and the advice for the one given.
class ResultFace : public QWidget {
    Q_OBJECT

public:
    explicit ResultFace(QWidget* parent = nullptr);

    void updateFrom(const PrinterWizard& wizard);

signals:
    void yes();
    void answered(brevalo::PrinterWizard::Feedback feedback);
    void remedy(brevalo::PrinterWizard::Remedy remedy);

private:
    wizard::Card* m_card;
    QLabel* m_question;
    QPushButton* m_yes;
    QList<std::pair<PrinterWizard::Feedback, QPushButton*>> m_answers;
    wizard::Panel* m_advice;
    QLabel* m_adviceText;
    QList<std::pair<PrinterWizard::Remedy, QPushButton*>> m_remedies;
};

} // namespace brevalo
