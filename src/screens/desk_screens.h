#pragma once

#include "screens/dashboard_screen.h"

namespace brevalo {

// The screens the program's dashboard opens: the settings, the print test and the about screen,
// whose printer buttons and the dashboard's own all go through the one printer opener.
DashboardScreen::Screens deskScreens(PrinterSetup printerSetup = {});

} // namespace brevalo
