#include "gui/GuiApp.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdlib>
#include <iostream>

#include "gui/FileDialogs.h"
#include "gui/MainWindow.h"

namespace vantorel {
namespace {

// Qt aborts when it cannot reach a display; a plain sentence serves better.
bool HasDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

}  // namespace

int RunWindow(int argc, char** argv, const std::string& Drawing) {
    if (!HasDisplay()) {
        std::cerr << "vantorel: no display to open the window on (DISPLAY and WAYLAND_DISPLAY "
                     "are unset); use 'vantorel convert DRAWING SCENE' instead\n";
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vantorel"));

    QtFileDialogs dialogs;
    frmMain window(dialogs);
    QApplication::setWindowIcon(window.windowIcon());
    window.show();
    // Read once the window is on the screen, so its progress bar shows.
    if (!Drawing.empty())
        QTimer::singleShot(0, &window, [&window, &Drawing] { window.OpenDrawing(Drawing); });
    return app.exec();
}

}  // namespace vantorel
