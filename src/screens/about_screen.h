#pragma once

#include <QCoroTask>
#include <QUrl>
#include <QWidget>

class QLabel;
class QPushButton;

namespace brevalo {

class MessageBar;
class NoOverscrollScrollArea;
class ScreenTitleBar;

// Which program and version this is, who publishes it, where its documentation and support are,
// its legal notices, and the licences of the components built into it.
class AboutScreen : public QWidget {
    Q_OBJECT

public:
    static inline const QUrl kMakerSite{QStringLiteral("https://www.talvenor.com")};

    explicit AboutScreen(QWidget* parent = nullptr);

    // Hands the maker's web page to the system's browser; says so when none took it.
    void openSite();
    // Opens the folder of the desk's log files in the system's file manager; says so when none did.
    void openLogFolder();
    // Shows the licences page above this screen.
    void openLicences();

    QString versionText() const;
    QPushButton* siteEntry() const { return m_site; }
    QPushButton* logFolderEntry() const { return m_logFolder; }
    QPushButton* licencesButton() const { return m_licences; }
    MessageBar* messageBar() const { return m_messageBar; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    ScreenTitleBar* m_titleBar;
    NoOverscrollScrollArea* m_scroll;
    QLabel* m_version;
    QLabel* m_description;
    QLabel* m_publisherHeading;
    QPushButton* m_publisher;
    QPushButton* m_site;
    QPushButton* m_logFolder;
    QLabel* m_legalHeading;
    QList<QLabel*> m_legal;
    QPushButton* m_licences;
    MessageBar* m_messageBar;
};

} // namespace brevalo
