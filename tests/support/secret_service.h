#pragma once

#include <QTest>

// Skips the calling test function unless it runs inside tests/support_keyring/with-secret-service,
// as CTest runs the tests that keep the key in the credential store (BREVALO_TEST_SECRET_SERVICE=1):
// elsewhere the key would go to the keyring of the person running the tests.
#define BREVALO_SKIP_WITHOUT_SECRET_SERVICE()                                                                \
    do {                                                                                                     \
        if (qEnvironmentVariableIntValue("BREVALO_TEST_SECRET_SERVICE") != 1)                                \
            QSKIP("needs the Secret Service of tests/support_keyring/with-secret-service");                  \
    } while (false)
