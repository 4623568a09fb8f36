/*
 * Fills the base class's database copy by running the SQL scripts one statement at a time, with a
 * single commit after the last file. A file that cannot be read or a statement that fails throws
 * out of the constructor, so no test starts on partly loaded reviews.
 */
#include "ReviewFixture.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "platform/db/SqlScript.h"

ReviewFixture::ReviewFixture() {
    QDir dir(testDataPath(QStringLiteral("reviews")));
    // Sorting by name lets a script build on rows from an earlier one.
    const QStringList names = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(("cannot read review fixture " + f.fileName()).toStdString());
        const QString script = QString::fromUtf8(f.readAll());
        for (const QString& statement : splitSqlScript(script)) {
            try {
                db().execute(statement);
            } catch (const std::exception& e) {
                throw std::runtime_error(QStringLiteral("%1: %2\n%3")
                                             .arg(name, QString::fromUtf8(e.what()), statement)
                                             .toStdString());
            }
        }
        m_files << name;
    }
    db().commit();
}
