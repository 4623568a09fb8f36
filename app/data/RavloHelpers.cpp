/*
 * Gathers helpers for text, rounding, files, focus, window placement, dataset edits, version texts
 * and the hand-offs to other programs' tables. The part with most state deals with a lost database
 * connection: RunAnsweringConnectionLoss runs a step, and when it throws, AnswerConnectionLoss
 * decides whether the connection is to blame, tries to reconnect and otherwise reports through
 * TellConnectionLost to the handler set beforehand. The lost flag, that handler, the refresh hook
 * and the cached settings file are file-wide variables, so one caller's change is seen by the
 * others.
 */
#include "app/data/RavloHelpers.h"
#include "app/data/RavloGlobals.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTextEdit>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <memory>

#include <shapefil.h>

#include "app/data/LostConnection.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/ServerPath.h"
#include "platform/io/IniFile.h"
#include "platform/io/ParadoxTable.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/io/Rtf.h"
#include "platform/io/SafeFile.h"
#include "platform/report/PdfMerge.h"
#include "platform/services/SingleInstance.h"

QString PadRight(const QString& s, QChar ch, int len) {
    return s.size() >= len ? s : s + QString(len - s.size(), ch);
}

// Text already len characters or longer comes back whole, not cut, so ZeroPad3 turns 7 into 007
// but leaves 1234 as it is.
QString PadLeft(const QString& s, QChar ch, int len) {
    return s.size() >= len ? s : QString(len - s.size(), ch) + s;
}

// A negative count is raised to 0 and gives an empty text; QString::right alone would return the
// whole text for it.
QString RightChars(const QString& s, int count) {
    return count >= s.size() ? s : s.right(std::max(0, count));
}

QString RemoveChar(const QString& s, QChar ch) {
    QString out = s;
    out.remove(ch);
    return out;
}

QString RemoveChars(const QString& s, const QString& chars) {
    QString out;
    for (QChar c : s)
        if (!chars.contains(c))
            out += c;
    return out;
}

bool IsAllDigits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Looks at the characters only, not at their order or number: an empty text, a lone minus and
// 1.2.3 all pass, so true does not promise that the text converts to a number. IsAllDigits, by
// contrast, refuses an empty text.
bool IsNumericText(const QString& s) {
    for (QChar c : s)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    return true;
}

int IndexOfString(const QStringList& values, const QString& s) {
    return values.indexOf(s);
}

// The order of values decides, not the position in text: the first entry found anywhere in it
// wins, even when a later entry stands further left.
int IndexOfContained(const QString& text, const QStringList& values) {
    for (int i = 0; i < values.size(); ++i)
        if (text.contains(values[i]))
            return i;
    return -1;
}

// Adds to what list already holds; it is not cleared. Without keepEmpty, "a,,b" split at commas
// adds just a and b.
void SplitText(const QString& text, QStringList& list, const QString& separator, bool keepEmpty) {
    for (const QString& piece : text.split(separator))
        if (keepEmpty || !piece.isEmpty())
            list.append(piece);
}

QString ZeroPad3(int n) {
    return PadLeft(QString::number(n), '0', 3);
}

// Both values are scaled and rounded to whole numbers before they are compared. With 2 decimals,
// 1.001 and 1.004 both become 100 and count as equal, while 1.006 becomes 101 and is greater.
int CompareRounded(int decimals, double a, double b) {
    const double scale = std::pow(10.0, decimals);
    const long long ra = std::llround(a * scale);
    const long long rb = std::llround(b * scale);
    return ra > rb ? 1 : (ra < rb ? -1 : 0);
}

// For positive values a mode above 0 rounds up to the next step, 0 rounds to the nearest with
// halves going up, and a negative mode drops the remainder. 1.3 in steps of 0.25 is 5.2 steps: up
// gives 1.5, the other two 1.25. A step of 0 returns the value unchanged, which also avoids
// dividing by it.
double RoundToStep(int mode, double value, double step) {
    if (step == 0)
        return value;
    const double q = value / step;
    const double whole = std::trunc(q);
    const double frac = q - whole;
    const double r = step * whole;
    // Tolerate the binary error of the division (1.375 / 0.25 is exact, 1.3 / 0.1 is not).
    constexpr double eps = 1e-9;
    if (mode > 0)
        return frac > eps ? r + step : r;
    if (mode == 0)
        return frac >= 0.5 - eps ? r + step : r;
    return r;
}

// The path is translated first and ends in a forward slash, whatever the name says. With
// mustExist, a folder that is not there gives an empty text, which callers can test for.
QString AddBackslash(const QString& path, bool mustExist) {
    if (path.isEmpty())
        return path;
    QString p = ProgramFolder::translate(path);
    if (!p.endsWith('/'))
        p += '/';
    if (mustExist && !QFileInfo(p).isDir())
        return QString();
    return p;
}

// The list is emptied before the folder is looked at, so a missing folder leaves no entries of an
// earlier call behind. Entries are absolute paths sorted by name; subfolders are not searched.
void ListFiles(QStringList* list, const QString& folder, const QString& mask) {
    if (!list)
        return;
    list->clear();
    QDir dir(ProgramFolder::translate(folder));
    if (!dir.exists())
        return;
    for (const QFileInfo& fi : dir.entryInfoList({mask}, QDir::Files, QDir::Name))
        list->append(fi.absoluteFilePath());
}

// The names are collected before the first removal. A file that cannot be removed is passed over
// and the others still go.
void DeleteFiles(const QString& folder, const QString& mask) {
    QStringList files;
    ListFiles(&files, folder, mask);
    for (const QString& f : files) QFile::remove(f);
}

bool DatabaseFolderExists(const QString& path) {
    // A database on a server is not checked here.
    if (isServerPath(path))
        return true;
    // Only the folder the database file would lie in is checked, so the answer is true for a file
    // that does not exist yet.
    const QString folder = QFileInfo(ProgramFolder::translate(path)).path();
    return QFileInfo(folder).isDir();
}

// The name is tried out rather than checked against rules: a small file is created in the
// temporary folder, with the application's name in front, and removed again. A slash is refused
// beforehand, as it would make the probe point into another folder.
bool IsValidFileName(const QString& name) {
    if (name.isEmpty() || name.contains('/') || name.contains(QChar('\0')))
        return false;
    const QString probe = QDir::temp().filePath(QCoreApplication::applicationName() + name);
    QFile f(probe);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QByteArray(128, '\0'));
    f.close();
    return f.remove();
}

void TrySetFocus(QWidget* control) {
    if (control && control->isEnabled() && control->isVisible() &&
        control->focusPolicy() != Qt::NoFocus)
        control->setFocus();
}

// Works down through all levels, as each call lists direct children only. Enabling also turns on
// controls that had been disabled one by one, so a caller that needs those off must disable them
// again afterwards.
void EnableChildControls(QWidget* parent, bool enable) {
    if (!parent)
        return;
    for (QWidget* child : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->setEnabled(enable);
        if (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child) ||
            qobject_cast<QAbstractItemView*>(child) || qobject_cast<QTextEdit*>(child) ||
            qobject_cast<QPlainTextEdit*>(child)) {
            // These controls paint their background in the Base colour, so they take the button
            // colour while disabled and the application's own Base colour when enabled again.
            QPalette pal = child->palette();
            pal.setColor(QPalette::Base, enable ? QApplication::palette().color(QPalette::Base)
                                                : QApplication::palette().color(QPalette::Button));
            child->setPalette(pal);
        }
        EnableChildControls(child, enable);
    }
}

// Moves the focus to the first sibling that can take it and back again, as losing the focus is
// what makes a control write its edit. When no sibling qualifies, the focus does not move and
// nothing is flushed.
void FlushActiveControl() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !focused->parentWidget() || qobject_cast<QRadioButton*>(focused))
        return;
    for (QWidget* sibling :
         focused->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (sibling == focused || !sibling->isEnabled() || !sibling->isVisible() ||
            sibling->focusPolicy() == Qt::NoFocus)
            continue;
        // Leaving the control makes it write its pending edit.
        sibling->setFocus();
        QApplication::processEvents();
        // The events just processed may have disabled or hidden the control, so its state is asked
        // again before it gets the focus back.
        if (focused->isEnabled() && focused->isVisible())
            focused->setFocus();
        return;
    }
}

// Moves and fits nothing itself: it returns the primary screen's area without task bars and the
// like, or 1024 by 768 when there is no screen.
QRect FitToWorkArea() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void CenterInWorkArea(QWidget* form) {
    if (!form)
        return;
    // size() leaves out the window frame while move() places the frame's corner, so the margins
    // are added before centring.
    const QSize frame = form->size().grownBy(WindowFrameMargins(form));
    form->move(CenteredFramePos(FitToWorkArea(), frame));
}

QRect ClientRectFilling(const QRect& area, const QMargins& frame) {
    return area.marginsRemoved(frame);
}

QPoint CenteredFramePos(const QRect& area, const QSize& frameSize) {
    // A frame larger than the area keeps its top-left corner in it, so that
    // the title bar can always be reached.
    const int left = area.x() + std::max(0, (area.width() - frameSize.width()) / 2);
    // In an area 1000 high starting at 0, a frame 600 high lands at 200; one 1200 high lands at 0,
    // not at -100.
    const int top = area.y() + std::max(0, (area.height() - frameSize.height()) / 2);
    return {left, top};
}

// A window that has no native handle yet gives zero margins, and CenterInWorkArea then centres it
// by its inner size alone.
QMargins WindowFrameMargins(const QWidget* window) {
    const QWindow* handle = window ? window->windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
}

void ScaleForm(QWidget*, int, bool, bool) {}

// Anything but Ok counts as a refusal, closing the box with Escape included.
bool ConfirmOkCancel(QWidget* owner, const QString& text) {
    return QMessageBox::question(owner, QStringLiteral("Confirm"), text,
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

namespace {
// Null until a hook is set; RefreshReviewBrowses then does nothing.
void (*g_refreshHook)() = nullptr;
std::unique_ptr<IniFile> g_cachedIni;
}  // namespace

namespace {
// While this is true TellConnectionLost stays quiet, so that one loss is not told again by each
// step that meets it.
bool g_connectionLost = false;
std::function<void(const QString&)> g_connectionLostHandler;
}  // namespace

bool ConnectionLost() {
    return g_connectionLost;
}

void SetConnectionLost(bool lost) {
    g_connectionLost = lost;
}

void SetConnectionLostHandler(std::function<void(const QString&)> handler) {
    g_connectionLostHandler = std::move(handler);
}

void TellConnectionLost(const QString& text) {
    if (g_connectionLost)
        return;
    // Set before the handler runs, so that another step failing while the handler is still at work
    // does not call it a second time.
    g_connectionLost = true;
    if (g_connectionLostHandler)
        g_connectionLostHandler(text);
    // A loss whose reconnect worked (only posted work was lost) is over.
    if (AppDatabase && AppDatabase->isOpen() && !AppDatabase->isLost() &&
        AppDatabase->isConnectionAlive())
        g_connectionLost = false;
}

// Decides what a failed step means. Without an open connection to begin with, or with one that
// still answers, the error is an ordinary one and the answer is NotLost. A LostConnectionError
// counts as a loss even if the connection works again by now, and no second reconnect is tried for
// it.
LossAnswer AnswerConnectionLoss(const std::exception* cause) {
    Database* db = AppDatabase;
    const auto* told = dynamic_cast<const LostConnectionError*>(cause);
    if (!db || !dmRavloFrm || !dmRavloFrm->isConnected())
        return LossAnswer::NotLost;
    if (!told && !db->isLost() && db->isConnectionAlive())
        return LossAnswer::NotLost;
    QString text;
    if (told) {
        // The step met the loss and tried to attach again already.
        text = told->message();
    } else {
        try {
            dmRavloFrm->ReconnectKeepingState(true);
            return LossAnswer::Reconnected;
        } catch (const LostConnectionError& e) {
            // LostConnectionError derives from RavloError and so has to be caught first. Its
            // message already names the unwritten changes; for other errors the message is built
            // from the pending edits.
            text = e.message();
        } catch (const RavloError& e) {
            text = LostConnectionMessage(PendingEdits(*db), e.message());
        }
    }
    TellConnectionLost(text);
    return LossAnswer::StillLost;
}

// After a successful reconnect the step runs once more from its beginning, so it must bear being
// repeated after having run halfway. False means the connection is still lost and the step was not
// completed.
bool RunAnsweringConnectionLoss(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        const LossAnswer answer = AnswerConnectionLoss(&e);
        if (answer == LossAnswer::NotLost)
            throw;
        if (answer == LossAnswer::StillLost)
            return false;
        // An error thrown by this second run goes straight to the caller; there is no third
        // attempt.
        step();
    }
    return true;
}

// Returns normally even when the connection stays lost, so callers must cope with a step that did
// not finish reading.
void ReadAnsweringConnectionLoss(const std::function<void()>& step) {
    RunAnsweringConnectionLoss(step);
}

void SetRefreshReviewBrowsesHook(void (*hook)()) {
    g_refreshHook = hook;
}

void RefreshReviewBrowses() {
    if (g_refreshHook)
        g_refreshHook();
}

// Events are processed at least once, even for a time of 0. User input is among them, so windows
// may change or close during the wait.
void WaitWithMessages(int milliseconds) {
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    } while (t.elapsed() < milliseconds);
}

// Not a mere question: the first call creates the instance, owned by the application object, and
// tries to take ownership. Later calls ignore name and ask the instance already held, trying again
// if it is not the owner, so the answer can change from true to false.
bool IsAlreadyRunning(const QString& name) {
    if (SingleInstance* held = SingleInstance::held())
        return !held->owns() && !held->tryOwn();
    auto* instance = new SingleInstance(name, QCoreApplication::instance());
    SingleInstance::setHeld(instance);
    return !instance->tryOwn();
}

bool RunProgram(const QString& fileName, const QStringList& params, const QString& folder,
                bool wait) {
    if (!QFileInfo::exists(fileName))
        return false;
    if (!wait) {
        qint64 pid = 0;
        return QProcess::startDetached(fileName, params, folder, &pid);
    }
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(fileName, params);
    if (!p.waitForStarted())
        return false;
    // Waits without a time limit and blocks the calling thread. The result tells that the program
    // ran to its end; its exit code is not looked at.
    return p.waitForFinished(-1);
}

bool OpenDocument(const QString& fileName) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

// Reads Ravlo.ini in the program folder, not a registry; the key path serves as the section name.
QString ReadRegistryString(const QString& keyPath, const QString& valueName) {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    return ini.readString(keyPath, valueName);
}

void RegisterProgramLocation() {
    try {
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QDir().mkpath(config);
        IniFile apps(config + QStringLiteral("/qzvApps.Ini"));
        apps.writeString(QStringLiteral("Ravlo"), QStringLiteral("Ravlo6Location"),
                         QCoreApplication::applicationFilePath());
    } catch (const RavloError&) {
        // The location file only helps other programs find us.
    }
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    // WebServiceName2 marks that the defaults are in place: once it holds a value this block is
    // skipped and later changes to the other settings survive. While it is empty, the version and
    // target are written over, but an existing host entry is kept.
    if (ini.readString(QStringLiteral("General"), QStringLiteral("WebServiceName2")).isEmpty()) {
        ini.writeString(QStringLiteral("General"), QStringLiteral("WebserviceVersion"),
                        QStringLiteral("1"));
        ini.writeString(QStringLiteral("General"), QStringLiteral("ZOLTATarget"),
                        QStringLiteral("P"));
        ini.writeString(QStringLiteral("General"), QStringLiteral("WebServiceName2"),
                        QStringLiteral("RWS.dll"));
        // The review transfer service's address is a deployment setting.
        if (!ini.valueExists(QStringLiteral("General"), QStringLiteral("WebServiceHost2")))
            ini.writeString(QStringLiteral("General"), QStringLiteral("WebServiceHost2"),
                            QString());
    }
}

QString GetPelvoExePath() {
    const QString root =
        ReadRegistryString(QStringLiteral("software\\qzv\\pelvo"), QStringLiteral("ROOTDIR"));
    if (root.isEmpty())
        return QString();
    return AddBackslash(root, false) + QStringLiteral("Pelvo.exe");
}

// Applying the same key twice restores the text, which is why UnscrambleText simply calls this.
// With key 3, A (65) becomes B (66), and B becomes A again.
QString ScrambleText(const QString& text, unsigned char key) {
    QString out = text;
    for (QChar& c : out) c = QChar(c.unicode() ^ key);
    return out;
}

QString UnscrambleText(const QString& text, unsigned char key) {
    return ScrambleText(text, key);
}

void MergePdfFiles(const QStringList& files, const QString& folder, const QString& baseName) {
    if (files.isEmpty())
        return;
    const QString out = AddBackslash(folder, false) + baseName + QStringLiteral(".pdf");
    if (files.size() == 1) {
        // Compared as absolute paths, since the same file may be given in two spellings; a file
        // that already is the result must not be copied onto itself.
        if (QFileInfo(files.first()).absoluteFilePath() == QFileInfo(out).absoluteFilePath())
            return;
        CopyWholeFile(files.first(), out);
        return;
    }
    MergePdfDocuments(files, out);
}

VersionTexts BuildVersionStrings(const QString& version, const QString& executable,
                                 bool publicEdition) {
    VersionTexts v;
    const QStringList parts = version.split('.');
    if (parts.size() < 3)
        return v;
    const QString build = parts.value(3, QStringLiteral("0"));
    v.VersionNumber = parts.mid(0, 3).join('.');
    v.BuildText = QStringLiteral(" build ") + build;
    v.FullVersionNumber = v.VersionNumber + '.' + build;
    const QDateTime when = QFileInfo(executable).lastModified();
    const QLocale loc;
    // The locale's long format may end in a time zone mark, t, which is taken out here because the
    // time formatted below carries no zone.
    QString timeFormat = loc.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QStringLiteral(" t")).remove('t');
    v.FileDateText = loc.toString(when.date(), QLocale::ShortFormat) + ' ' +
                     loc.toString(when.time(), timeFormat.trimmed());
    const QString edition = publicEdition ? QStringLiteral(" PUBLIC - ") : QStringLiteral(" - ");
    v.VersionText =
        QStringLiteral("version ") + v.VersionNumber + v.BuildText + edition + v.FileDateText;
    v.AppVersionText =
        QStringLiteral("RAVLO v. ") + v.VersionNumber + v.BuildText + edition + v.FileDateText;
    v.ShortVersionText = QStringLiteral("Ravlo ") + v.VersionNumber + '.' + build;
    return v;
}

// Both sets are built at the first call and kept, so that call belongs after the application
// object exists: without it the path is empty and there is no file date to show.
const VersionTexts& Versions() {
    const auto build = [](bool publicEdition) {
        return BuildVersionStrings(
            QStringLiteral(RAVLO_VERSION_TEXT),
            QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString(),
            publicEdition);
    };
    // Both editions' texts, as tests run the library as either.
    static const VersionTexts publicTexts = build(true);
    static const VersionTexts agencyTexts = build(false);
    return PublicEdition() ? publicTexts : agencyTexts;
}

void OpenCachedIni(const QString& fileName) {
    // One file is held at a time: another name drops it, while the same name in different case
    // keeps it. CloseCachedIni makes the next read open the file anew.
    if (g_cachedIni && g_cachedIni->fileName().compare(fileName, Qt::CaseInsensitive) != 0)
        g_cachedIni.reset();
    if (!g_cachedIni)
        g_cachedIni = std::make_unique<IniFile>(fileName);
}

bool CachedIniReadBool(const QString& fileName, const QString& section, const QString& key,
                       bool def) {
    OpenCachedIni(fileName);
    return g_cachedIni->readBool(section, key, def);
}

void CloseCachedIni() {
    g_cachedIni.reset();
}

void SafeAppend(Dataset& ds) {
    if (ds.state() != Dataset::State::Insert)
        ds.append();
}

// Nothing happens when an edit is already open, the dataset is closed or there is no current row,
// so callers cannot take it for granted that an edit is open afterwards.
void SafeEdit(Dataset& ds) {
    if (!ds.isEditing() && ds.isActive() && ds.recNo() > 0)
        ds.edit();
}

void SafePost(Dataset& ds) {
    if (ds.isEditing())
        ds.post();
}

bool BeginControlEdit(QWidget* control) {
    if (!control)
        return false;
    const QVariant ro = control->property("readOnly");
    // A control without a readOnly property is treated as one that cannot be typed into.
    if (!ro.isValid())
        return false;
    if (ro.toBool())
        return false;
    if (auto* source = control->property("dataSource").value<DataSource*>())
        if (Dataset* ds = source->dataset())
            SafeEdit(*ds);
    // True means that the control accepts typing, even when it has no data source and no dataset
    // edit was begun.
    return true;
}

QString RtfToPlainText(const QString& rtf) {
    return rtfToPlainText(rtf);
}

// Writes one dBase row for each driver key found in the review. The table is prepared, deleted
// under whatever case its name has on disk, and prepared again, so that it starts empty. Returns
// false when no driver was written.
bool ExportDriversToZarvo(const QString& revKey, const QString& folder,
                          const QStringList& driverKeys, const QString& mode, bool markDrivers) {
    if (!dmRavloFrm)
        throw RavloError(QStringLiteral("The database is not open."));
    const QString dir = AddBackslash(folder, false);
    dmRavloFrm->PrepareZarvoTable(dir);
    QString path;
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files))
        if (fi.fileName().compare(QStringLiteral("ZARVOTMP.DBF"), Qt::CaseInsensitive) == 0)
            path = fi.absoluteFilePath();
    // Emptied by writing it anew: the hand-off holds only this export.
    QFile::remove(path);
    dmRavloFrm->PrepareZarvoTable(dir);
    path = dir + QStringLiteral("ZARVOTMP.DBF");
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb+");
    if (!h)
        throw RavloError(QStringLiteral("Cannot open the file \"%1\".").arg(path));
    const QString status = mode.startsWith('H')   ? QStringLiteral("HISTORY")
                           : mode.startsWith('S') ? QStringLiteral("STATUS")
                                                  : QString();
    Database& db = dmRavloFrm->dbRavloData();
    int rows = 0;
    try {
        for (const QString& key : driverKeys) {
            const auto found = db.rows(
                QStringLiteral("select LNAME, FNAME, DOB, CDLSTATE, CDLNUM, SSN from DRDATA "
                               "where REVKEY = :R and DRKEY = :K"),
                {{QStringLiteral("R"), revKey}, {QStringLiteral("K"), key}});
            if (found.isEmpty())
                continue;
            const QVariantList& r = found.first();
            // dBase text is written in the hand-off program's code page.
            auto text = [](const QVariant& v) { return v.toString().toLatin1(); };
            // Records count from 0, so the present count is the number of the next new record: the
            // first write adds it and the following ones fill the same record.
            const int rec = DBFGetRecordCount(h);
            DBFWriteStringAttribute(h, rec, DBFGetFieldIndex(h, "STATUS"),
                                    status.toLatin1().constData());
            DBFWriteStringAttribute(h, rec, DBFGetFieldIndex(h, "DRLNAME"), text(r[0]).constData());
            DBFWriteStringAttribute(h, rec, DBFGetFieldIndex(h, "DRFNAME"), text(r[1]).constData());
            const QDate dob = r[2].toDateTime().date();
            if (dob.isValid()) {
                // A dBase date is the eight characters yyyymmdd, stored as they are.
                QByteArray d = dob.toString(QStringLiteral("yyyyMMdd")).toLatin1();
                DBFWriteAttributeDirectly(h, rec, DBFGetFieldIndex(h, "DRDOB"), d.data());
            } else
                DBFWriteNULLAttribute(h, rec, DBFGetFieldIndex(h, "DRDOB"));
            DBFWriteStringAttribute(h, rec, DBFGetFieldIndex(h, "DRLICSTATE"),
                                    text(r[3]).constData());
            DBFWriteStringAttribute(h, rec, DBFGetFieldIndex(h, "DRLICNUM"),
                                    text(r[4]).constData());
            DBFWriteStringAttribute(h, rec, DBFGetFieldIndex(h, "SSN"), text(r[5]).constData());
            if (markDrivers)
                db.execute(QStringLiteral(
                               "update DRDATA set ZARVO = '1' where REVKEY = :R and DRKEY = :K"),
                           {{QStringLiteral("R"), revKey}, {QStringLiteral("K"), key}});
        }
        // Read while the file is still open, as the handle cannot be used after DBFClose.
        rows = DBFGetRecordCount(h);
        DBFClose(h);
    } catch (...) {
        // The handle is a plain C one that nothing else closes, so a failure has to close it too.
        // The error then skips the commit below, and the marks set so far are not committed here.
        DBFClose(h);
        throw;
    }
    // Comes after the file is closed, so the drivers' marks become lasting only once the loop has
    // written all rows.
    db.commitRetaining();
    return rows > 0;
}

namespace {

// Finds the file whatever the case of its name, which matters on case-sensitive file systems. If
// there is none, the plain path is returned and the caller's open has to deal with the missing
// file.
QString tableFile(const QString& folder, const QString& name) {
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files))
        if (fi.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return fi.absoluteFilePath();
    return QDir(folder).filePath(name);
}

}  // namespace

// Follows the review's Profile_Filename to the matching Profile records in Profiles.db, takes
// their ProfileName values and looks for these in the Profile field of Subject.db. False means
// that some link of this chain is missing; a table without the needed fields throws instead.
bool LinkPelvoProfile(const QString& revKey) {
    IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    const QString folder = ini.readString(QStringLiteral("Aliases"), QStringLiteral("PROFILEDATA"));
    if (folder.isEmpty() || !dmRavloFrm)
        return false;
    const QString profileName =
        dmRavloFrm->dbRavloData()
            .value(QStringLiteral("select Profile_Filename from Review where RevKey = :R"),
                   {{QStringLiteral("R"), revKey}})
            .toString()
            .left(13);
    if (profileName.isEmpty())
        return false;
    ParadoxTable profiles;
    profiles.open(tableFile(folder, QStringLiteral("Profiles.db")));
    const int pProfile = profiles.fieldIndex(QStringLiteral("Profile"));
    const int pName = profiles.fieldIndex(QStringLiteral("ProfileName"));
    if (pProfile < 0 || pName < 0)
        throw RavloError(QStringLiteral("The profile table has no Profile or ProfileName field."));
    QStringList subjectProfiles;
    for (int i = 0; i < profiles.recordCount(); ++i) {
        const QVariantList r = profiles.record(i);
        if (r.value(pProfile).toString() == profileName)
            subjectProfiles.append(r.value(pName).toString());
    }
    profiles.close();
    if (subjectProfiles.isEmpty())
        return false;
    ParadoxTable subject;
    subject.open(tableFile(folder, QStringLiteral("Subject.db")), true);
    const int sProfile = subject.fieldIndex(QStringLiteral("Profile"));
    const int sRevKey = subject.fieldIndex(QStringLiteral("RevKey"));
    if (sProfile < 0 || sRevKey < 0)
        throw RavloError(QStringLiteral("The subject table has no Profile or RevKey field."));
    // The first subject row that matches decides; later rows are not searched for another profile.
    int match = -1;
    for (int i = 0; i < subject.recordCount() && match < 0; ++i)
        if (subjectProfiles.contains(subject.record(i).value(sProfile).toString()))
            match = i;
    if (match < 0)
        return false;
    const QVariantList row = subject.record(match);
    // An existing RevKey in the matched row is left alone. When it is empty, every row with the
    // same profile gets the key, not just the matched one.
    if (row.value(sRevKey).toString().isEmpty()) {
        const QString profile = row.value(sProfile).toString();
        for (int i = 0; i < subject.recordCount(); ++i)
            if (subject.record(i).value(sProfile).toString() == profile)
                subject.setText(i, QStringLiteral("RevKey"), revKey);
    }
    // Also reached when the row already had a RevKey, so true does not mean that something was
    // written.
    return true;
}
