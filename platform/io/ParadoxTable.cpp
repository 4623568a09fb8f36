#include "platform/io/ParadoxTable.h"

extern "C" {
#include <paradox.h>
}

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cstring>
#include <mutex>

#include "platform/io/RavloError.h"

namespace {

void boot() {
    static std::once_flag once;
    std::call_once(once, [] { PX_boot(); });
}

// Tables of the profile program are written in the Windows Western code page.
QString decode(const char* s, int len) {
    QStringDecoder d("windows-1252");
    return d.isValid() ? QString(d(QByteArrayView(s, len))) : QString::fromLatin1(s, len);
}

QByteArray encode(const QString& s) {
    QStringEncoder e("windows-1252");
    return e.isValid() ? QByteArray(e(s)) : s.toLatin1();
}

}  // namespace

ParadoxTable::~ParadoxTable() {
    close();
}

void ParadoxTable::open(const QString& fileName, bool writable) {
    close();
    boot();
    if (!QFileInfo(fileName).isFile())
        throw RavloError(QStringLiteral("The table file \"%1\" does not exist.").arg(fileName));
    m_doc = PX_new();
    FILE* fp = std::fopen(QFile::encodeName(fileName).constData(), writable ? "r+b" : "rb");
    if (!fp || PX_open_fp(m_doc, fp) < 0) {
        if (fp)
            std::fclose(fp);
        PX_delete(m_doc);
        m_doc = nullptr;
        throw RavloError(
            QStringLiteral("The file \"%1\" is not a readable Paradox table.").arg(fileName));
    }
    m_file = fileName;
    const int n = PX_get_num_fields(m_doc);
    pxfield_t* f = PX_get_fields(m_doc);
    for (int i = 0; i < n; ++i) m_fields.append(QString::fromLatin1(f[i].px_fname));
}

void ParadoxTable::close() {
    if (m_doc) {
        PX_close(m_doc);
        PX_delete(m_doc);
        m_doc = nullptr;
    }
    m_fields.clear();
}

int ParadoxTable::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ParadoxTable::recordCount() const {
    return m_doc ? PX_get_num_records(m_doc) : 0;
}

QVariantList ParadoxTable::record(int recNo) const {
    QVariantList out;
    if (!m_doc)
        return out;
    pxval_t** vals = PX_retrieve_record(m_doc, recNo);
    if (!vals)
        throw RavloError(
            QStringLiteral("Record %1 of \"%2\" cannot be read.").arg(recNo).arg(m_file));
    pxfield_t* f = PX_get_fields(m_doc);
    for (int i = 0; i < m_fields.size(); ++i) {
        pxval_t* v = vals[i];
        if (!v || v->isnull) {
            out.append(QVariant());
        } else if (f[i].px_ftype == pxfAlpha || v->type == pxfAlpha) {
            out.append(decode(v->value.str.val, int(strnlen(v->value.str.val, v->value.str.len))));
        } else if (f[i].px_ftype == pxfNumber) {
            out.append(v->value.dval);
        } else {
            out.append(qlonglong(v->value.lval));
        }
        if (v) {
            if ((f[i].px_ftype == pxfAlpha) && v->value.str.val)
                m_doc->free(m_doc, v->value.str.val);
            m_doc->free(m_doc, v);
        }
    }
    m_doc->free(m_doc, vals);
    return out;
}

void ParadoxTable::setText(int recNo, const QString& field, const QString& text) {
    const int idx = fieldIndex(field);
    if (!m_doc || idx < 0)
        throw RavloError(QStringLiteral("The table \"%1\" has no field %2.").arg(m_file, field));
    pxval_t** vals = PX_retrieve_record(m_doc, recNo);
    if (!vals)
        throw RavloError(
            QStringLiteral("Record %1 of \"%2\" cannot be read.").arg(recNo).arg(m_file));
    pxfield_t* f = PX_get_fields(m_doc);
    pxval_t* v = vals[idx];
    if (f[idx].px_ftype == pxfAlpha && v->value.str.val)
        m_doc->free(m_doc, v->value.str.val);
    QByteArray bytes = encode(text).left(f[idx].px_flen);
    v->isnull = bytes.isEmpty() ? 1 : 0;
    v->value.str.val = static_cast<char*>(m_doc->malloc(m_doc, bytes.size() + 1, "text"));
    std::memcpy(v->value.str.val, bytes.constData(), bytes.size() + 1);
    v->value.str.len = bytes.size();
    const int rc = PX_update_record(m_doc, vals, recNo);
    for (int i = 0; i < m_fields.size(); ++i) {
        if (vals[i]) {
            if (f[i].px_ftype == pxfAlpha && vals[i]->value.str.val)
                m_doc->free(m_doc, vals[i]->value.str.val);
            m_doc->free(m_doc, vals[i]);
        }
    }
    m_doc->free(m_doc, vals);
    if (rc < 0)
        throw RavloError(
            QStringLiteral("Record %1 of \"%2\" cannot be written.").arg(recNo).arg(m_file));
}

void ParadoxTable::create(const QString& fileName, const QList<QPair<QString, int>>& fields,
                          const QList<QStringList>& rows) {
    boot();
    pxdoc_t* doc = PX_new();
    QList<QByteArray> names;
    for (const auto& fd : fields) names.append(fd.first.toLatin1());
    auto* defs =
        static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "fields"));
    for (int i = 0; i < fields.size(); ++i) {
        defs[i].px_fname = static_cast<char*>(doc->malloc(doc, names[i].size() + 1, "name"));
        std::memcpy(defs[i].px_fname, names[i].constData(), names[i].size() + 1);
        defs[i].px_ftype = pxfAlpha;
        defs[i].px_flen = fields[i].second;
        defs[i].px_fdc = 0;
    }
    if (PX_create_file(doc, defs, fields.size(), QFile::encodeName(fileName).constData(),
                       pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        throw RavloError(QStringLiteral("Cannot create the table \"%1\".").arg(fileName));
    }
    for (const QStringList& row : rows) {
        QByteArray data(PX_get_recordsize(doc), '\0');
        int off = 0;
        for (int i = 0; i < fields.size(); ++i) {
            const QByteArray v = encode(row.value(i)).left(fields[i].second);
            std::memcpy(data.data() + off, v.constData(), v.size());
            off += fields[i].second;
        }
        PX_put_record(doc, data.data());
    }
    PX_close(doc);
    PX_delete(doc);
}
