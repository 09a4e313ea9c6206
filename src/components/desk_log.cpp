/*
 * Defines the lcDesk logging category, named brevalo.desk.
 */
#include "components/desk_log.h"

Q_LOGGING_CATEGORY(lcDesk, "brevalo.desk")
