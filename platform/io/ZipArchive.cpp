#include "platform/io/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

QString zipErrorText(zip_t* z) {
    return QString::fromUtf8(zip_strerror(z));
}

QString openErrorText(int err) {
    zip_error_t e;
    zip_error_init_with_code(&e, err);
    const QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

ZipResult fail(int code, const QString& text) {
    return ZipResult{code, text};
}

// Archives are flat: an entry name is one plain file name. Refused are names
// with a separator, an absolute name, a drive letter and the names "." and
// ".."; dots elsewhere ("a..b.xml", ".hidden.xml") are ordinary characters.
bool isUnsafeEntry(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return true;
    if (name.contains('/') || name.contains('\\'))
        return true;
    return name.size() >= 2 && name[1] == ':' && name[0].isLetter();
}

// Makes room for an extracted file without following what stands there: a
// symbolic link (even one to a file) is removed, so the entry replaces the
// link itself and never writes where it points.
bool clearLinkAt(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.isSymLink())
        return true;
    return QFile::remove(path);
}

}  // namespace

namespace ZipArchive {

namespace {

QRegularExpression maskExpression(const QString& mask) {
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                  mask, QRegularExpression::UnanchoredWildcardConversion)
                                  .prepend(QStringLiteral("\\A"))
                                  .append(QStringLiteral("\\z")),
                              QRegularExpression::CaseInsensitiveOption);
}

}  // namespace

bool matchesMask(const QString& name, const QString& mask) {
    return maskExpression(mask).match(name).hasMatch();
}

ZipResult add(const QString& zipFile, const QString& folder, const QString& mask,
              QStringList* added) {
    QDir dir(folder);
    QStringList files;
    if (dir.exists())
        for (const QFileInfo& fi : dir.entryInfoList(QDir::Files, QDir::Name))
            if (matchesMask(fi.fileName(), mask))
                files.append(fi.fileName());
    if (files.isEmpty())
        return fail(ZipResult::NothingToDo, QStringLiteral("No files were found to process."));
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE, &err);
    if (!z)
        return fail(ZipResult::CannotOpen,
                    QStringLiteral("Cannot open \"%1\": %2").arg(zipFile, openErrorText(err)));
    for (const QString& f : files) {
        const QByteArray path = QFile::encodeName(dir.filePath(f));
        zip_source_t* src = zip_source_file(z, path.constData(), 0, -1);
        const zip_int64_t index =
            src ? zip_file_add(z, f.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                : -1;
        // The fastest deflate level: packets are repetitive text, and the
        // better levels cost several times the time for a few per cent.
        if (index >= 0)
            zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
        if (index < 0) {
            if (src)
                zip_source_free(src);
            const ZipResult r =
                fail(ZipResult::CannotRead,
                     QStringLiteral("Cannot add \"%1\": %2").arg(f, zipErrorText(z)));
            zip_discard(z);
            return r;
        }
        if (added)
            added->append(f);
    }
    if (zip_close(z) < 0) {
        const ZipResult r =
            fail(ZipResult::CannotWrite,
                 QStringLiteral("Cannot write \"%1\": %2").arg(zipFile, zipErrorText(z)));
        zip_discard(z);
        return r;
    }
    return {};
}

namespace {

ZipResult openForReading(const QString& zipFile, zip_t** z) {
    int err = 0;
    *z = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY, &err);
    if (!*z)
        return fail(ZipResult::CannotOpen,
                    QStringLiteral("Cannot open \"%1\": %2").arg(zipFile, openErrorText(err)));
    return {};
}

QString entryName(zip_t* z, zip_int64_t i) {
    const char* raw = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
    return raw ? QString::fromUtf8(raw) : QString();
}

// Whether a mask takes an entry: its whole name or its last part matches.
bool picks(const QRegularExpression& mask, const QString& name) {
    const QString leaf = name.section('/', -1).section('\\', -1);
    return mask.match(name).hasMatch() || mask.match(leaf).hasMatch();
}

// The entries of z that mask picks, in archive order: their index and name.
// Unsafe ones go to refused instead.
QList<std::pair<zip_int64_t, QString>> pickedEntries(zip_t* z, const QString& mask,
                                                     QStringList* refused) {
    const QRegularExpression matching = maskExpression(mask);
    QList<std::pair<zip_int64_t, QString>> picked;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = entryName(z, i);
        if (!picks(matching, name))
            continue;
        if (isUnsafeEntry(name))
            refused->append(name);
        else
            picked.append({i, name});
    }
    return picked;
}

ZipResult nothingFound() {
    return fail(ZipResult::NothingToDo, QStringLiteral("No files were found to process."));
}

ZipResult damaged(const QString& name) {
    return fail(ZipResult::CannotRead,
                QStringLiteral("Cannot read \"%1\": the archive is damaged.").arg(name));
}

// The outcome of an extraction or a read that refused the entries in refused.
ZipResult withRefused(const ZipResult& result, const QStringList& refused) {
    if (result.ok() && !refused.isEmpty())
        return fail(ZipResult::UnsafeEntry,
                    QStringLiteral(
                        "Entries that would be written outside the target folder were refused: %1")
                        .arg(refused.join(QStringLiteral(", "))));
    return result;
}

}  // namespace

ZipResult extract(const QString& zipFile, const QString& mask, const QString& folder,
                  QStringList* extracted, Written written) {
    zip_t* z = nullptr;
    if (const ZipResult opened = openForReading(zipFile, &z); opened.code)
        return opened;
    QDir().mkpath(folder);
    ZipResult result = nothingFound();
    QStringList refused;
    for (const auto& [i, name] : pickedEntries(z, mask, &refused)) {
        zip_file_t* zf = zip_fopen_index(z, i, 0);
        if (!zf) {
            result = fail(ZipResult::CannotRead,
                          QStringLiteral("Cannot read \"%1\": %2").arg(name, zipErrorText(z)));
            break;
        }
        const QString target = QDir(folder).filePath(name);
        if (!clearLinkAt(target)) {
            zip_fclose(zf);
            result = fail(ZipResult::CannotWrite,
                          QStringLiteral("Cannot replace the link \"%1\".").arg(target));
            break;
        }
        QSaveFile synced(target);
        QFile working(target);
        QFileDevice& out = written == Written::Synced ? static_cast<QFileDevice&>(synced)
                                                      : static_cast<QFileDevice&>(working);
        bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        char buf[64 * 1024];
        zip_int64_t got = 0;
        while (ok && (got = zip_fread(zf, buf, sizeof buf)) > 0) ok = out.write(buf, got) == got;
        const auto commit = [&] {
            if (written == Written::Synced)
                return synced.commit();
            working.close();
            return working.error() == QFileDevice::NoError;
        };
        const auto cancel = [&] {
            if (written == Written::Synced) {
                synced.cancelWriting();
            } else {
                working.close();
                working.remove();
            }
        };
        if (got < 0) {
            zip_fclose(zf);
            cancel();
            result = damaged(name);
            break;
        }
        zip_fclose(zf);
        if (!ok || !commit()) {
            if (written == Written::Working)
                cancel();
            result =
                fail(ZipResult::CannotWrite, QStringLiteral("Cannot write \"%1\".").arg(target));
            break;
        }
        if (extracted)
            extracted->append(name);
        result = {};
    }
    zip_discard(z);
    return withRefused(result, refused);
}

ZipResult read(const QString& zipFile, const QString& mask, QByteArray* content) {
    content->clear();
    zip_t* z = nullptr;
    if (const ZipResult opened = openForReading(zipFile, &z); opened.code)
        return opened;
    QStringList refused;
    const QList<std::pair<zip_int64_t, QString>> picked = pickedEntries(z, mask, &refused);
    ZipResult result = nothingFound();
    if (!picked.isEmpty()) {
        const auto& [i, name] = picked.first();
        zip_stat_t st;
        zip_stat_init(&st);
        zip_file_t* zf = zip_fopen_index(z, i, 0);
        if (!zf) {
            result = fail(ZipResult::CannotRead,
                          QStringLiteral("Cannot read \"%1\": %2").arg(name, zipErrorText(z)));
        } else {
            // The size the archive states only sets the first room, at most
            // 256 MB, so a false one cannot claim more ahead; the rest is
            // made as the bytes come.
            constexpr zip_int64_t kPart = 1 << 20;
            if (zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
                content->reserve(qsizetype(std::min<zip_uint64_t>(st.size, 256u << 20)));
            zip_int64_t got = 0;
            do {
                const qsizetype at = content->size();
                content->resize(at + kPart);
                got = zip_fread(zf, content->data() + at, kPart);
                content->resize(at + std::max<zip_int64_t>(got, 0));
            } while (got > 0);
            zip_fclose(zf);
            if (got < 0) {
                content->clear();
                result = damaged(name);
            } else {
                result = {};
            }
        }
    }
    zip_discard(z);
    result = withRefused(result, refused);
    if (!result.ok())
        content->clear();
    return result;
}

ZipResult statedSizes(const QString& zipFile, const QStringList& masks, QList<qint64>* sizes) {
    *sizes = QList<qint64>(masks.size(), -1);
    zip_t* z = nullptr;
    if (const ZipResult opened = openForReading(zipFile, &z); opened.code)
        return opened;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    QStringList names;
    for (zip_int64_t i = 0; i < n; ++i) names.append(entryName(z, i));
    for (qsizetype m = 0; m < masks.size(); ++m) {
        const QRegularExpression matching = maskExpression(masks[m]);
        for (zip_int64_t i = 0; i < n; ++i) {
            if (!picks(matching, names[i]))
                continue;
            zip_stat_t st;
            zip_stat_init(&st);
            const bool known =
                zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
            (*sizes)[m] =
                known ? qint64(std::min<zip_uint64_t>(st.size, std::numeric_limits<qint64>::max()))
                      : 0;
            break;
        }
    }
    zip_discard(z);
    return {};
}

ZipResult list(const QString& zipFile, QStringList* names) {
    zip_t* z = nullptr;
    if (const ZipResult opened = openForReading(zipFile, &z); opened.code)
        return opened;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(z, i, ZIP_FL_ENC_GUESS);
        if (name && names)
            names->append(QString::fromUtf8(name));
    }
    zip_discard(z);
    return {};
}

}  // namespace ZipArchive
