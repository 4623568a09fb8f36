/*
 * Shows the program version, a description and three facts about the database server. On showing,
 * the box fills in the version, queries the server if the data module is connected, and writes the
 * answers into labels that the constructor left empty and that are found again by object name. The
 * query asks the services API for three items, decodes the tagged answer byte by byte and turns a
 * refusal into a text, so that the box opens in either case.
 */
#include "app/shell/TfrmAbout.h"

#include <ibase.h>

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "platform/db/Database.h"

namespace {

// Reads a 2-byte little-endian length followed by text.
QString clumpText(const unsigned char*& p, const unsigned char* end) {
    // p moves past what was read, so that the caller finds the next item there: the bytes 3, 0,
    // 'a', 'b', 'c' give "abc" and advance p by 5. Fewer than two bytes left, or fewer than the
    // length promises, give an empty text.
    if (end - p < 2)
        return QString();
    const int len = isc_portable_integer(p, 2);
    p += 2;
    if (end - p < len)
        return QString();
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(p), len);
    p += len;
    return s;
}

}  // namespace

ServerInfo ReadServerInfo(Database& db) {
    ServerInfo info;
    try {
        // The services manager of the engine this process runs, or the
        // server of a server database, asked with the connection's own
        // credentials.
        const char items[] = {char(isc_info_svc_server_version), char(isc_info_svc_implementation),
                              char(isc_info_svc_version)};
        const QByteArray answer = db.serviceQuery(QByteArray(items, sizeof items));
        // p and end point into the buffer of answer, which must stay alive and unchanged until the
        // loop is done.
        const unsigned char* p = reinterpret_cast<const unsigned char*>(answer.constData());
        const unsigned char* end = p + answer.size();
        // The answer is a run of items, each a tag byte and its value; the loop stops at the end
        // tag or at the end of the buffer, whichever comes first.
        while (p < end && *p != isc_info_end) {
            const unsigned char item = *p++;
            // An unknown tag ends the loop, because the length of its value is not known and the
            // next tag could not be found.
            if (item == isc_info_svc_server_version)
                info.version = clumpText(p, end);
            else if (item == isc_info_svc_implementation)
                info.implementation = clumpText(p, end);
            else if (item == isc_info_svc_version && end - p >= 4) {
                // This value is a plain four-byte number without a length in front, which is why
                // clumpText does not read it.
                info.serviceVersion = QString::number(isc_portable_integer(p, 4));
                p += 4;
            } else
                break;
        }
    } catch (const RavloError& e) {
        info.error = e.message();
    }
    return info;
}

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About RAVLO"));
    // Asks for a title bar without system buttons; the Close button and the Escape key remain to
    // leave the box.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(13);
    setFont(f);

    auto* layout = new QVBoxLayout(this);
    // The name given here is the key by which label() finds the widget later, so it must stay the
    // same as in ShowServerInfo and showEvent.
    auto addLabel = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        layout->addWidget(l);
        return l;
    };
    QLabel* title = addLabel("lblTitle", QStringLiteral("RAVLO"));
    QFont tf(QStringLiteral("Arial"));
    tf.setBold(true);
    tf.setPixelSize(24);
    title->setFont(tf);
    addLabel("lblVersion", QStringLiteral("Version 6.0.0"));
    addLabel("lblServerVersion", QString());
    addLabel("lblServerImplementation", QString());
    addLabel("lblServiceVersion", QString());

    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("memDescription"));
    m_description->setReadOnly(true);
    // Read-only, the texts keep their caret for the keyboard: the focus shows.
    m_description->setTextInteractionFlags(m_description->textInteractionFlags() |
                                           Qt::TextSelectableByKeyboard);
    m_description->setPlainText(QStringLiteral(
        "RAVLO is used by investigators to carry out on-site reviews of motor carriers: compliance "
        "reviews, safety audits, cargo tank facility reviews and related reviews."));
    if (PublicEdition())
        m_description->setPlainText(
            QStringLiteral("This version of the Review and Audit Verification Logbook (RAVLO) is "
                           "made available to members of the "
                           "public. Some features have been disabled because they may only be used "
                           "by Federal and State "
                           "Investigators."));
    layout->addWidget(m_description);
    auto* agency = new QPlainTextEdit(this);
    agency->setObjectName(QStringLiteral("memAgency"));
    agency->setReadOnly(true);
    agency->setTextInteractionFlags(agency->textInteractionFlags() | Qt::TextSelectableByKeyboard);
    agency->setPlainText(QStringLiteral("Developed for the Qorda agency."));
    agency->setMaximumHeight(48);
    m_description->setMaximumHeight(96);
    layout->addWidget(agency);
    addLabel("lblSupport", QStringLiteral("FOR SUPPORT AND ASSISTANCE:"));
    addLabel("lblSupportLines",
             QStringLiteral("Contact the QORDA technical support centre through your field "
                            "administrator."));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    // Ties the dialog's size to what the layout needs: it follows when longer server texts are
    // set, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmAbout::ShowServerInfo(const ServerInfo& info) {
    // A refusal is shown where the version would be, in the server's words.
    QString version = info.version;
    // simplified() turns line breaks and runs of blanks into single blanks, so a server message of
    // several lines stays on one label line.
    if (!info.error.isEmpty())
        version = QStringLiteral("not available: ") + info.error.simplified();
    label(QStringLiteral("lblServerVersion"))
        ->setText(QStringLiteral("Server Version = ") + version);
    label(QStringLiteral("lblServerImplementation"))
        ->setText(QStringLiteral("Server Implementation = ") + info.implementation);
    label(QStringLiteral("lblServiceVersion"))
        ->setText(QStringLiteral("Service Version = ") + info.serviceVersion);
}

// Searches by object name among all the box's descendants; an unknown name gives null.
QLabel* TfrmAbout::label(const QString& name) const {
    return findChild<QLabel*>(name);
}

void TfrmAbout::showEvent(QShowEvent* e) {
    label(QStringLiteral("lblVersion"))->setText(Versions().VersionText);
    ServerInfo info;
    // Without a connection info stays empty, and the three server lines show just their captions.
    if (dmRavloFrm && dmRavloFrm->isConnected())
        info = ReadServerInfo(dmRavloFrm->dbRavloData());
    ShowServerInfo(info);
    // QDialog's own show handler places a dialog that has not been moved yet, so the move comes
    // before the call to it.
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(e);
}
