/*
 * Builds the factories for the screens the dashboard opens above itself. All share one printer
 * set-up, and each call makes a new screen.
 */
#include "screens/desk_screens.h"

#include "screens/about_screen.h"
#include "screens/print_test_screen.h"
#include "screens/settings_screen.h"

namespace brevalo {

DashboardScreen::Screens deskScreens(PrinterSetup printerSetup) {
    return {
        .settings = [printerSetup](OrdersController& desk) -> QWidget* {
            SettingsServices services;
            services.printerSetup = printerSetup;
            // The settings screen gets the dashboard's own controller, passed in at each opening.
            services.desk = &desk;
            return new SettingsScreen(std::move(services));
        },
        .printTest = [printerSetup]() -> QWidget* {
            PrintTestServices services;
            services.printerSetup = printerSetup;
            return new PrintTestScreen(std::move(services));
        },
        .about = []() -> QWidget* { return new AboutScreen; },
        .printerSetup = printerSetup,
    };
}

} // namespace brevalo
