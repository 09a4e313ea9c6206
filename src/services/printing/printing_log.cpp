/*
 * Defines lcPrinting, the printing code's log category, as brevalo.printing.
 */
#include "services/printing/printing_log.h"

Q_LOGGING_CATEGORY(lcPrinting, "brevalo.printing")
