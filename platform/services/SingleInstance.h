#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per user: the first process listens on a local socket named
// after the instance name and the user id; a later start asks it to come to
// the front and ends. The socket is reachable by the owning user only.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The code a later start sends (the old "bring to front" window message).
    static constexpr int ActivateCode = 1024;

    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // False when another process holds the name (it answered); true
    // otherwise, and this process then listens for later starts unless the
    // socket could not be made (owns() tells). A socket left behind by a
    // crashed process is taken over.
    bool tryOwn();
    bool owns() const { return m_server != nullptr; }

    // Asks the holder of name to come to the front. False when nobody answered
    // within timeoutMs.
    static bool notifyRunning(const QString& name, int timeoutMs = 2000);
    // The socket name: the instance name plus the user id.
    static QString serverName(const QString& name);

    // The process-wide instance made by IsAlreadyRunning, or nullptr.
    static SingleInstance* held();
    static void setHeld(SingleInstance* instance);

signals:
    // A later start asked this process to restore and come to the front.
    void activationRequested();

private:
    void acceptConnections();

    QString m_name;
    QLocalServer* m_server = nullptr;
};
