/*
 * Turns a held print job into the texts that staff and the log see. message, ticketMessage and
 * description each use a stopped-queue wording when the queue is stopped, and otherwise build on
 * describe's printer-status phrase, all taken from the current language's catalog.
 */
#include "services/printing/held_print_job.h"

#include "l10n/language.h"
#include "l10n/text_catalog.h"

namespace brevalo {
namespace {

// Worded as the printer status a receipt printer reports, where one fits.
QString describe(PrintHold hold) {
    const TextCatalog& texts = Language::texts();
    // paperOut, paperJam, coverOpen and offline each map to their own status words; notPrintedYet
    // and queueStopped fall through to the printer-not-answering text, as does any value the
    // switch does not name.
    switch (hold) {
    case PrintHold::paperOut:
        return texts.plusDePapier();
    case PrintHold::paperJam:
        return texts.bourrageImprimante();
    case PrintHold::coverOpen:
        return texts.capotOuvert();
    case PrintHold::offline:
        return texts.horsLigne();
    case PrintHold::notPrintedYet:
    case PrintHold::queueStopped:
        break;
    }
    return texts.imprimanteSansReponse();
}

} // namespace

QString HeldPrintJob::message() const {
    if (hold == PrintHold::queueStopped)
        return Language::texts().fileImpressionArretee(queue);
    return Language::texts().travailRetenu(queue, describe(hold));
}

QString HeldPrintJob::ticketMessage(const QString& reference) const {
    if (hold == PrintHold::queueStopped)
        return Language::texts().ticketEnAttenteFileArretee(reference, queue);
    return Language::texts().ticketEnAttenteImprimante(reference, describe(hold));
}

QString HeldPrintJob::description() const {
    if (hold == PrintHold::queueStopped)
        return Language::texts().alarmeFileArretee(queue);
    return describe(hold);
}

QString HeldPrintJob::logName() const {
    return QStringLiteral("job %1 of print queue %2").arg(id).arg(queue);
}

} // namespace brevalo
