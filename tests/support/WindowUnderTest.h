#pragma once

#include "startup/Tfquelmira.h"
#include "support/MessageRecorder.h"
#include "support/TestInstallation.h"

#include <memory>

// The main window, created over a throw-away ERP installation while every message box,
// error display, error dialog and beep is recorded. Released in reverse order: the window
// first, the installation last.
struct WindowUnderTest {
    TestInstallation installation;
    MessageRecorder messages;
    std::unique_ptr<Tfquelmira> window = std::make_unique<Tfquelmira>();

    // The error log of the installation.
    QString LogPath() const { return installation.Directory() + QStringLiteral("/ERRORES.TXT"); }
    // Its bytes; empty when there is no log.
    QByteArray Log() const;
};
