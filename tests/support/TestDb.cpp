#include "TestDb.h"

#include <QFile>
#include <stdexcept>

TestDb::TestDb() {
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a temporary folder");
    m_path = m_dir.filePath(QStringLiteral("RavloIBData.GDB"));
    if (!QFile::copy(QStringLiteral(RAVLO_SHIPPED_DB), m_path))
        throw std::runtime_error("cannot copy the shipped database " RAVLO_SHIPPED_DB);
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    m_db = std::make_unique<Database>();
    m_db->open(m_path);
}

TestDb::~TestDb() {
    try {
        m_db->close();
    } catch (const RavloError&) {
    }
}

void TestDb::release() {
    m_db->close();
}

std::unique_ptr<Database> TestDb::attachAgain() const {
    auto db = std::make_unique<Database>();
    db->open(m_path);
    return db;
}

EmptyDb::EmptyDb() {
    m_path = m_dir.filePath(QStringLiteral("empty.fdb"));
    m_db = std::make_unique<Database>();
    m_db->create(m_path, 8192, false);
}

QString testDataPath(const QString& name) {
    return QStringLiteral(RAVLO_TEST_DATA_DIR "/") + name;
}
