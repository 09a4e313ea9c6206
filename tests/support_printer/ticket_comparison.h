#pragma once

#include "services/printing/rendered_ticket.h"

#include <QString>

namespace brevalo {

// Empty when the printed job image holds exactly the ticket's dots after the luminance threshold of
// 160, otherwise where it first differs.
QString differenceFromTicket(const QString& jobPath, const RenderedTicket& ticket);

} // namespace brevalo
