#pragma once

#include "platform/ui/TApplication.h"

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

// A Qt Test main for tests that run this very program again as a child process (under
// another locale, over a file that may block). When the environment variable childVariable
// is set, the program is the child: it runs childMain(the variable's value) under the
// tool's TApplication on the offscreen platform, and its result is the exit code.
// Otherwise it runs the tests.
#define QUELMIRA_TEST_MAIN_WITH_CHILD(TestObject, childVariable, childMain)                                           \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        const QByteArray childValue = qgetenv(childVariable);                                                          \
        if (!childValue.isEmpty()) {                                                                                   \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
            TApplication app(argc, argv);                                                                              \
            TApplication::SetTitle(QStringLiteral("Ravelda Prefijo"));                                                 \
            return childMain(childValue);                                                                              \
        }                                                                                                              \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
