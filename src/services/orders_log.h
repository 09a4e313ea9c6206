#pragma once

#include <QLoggingCategory>

// The order desk's log: polling, automatic printing, the staff's actions.
Q_DECLARE_LOGGING_CATEGORY(lcOrders)
