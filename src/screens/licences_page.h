#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QSplitter;

namespace brevalo {

class ScreenTitleBar;

// The licences of the components built into the program: headed with the program's name, version
// and rights notice, a list of the components with their versions, and the chosen one's licence
// text. The texts are compiled in (":/licences/", gathered by scripts/licences as the desk is built).
class LicencesPage : public QWidget {
    Q_OBJECT

public:
    struct Component {
        QString name;
        QString version;
        QString textFile;
    };

    explicit LicencesPage(QWidget* parent = nullptr);

    // The components listed, in the order shown.
    static QList<Component> components();
    // A component's licence text, or the empty text when it cannot be read.
    static QString licenceText(const Component& component);

    QListWidget* list() const { return m_list; }
    QPlainTextEdit* text() const { return m_text; }
    QString heading() const;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void retranslate();

    QList<Component> m_components;
    ScreenTitleBar* m_titleBar;
    QLabel* m_name;
    QLabel* m_version;
    QLabel* m_rights;
    QSplitter* m_splitter;
    QListWidget* m_list;
    QPlainTextEdit* m_text;
};

} // namespace brevalo
