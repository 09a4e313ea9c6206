#pragma once

#include "screens/splash_screen.h"

#include <functional>
#include <memory>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

class QTranslator;

namespace brevalo {

class ScreenStack;
class WindowPlacer;

// A platform facility the program relies on, made ready at start-up.
struct PlatformFacility {
    QString name;
    // Throws when the facility cannot be used.
    std::function<void()> registration;
};

// Application information, folders, preferences store and URL launcher. (The screen wake lock is
// taken by the dashboard itself; there is nothing to register for it on the desktop.)
QList<PlatformFacility> platformFacilities();
// Registers each facility in turn; one that fails is logged with its name and error and skipped.
void registerPlatformFacilities(const QList<PlatformFacility>& facilities);

class BrevaloApp;

// What the program sets before its application object exists: its organisation and name (which
// place its preferences).
void prepareProcess();
// What the program does once its application object exists: registers the platform facilities,
// loads the language, and shows the window on the splash, which then hands over to the dashboard;
// in full screen when asked, else where the preferences and the screens say (`WindowPlacement`).
std::unique_ptr<BrevaloApp> startDesk(bool fullScreen = false);

// The application: its theme and languages, and the root window whose first screen is the splash.
// The window's placement is saved in the preferences when it closes and when F11 switches full
// screen on or off.
// When the current language changes, every window is asked to translate itself again in place
// (a LanguageChange event, which each widget passes on to its children), so the whole program
// switches at once without losing any screen's state.
class BrevaloApp : public QObject {
    Q_OBJECT

public:
    explicit BrevaloApp(SplashScreen::NextScreen home,
                        std::chrono::milliseconds splashDuration = SplashScreen::kDuration,
                        QObject* parent = nullptr);
    ~BrevaloApp() override;

    ScreenStack& window() const { return *m_window; }
    // Shows the window where it was last (when that still fits a connected screen), in full screen
    // when asked or when it was last.
    void show(bool fullScreen = false);

    // Qt's own catalogue for its standard dialogs and controls, for a language code.
    static std::unique_ptr<QTranslator> toolkitCatalogue(const QLocale& locale);
    static inline const QString kIcon = QStringLiteral(":/branding/app_icon.png");

private:
    void languageChanged(const QLocale& locale);
    void useLocale(const QLocale& locale);

    std::unique_ptr<ScreenStack> m_window;
    std::unique_ptr<QTranslator> m_toolkitCatalogue;
    // Owned by the window.
    WindowPlacer* m_placer;
};

} // namespace brevalo
