#include "services/langue.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication::setOrganizationName(QStringLiteral("Talvenor"));
    QApplication::setApplicationName(QStringLiteral("Brevalo"));
    QApplication app(argc, argv);
    brevalo::Langue::charger();
    return 0;
}
