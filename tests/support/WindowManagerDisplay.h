#pragma once

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

// An X display of its own with a real window manager on it: Xvfb picks a free
// display number, openbox manages it. Both are stopped by their process when
// the object goes. Stacking, transient owners and the "above" state exist only
// there (the offscreen platform has none of them).
class WindowManagerDisplay {
public:
    // Starts both; an empty result means the display is up and managed, else
    // it says what failed.
    QString start() {
        for (const char* tool : {"Xvfb", "openbox", "xprop"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                return QStringLiteral("%1 is not installed (scripts/install-deps installs it)")
                    .arg(QLatin1String(tool));
        // -displayfd: the server takes the first free number and writes it.
        m_server.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
             QStringLiteral("tcp")});
        if (!m_server.waitForStarted(5000))
            return QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        const QDeadlineTimer deadline(15000);
        QByteArray number;
        while (!number.contains('\n')) {
            if (m_server.state() != QProcess::Running || deadline.hasExpired())
                return QStringLiteral("Xvfb gave no display: ") +
                       QString::fromLocal8Bit(m_server.readAllStandardError());
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        m_manager.setProcessEnvironment(env);
        m_manager.setProcessChannelMode(QProcess::MergedChannels);
        m_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_manager.waitForStarted(5000))
            return QStringLiteral("openbox did not start: ") + m_manager.errorString();
        // Managing once it names itself on the root window.
        while (!rootProperty(QStringLiteral("_NET_SUPPORTING_WM_CHECK")).contains("window id")) {
            if (m_manager.state() != QProcess::Running || deadline.hasExpired())
                return QStringLiteral("openbox did not take the display: ") +
                       QString::fromLocal8Bit(m_manager.readAll());
            QThread::msleep(50);
        }
        return {};
    }

    ~WindowManagerDisplay() {
        for (QProcess* p : {&m_manager, &m_server}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
            p->waitForFinished(3000);
        }
    }

    QString display() const { return m_display; }

    // The text xprop gives for a property of the root window of `display`.
    static QByteArray rootProperty(const QString& display, const QString& name) {
        QProcess xprop;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        xprop.setProcessEnvironment(env);
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), name});
        xprop.waitForFinished(5000);
        return xprop.readAllStandardOutput();
    }

    // The managed windows from bottom to top, as the window manager stacks
    // them (its _NET_CLIENT_LIST_STACKING).
    static QList<quint64> stacking(const QString& display) {
        const QByteArray text = rootProperty(display, QStringLiteral("_NET_CLIENT_LIST_STACKING"));
        QList<quint64> ids;
        const qsizetype hash = text.indexOf('#');
        if (hash < 0)
            return ids;
        for (const QByteArray& part : text.mid(hash + 1).split(',')) {
            bool ok = false;
            const quint64 id = part.trimmed().toULongLong(&ok, 0);
            if (ok)
                ids << id;
        }
        return ids;
    }

private:
    QByteArray rootProperty(const QString& name) const { return rootProperty(m_display, name); }

    QProcess m_server;
    QProcess m_manager;
    QString m_display;
};
