#pragma once

#include <QObject>
#include <csignal>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (logout, shutdown, Ctrl+C, a closed terminal)
// delivered as a Qt signal on the thread that made the object, so that the
// program can save and close through its normal path instead of dying. The
// handler only writes the signal number to a pipe; everything else happens in
// the event loop. One object at a time; the previous handlers come back when
// it goes.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject* parent = nullptr);
    ~ShutdownSignals() override;
    ShutdownSignals(const ShutdownSignals&) = delete;
    ShutdownSignals& operator=(const ShutdownSignals&) = delete;

    // A signal that came while nobody was connected to received() is not
    // lost: it is kept here until taken (0 when there is none).
    int takePendingSignal();

signals:
    void received(int signalNumber);

private:
    void readPipe();
    QSocketNotifier* m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
    int m_pending = 0;
};
