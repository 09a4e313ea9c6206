/*
 * Defines the logging category the test helpers write to.
 */
#include "support/test_log.h"

Q_LOGGING_CATEGORY(lcTestSupport, "brevalo.tests")
