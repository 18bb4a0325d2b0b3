#pragma once

#include "platform/TApplication.h"

#include <QtTest>

// A Qt Test main whose application object is the tool's own TApplication (title "Ravelda
// Prefijo"), so that exceptions escaping event handlers take the same road as in the
// program. Use it in place of QTEST_MAIN in tests of windows and event handling.
#define QUELMIRA_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        TApplication app(argc, argv);                                                                                  \
        TApplication::SetTitle(QStringLiteral("Ravelda Prefijo"));                                                     \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
