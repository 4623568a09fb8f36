#pragma once

#include <QList>
#include <QString>
#include <functional>

// The room a step asks for before it writes: bytes it will write into a
// folder, summed by the disk each folder lies on.
struct RoomNeed {
    QString folder;  // where the bytes go (it need not exist yet)
    qint64 bytes = 0;
};

// The bytes an ordinary writer may still use on the disk of folder (or of
// its nearest existing parent); -1 when the system cannot tell.
qint64 FreeRoom(const QString& folder);

// What the needs lack: a line for each disk that has less room than the needs
// on it come to, naming its folders, the room needed and the room free;
// empty when every disk has the room. free is FreeRoom unless a test gives
// its own.
QString RoomShortfall(const QList<RoomNeed>& needs,
                      const std::function<qint64(const QString&)>& free = FreeRoom);

// A size as the messages give it: megabytes with one decimal, rounded up.
QString MegabytesText(qint64 bytes);
