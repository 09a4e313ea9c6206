/*
 * Starts the desk program. prepareProcess sets the process identity. startDesk then registers the
 * platform facilities, loads the language and builds BrevaloApp, which shows the splash and then
 * the dashboard. Each facility is a named check that throws on failure; registerPlatformFacilities
 * logs and skips a failing one, so start-up goes on without it. BrevaloApp owns the window stack
 * and keeps Qt's own translation catalogue in step with the current language. On a language change
 * it sends a LanguageChange event to every parentless window at once.
 */
#include "brevalo_app.h"

#include "components/desk_log.h"
#include "components/screen_stack.h"
#include "screens/desk_screens.h"
#include "screens/printer_wizard_screen.h"
#include "components/theme.h"
#include "components/window_placer.h"
#include "l10n/language.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QTranslator>
#include <stdexcept>

namespace brevalo {
namespace {

// The size the screens were designed for; the window opens at it where the screen has room.
constexpr QSize kDesignSize(1280, 800);
// Small enough for an 800 x 480 screen less a window manager's title bar.
constexpr QSize kMinimumWindowSize(360, 360);

// Asks Qt for the folder of this kind and creates it with any missing parents. mkpath also
// succeeds when the folder already exists, so only a missing location or a failed creation throws.
void prepareFolder(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty())
        throw std::runtime_error("no writable folder of this kind on this system");
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create " + QDir::toNativeSeparators(path).toStdString());
}

} // namespace

QList<PlatformFacility> platformFacilities() {
    return {
        {QStringLiteral("application information"),
         [] {
             // Names the desktop entry, and sets the icon the desktop shows for the program's
             // windows.
             QGuiApplication::setDesktopFileName(QStringLiteral("brevalo"));
             QGuiApplication::setWindowIcon(QIcon(BrevaloApp::kIcon));
         }},
        {QStringLiteral("application folders"),
         [] {
             prepareFolder(QStandardPaths::AppDataLocation);
             prepareFolder(QStandardPaths::CacheLocation);
         }},
        {QStringLiteral("preferences store"),
         [] {
             // A default QSettings opens the store placed by the organisation and application
             // names, so prepareProcess must have run first. A read error or a read-only store
             // throws here rather than failing quietly later.
             const QSettings preferences;
             if (preferences.status() != QSettings::NoError)
                 throw std::runtime_error("cannot read " + preferences.fileName().toStdString());
             if (!preferences.isWritable())
                 throw std::runtime_error("cannot write " + preferences.fileName().toStdString());
         }},
        {QStringLiteral("URL launcher"),
         [] {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
             // Links are handed to the desktop through xdg-open; without it no link ever opens.
             if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
                 throw std::runtime_error("xdg-open is not installed");
#endif
         }},
    };
}

void registerPlatformFacilities(const QList<PlatformFacility>& facilities) {
    for (const PlatformFacility& facility : facilities) {
        try {
            // A throw from one facility is caught and logged under its name, and the loop goes on,
            // so later facilities are still registered.
            facility.registration();
        } catch (const std::exception& error) {
            qCWarning(lcDesk).noquote() << QStringLiteral("Platform facility \"%1\" not registered: %2")
                                        .arg(facility.name, QString::fromUtf8(error.what()));
        } catch (...) {
            qCWarning(lcDesk).noquote() << QStringLiteral("Platform facility \"%1\" not registered: unknown error")
                                        .arg(facility.name);
        }
    }
}

// The preferences store opened by any default QSettings is placed by the organisation and
// application names, so this must run before any QSettings is made.
void prepareProcess() {
    QCoreApplication::setOrganizationName(QStringLiteral("Talvenor"));
    QCoreApplication::setApplicationName(QStringLiteral("Brevalo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BREVALO_VERSION));
}

std::unique_ptr<BrevaloApp> startDesk(bool fullScreen) {
    registerPlatformFacilities(platformFacilities());
    Language::load();
    // Every printer button of the desk opens the printer wizard above its screen.
    const PrinterSetup printerSetup = [](QWidget* from, std::optional<PrinterConfig> starting) {
        return PrinterWizardScreen::open(from, std::move(starting));
    };
    // The factory goes to the splash as its next screen; the dashboard built from it gets its own
    // copy of printerSetup.
    auto desk = std::make_unique<BrevaloApp>(
        [printerSetup](ScreenStack&) { return new DashboardScreen({}, deskScreens(printerSetup)); });
    desk->show(fullScreen);
    return desk;
}

BrevaloApp::BrevaloApp(SplashScreen::NextScreen home, std::chrono::milliseconds splashDuration,
                       QObject* parent)
    : QObject(parent)
    , m_window(std::make_unique<ScreenStack>()) {
    // The theme needs a widget application; under a plain QCoreApplication or QGuiApplication the
    // cast gives null and no theme is applied.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        theme::apply(*app);
    // Sets the default locale and Qt's catalogue for the current language before the first screen
    // is pushed.
    useLocale(Language::current());
    m_window->setWindowTitle(Language::texts().nomApplication());
    m_window->setWindowIcon(QIcon(kIcon));
    m_window->setMinimumSize(kMinimumWindowSize);
    // The splash is pushed as the first screen, carrying the home factory and its duration.
    m_window->push(new SplashScreen(std::move(home), splashDuration));
    // Built once the window is set up; both show() and the F11 shortcut below go through the
    // placer.
    m_placer = new WindowPlacer(*m_window, kDesignSize);
    // Application-wide, so that it works while a dialog or the side menu has the focus.
    auto* fullScreen = new QShortcut(QKeySequence(Qt::Key_F11), m_window.get());
    fullScreen->setContext(Qt::ApplicationShortcut);
    connect(fullScreen, &QShortcut::activated, m_placer, &WindowPlacer::toggleFullScreen);
    // Language reports changes through its notifier object, whose signal carries the new locale.
    connect(&Language::notifications(), &Language::currentChanged, this, &BrevaloApp::languageChanged);
}

// Takes Qt's catalogue out of the application before the unique_ptr deletes it.
BrevaloApp::~BrevaloApp() {
    if (m_toolkitCatalogue)
        QCoreApplication::removeTranslator(m_toolkitCatalogue.get());
}

void BrevaloApp::show(bool fullScreen) {
    m_placer->show(fullScreen);
}

// Looks in Qt's translations folder for a qtbase file matching the locale, such as qtbase_fr for a
// French locale. Returns null when none is found, for example for a language Qt ships no catalogue
// for.
std::unique_ptr<QTranslator> BrevaloApp::toolkitCatalogue(const QLocale& locale) {
    auto catalogue = std::make_unique<QTranslator>();
    if (!catalogue->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return catalogue;
}

void BrevaloApp::useLocale(const QLocale& locale) {
    QLocale::setDefault(locale);
    // The old catalogue is removed before the pointer is replaced, since replacing it deletes the
    // old one. When the new locale has no catalogue, none is installed and Qt shows its built-in
    // texts.
    if (m_toolkitCatalogue)
        QCoreApplication::removeTranslator(m_toolkitCatalogue.get());
    m_toolkitCatalogue = toolkitCatalogue(locale);
    if (m_toolkitCatalogue)
        QCoreApplication::installTranslator(m_toolkitCatalogue.get());
}

void BrevaloApp::languageChanged(const QLocale& locale) {
    useLocale(locale);
    m_window->setWindowTitle(Language::texts().nomApplication());
    // At once rather than through the events Qt posts when a catalogue is swapped: whatever runs
    // next already sees every screen in the new language. Child windows get theirs from their parent.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window->parentWidget())
            continue;
        // sendEvent delivers before it returns, so the event can live on the stack.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &change);
    }
}

} // namespace brevalo
