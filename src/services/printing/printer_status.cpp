#include "services/printing/printer_status.h"

#include "services/langue.h"

#include <QString>
#include <QStringList>

namespace brevalo {

QString PrinterStatus::description() const {
    const Traductions& textes = Langue::textes();
    QStringList problems;
    if (coverOpen)
        problems << textes.capotOuvert();
    if (paperOut)
        problems << textes.plusDePapier();
    // An open cover or an empty roll puts the printer off line by itself; saying so again adds nothing.
    if (offline && !coverOpen && !paperOut)
        problems << textes.horsLigne();
    if (!problems.isEmpty())
        return textes.problemePrefixe() + problems.join(QStringLiteral(", "));
    return paperNearEnd ? textes.pretePapierBientotEpuise() : textes.prete();
}

} // namespace brevalo
