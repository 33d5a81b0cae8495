#pragma once
// Runs the event loop until a window's job signal reports, as a person would wait for it.

#include <QEventLoop>
#include <QTimer>

namespace vosk::gui {

// Starts `start`, then waits until `signal` of `sender` brings its bool, for at most
// `timeoutMs`; that bool, or false when the time ran out.
template <typename Sender, typename Signal, typename Start>
bool WaitForSignal(Sender* sender, Signal signal, int timeoutMs, Start start) {
    QEventLoop loop;
    bool result = false;
    QObject::connect(sender, signal, &loop, [&](bool value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    start();
    loop.exec();
    return result;
}

}  // namespace vosk::gui
