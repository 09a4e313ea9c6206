#pragma once

#include <QLoggingCategory>

// What the test helpers have to say about the programs and servers they run for a test.
Q_DECLARE_LOGGING_CATEGORY(lcTestSupport)
