// ravlo-mkdb PATH: creates a new Ravlo database file from the schema compiled
// into this tool. An existing file is never touched.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "platform/db/Database.h"
#include "platform/db/SqlScript.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: ravlo-mkdb PATH\n");
        return 2;
    }
    const QString path = args[1];
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "ravlo-mkdb: %s already exists; it is left as it is.\n",
                     qPrintable(path));
        return 1;
    }
    QString current = QStringLiteral("(creating the file)");
    QString statement;
    try {
        Database db;
        db.create(path);
        QDir dir(QStringLiteral(":/schema"));
        const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        for (const QString& f : files) {
            current = f;
            QFile file(dir.filePath(f));
            if (!file.open(QIODevice::ReadOnly))
                throw RavloError(QStringLiteral("cannot read %1").arg(f));
            for (const QString& s : splitSqlScript(QString::fromUtf8(file.readAll()))) {
                statement = s;
                db.execute(s);
                // DDL must be committed before later statements can use it.
                if (!s.startsWith(QStringLiteral("INSERT"), Qt::CaseInsensitive))
                    db.commitRetaining();
            }
        }
        statement.clear();
        db.commit();
        db.close();
    } catch (const RavloError& e) {
        std::fprintf(stderr, "ravlo-mkdb: %s: %s\n%s\n", qPrintable(current),
                     qPrintable(e.message()), qPrintable(statement.left(400)));
        QFile::remove(path);
        return 1;
    }
    // The engine creates files for its owner's group only; the shipped file
    // must be readable by every user who starts from a copy of it.
    if (!QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                         QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther)) {
        std::fprintf(stderr, "ravlo-mkdb: cannot make %s readable for everyone.\n",
                     qPrintable(path));
        return 1;
    }
    return 0;
}
