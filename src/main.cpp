#include "brevalo_app.h"
#include "screens/dashboard_screen.h"
#include "services/langue.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // The new-order sound needs the FFmpeg media backend (the GStreamer one stays silent without
    // reporting why); the backend is chosen when the application object is created. A value set
    // by hand is kept, for trying another backend.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication::setOrganizationName(QStringLiteral("Talvenor"));
    QApplication::setApplicationName(QStringLiteral("Brevalo"));
    QApplication app(argc, argv);
    brevalo::registerPlatformFacilities(brevalo::platformFacilities());
    brevalo::Langue::charger();

    brevalo::BrevaloApp brevalo([](brevalo::ScreenStack&) { return new brevalo::DashboardScreen; });
    brevalo.show();
    return QApplication::exec();
}
