#include "services/printing/printer_status.h"

#include "l10n/language.h"

#include <QString>
#include <QStringList>

namespace brevalo {

QString PrinterStatus::description() const {
    const TextCatalog& texts = Language::texts();
    QStringList problems;
    if (coverOpen)
        problems << texts.capotOuvert();
    if (paperOut)
        problems << texts.plusDePapier();
    // An open cover or an empty roll puts the printer off line by itself; saying so again adds nothing.
    if (offline && !coverOpen && !paperOut)
        problems << texts.horsLigne();
    if (!problems.isEmpty())
        return texts.problemePrefixe() + problems.join(QStringLiteral(", "));
    return paperNearEnd ? texts.pretePapierBientotEpuise() : texts.prete();
}

} // namespace brevalo
