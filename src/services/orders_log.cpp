/*
 * Defines the order desk's logging category, named brevalo.orders, which its header declares.
 */
#include "services/orders_log.h"

Q_LOGGING_CATEGORY(lcOrders, "brevalo.orders")
