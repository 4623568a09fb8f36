/*
 * Builds the start page and keeps it current: the recently opened reviews with a link to the next
 * step for each, and sections of task links. The constructor creates the labels under fixed object
 * names, and later code finds them again through Label(name). RefreshPage fills them from
 * RecentReviews, the database and Ravlo.ini, then places the columns, enables the links and
 * applies the edition. A click goes through addLink's release handler to m_handlers and runLink,
 * which turns exceptions into messages. Most task links run a CommandRegistry command; the review
 * links act on the entry their row shows at that moment.
 */
#include "review/startpage/TfrmStartPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/data/RavloGlobals.h"
#include "app/data/RavloHelpers.h"
#include "app/data/TdmRavloFrm.h"
#include "app/services/TEmailServices.h"
#include "app/services/THtmlHelp.h"
#include "app/shell/CommandRegistry.h"
#include "app/shell/TdlgQuickEmail.h"
#include "app/shell/TfrmRavlo.h"
#include "platform/db/DateText.h"
#include "platform/io/IniFile.h"
#include "platform/io/ProgramFolder.h"
#include "platform/io/RavloError.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/TTransparentPanel.h"
#include "review/ReviewHooks.h"
#include "review/list/ReviewActions.h"
#include "review/list/TRecentReviews.h"

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kProfileQuickView = QStringLiteral("TfrmProfileQuickView");
// Rows are numbered from 1 in the label names while RecentReviews->Entries counts from 0, so row n
// shows Entries[n - 1]. ActionLabelClick reads the row from a single digit, which limits this to
// 9.
constexpr int kRows = 4;

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// A see-through panel of the page: the page's white with a share of what
// lies behind it, which on the white page is white again.
TTransparentPanel* transparentPanel(QWidget* parent, const QString& name) {
    auto* panel = new TTransparentPanel(parent);
    panel->setObjectName(name);
    return panel;
}

// The disabled colour group is left alone, so a disabled link keeps the style's greyed text
// whatever colour is set here.
void setLinkColour(QLabel* link, const QColor& colour) {
    QPalette p = link->palette();
    p.setColor(QPalette::Active, QPalette::WindowText, colour);
    p.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    link->setPalette(p);
}

QList<QVariantList> reviewRows(const QString& sql, const QString& revKey) {
    return dmRavloFrm->dbRavloData().rows(sql, {{QStringLiteral("REVKEY"), revKey}});
}

// The pages that exist now, for RefreshOpenPages.
QList<QPointer<TfrmStartPage>>& openPages() {
    // The list is created on first use. It holds guarded pointers, so a destroyed page turns into
    // null here instead of a dangling address.
    static QList<QPointer<TfrmStartPage>> pages;
    return pages;
}

}  // namespace

// The recent list is read once for all pages. The loop runs over a copy, so a page that is added
// to or removed from the list during a refresh does not disturb it, and pages destroyed meanwhile
// are skipped as null.
void TfrmStartPage::RefreshOpenPages() {
    const QList<QPointer<TfrmStartPage>> pages = openPages();
    if (RecentReviews && !pages.isEmpty())
        RecentReviews->LoadFromIni();
    for (const QPointer<TfrmStartPage>& page : pages)
        if (page)
            page->RefreshPage();
}

// One hook shared by all pages, empty until someone assigns to the returned reference. While it is
// set, message() calls it and shows no box.
std::function<void(QMessageBox::Icon, const QString&)>& TfrmStartPage::MessageHook() {
    static std::function<void(QMessageBox::Icon, const QString&)> hook;
    return hook;
}

void TfrmStartPage::message(QMessageBox::Icon icon, const QString& text) {
    if (MessageHook()) {
        MessageHook()(icon, text);
        return;
    }
    QMessageBox box(icon, QStringLiteral("Information"), text, QMessageBox::Ok, this);
    box.exec();
}

TfrmStartPage::TfrmStartPage(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseMdiChildForm(owner, asMdiChild, useMaximized) {
    setObjectName(QStringLiteral("frmStartPage"));
    setWindowTitle(QStringLiteral("Start Page"));
    // Drops the entries of pages destroyed since, so the list does not grow each time a start page
    // is opened and closed.
    openPages().removeAll(nullptr);
    openPages().append(this);
    setProperty("HelpContext", 307);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(900, 640);

    // The page is a stack of see-through panels on the white window: the
    // main panel (scrolled when the window is smaller than the page, as under
    // Window > Tile), the title with the version panel, the recent reviews
    // and the tasks.
    auto* root = new QVBoxLayout(this);
    auto* scroller = new QScrollArea(this);
    scroller->setObjectName(QStringLiteral("sbPage"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->viewport()->setBackgroundRole(QPalette::Window);
    // The page has no control that takes the keyboard: neither does its
    // scroll area (F1 and the main window's keys stay with the frame).
    scroller->setFocusPolicy(Qt::NoFocus);
    root->addWidget(scroller);
    auto* main = transparentPanel(scroller, QStringLiteral("pMain"));
    scroller->setWidget(main);
    auto* page = new QVBoxLayout(main);
    page->setSpacing(10);

    // Title.
    auto* title = transparentPanel(main, QStringLiteral("pTitle"));
    auto* titleRow = new QHBoxLayout(title);
    QLabel* heading =
        makeLabel(title, QStringLiteral("lblTitle"), QStringLiteral("RAVLO Central"), true);
    QFont big = heading->font();
    big.setPointSize(big.pointSize() + 8);
    heading->setFont(big);
    titleRow->addWidget(heading);
    titleRow->addStretch();
    lblDate = makeLabel(title, QStringLiteral("lblDate"), {}, true);
    titleRow->addWidget(lblDate);
    // White on black, the page's own picture not mixed in.
    VersionPanel = transparentPanel(title, QStringLiteral("VersionPanel"));
    VersionPanel->setOpacity(0);
    VersionPanel->setColor(Qt::black);
    VersionPanel->setGradientColor(Qt::black);
    QPalette versionColours = VersionPanel->palette();
    versionColours.setColor(QPalette::WindowText, Qt::white);
    VersionPanel->setPalette(versionColours);
    VersionPanel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    titleRow->addWidget(VersionPanel);
    page->addWidget(title);

    // Recent reviews: the columns follow the window's width (placeColumns).
    page->addWidget(makeLabel(main, QStringLiteral("lblRecentHead"),
                              QStringLiteral("Recent Reviews/Audits"), true));
    // This panel has no layout. Its labels get their positions from placeColumns, which finds them
    // by name, so a renamed label drops out or breaks the placing.
    m_recentPanel = transparentPanel(main, QStringLiteral("pRecent"));
    // The columns are placed again whenever the panel's width changes.
    m_recentPanel->installEventFilter(this);
    // Room for the title line and the entry rows at 24 pixels each, plus 8: 24 * 5 + 8 = 128. The
    // 24 has to match lineHeight in placeColumns.
    m_recentPanel->setMinimumHeight(24 * (kRows + 1) + 8);
    const QStringList heads = {QStringLiteral("Last Opened"), QStringLiteral("Carrier name"),
                               QStringLiteral("Type"), QStringLiteral("Status")};
    for (int c = 0; c < heads.size(); ++c)
        makeLabel(m_recentPanel, QStringLiteral("lblHead%1").arg(c + 1), heads[c], true);
    auto* separator = new QFrame(m_recentPanel);
    separator->setObjectName(QStringLiteral("shSeparator"));
    separator->setFrameShape(QFrame::HLine);
    for (int n = 1; n <= kRows; ++n) {
        QLabel* date = makeLabel(m_recentPanel, QStringLiteral("lblDate%1").arg(n), {});
        date->setMinimumWidth(116);
        QLabel* name = addLink(m_recentPanel, QStringLiteral("lblName%1").arg(n), {},
                               [this, n] { CarrierNameClick(n); });
        name->setProperty("Tag", n);
        makeLabel(m_recentPanel, QStringLiteral("lblType%1").arg(n), {});
        makeLabel(m_recentPanel, QStringLiteral("lblStatus%1").arg(n), {});
        // The link is made without a handler because the handler needs the label itself, which
        // exists only once addLink has returned. The next line registers it.
        QLabel* action = addLink(m_recentPanel, QStringLiteral("lblAction%1").arg(n), {}, {});
        m_handlers[action] = [this, action] { ActionLabelClick(action); };
    }
    page->addWidget(m_recentPanel);

    // Tasks: four sections, each a bold head and one line of links.
    page->addWidget(makeLabel(main, QStringLiteral("lblTasksHead"), QStringLiteral("Tasks"), true));
    // One link of the tasks. The handler is a member function pointer, so the table below can name
    // the click methods directly; agencyOnly marks links that the public edition hides.
    struct LinkSpec {
        const char* name;
        const char* text;
        void (TfrmStartPage::*handler)();
        bool agencyOnly;
    };
    // One group of links. Its agencyOnly hides the group as a whole, head and date line included,
    // and then the flags of its single links no longer matter.
    struct Section {
        const char* name;
        const char* head;
        const char* line;  // the date line of the section, or null
        bool agencyOnly;
        QList<LinkSpec> links;
    };
    // The names become object names. refreshLinks enables links by these names, so a link renamed
    // here must be renamed there too.
    const QList<Section> sections = {
        {"Reviews",
         "Reviews && Audits",
         nullptr,
         false,
         {{"lbZoltaAssign", "New Review/Audit", &TfrmStartPage::lbZoltaAssignClick, false},
          {"Label29", "Manage Reviews/Audits", &TfrmStartPage::Label29Click, false},
          {"lblGettingStarted", "Getting started", &TfrmStartPage::lblGettingStartedClick, false},
          {"Label33", "Email Reviews/Audits ", &TfrmStartPage::Label33Click, true}}},
        {"Backups",
         "Backups",
         "lblBackupDate",
         false,
         {{"lblBackupNow", "Quick Backup", &TfrmStartPage::lblBackupNowClick, false},
          {"lbRestoreNow", "Quick Restore", &TfrmStartPage::lbRestoreNowClick, false}}},
        {"Uploads",
         "ZOLTA Uploads",
         "lblUploadDate",
         true,
         {{"Label31", "Upload Reviews/Audits to ZOLTA", &TfrmStartPage::Label31Click, true},
          {"lblUploadErrors", "View Upload Errors", &TfrmStartPage::lblUploadErrorsClick, true}}},
        {"Support",
         "RAVLO Status/Support",
         nullptr,
         true,
         {{"lblGetRavlo", "Get the latest version of RAVLO", &TfrmStartPage::lblGetRavloClick,
           true},
          {"lbSendComments", "Send Comments/Requests", &TfrmStartPage::lbSendCommentsClick, true}}},
    };
    auto* tasks = transparentPanel(main, QStringLiteral("pTasks"));
    auto* taskRows = new QVBoxLayout(tasks);
    for (const Section& s : sections) {
        auto* headRow = new QHBoxLayout;
        auto* shape = new QToolButton(tasks);
        shape->setObjectName(QStringLiteral("sb") + QLatin1String(s.name));
        shape->setFixedSize(12, 12);
        shape->setFocusPolicy(Qt::NoFocus);
        QLabel* head = makeLabel(tasks, QStringLiteral("lblHead") + QLatin1String(s.name),
                                 QLatin1String(s.head), true);
        head->setTextFormat(Qt::PlainText);
        // A doubled ampersand shows as one.
        head->setText(
            QString::fromLatin1(s.head).replace(QStringLiteral("&&"), QStringLiteral("&")));
        headRow->addWidget(shape);
        headRow->addWidget(head);
        headRow->addStretch();
        taskRows->addLayout(headRow);
        // Gathers the widgets that vanish together when the section is agency only. In other
        // sections just the flagged links go to m_agencyOnly: "Email Reviews/Audits" under Reviews
        // is hidden with its separator while its neighbours stay.
        QList<QWidget*> own = {shape, head};
        if (s.line) {
            QLabel* line = makeLabel(tasks, QLatin1String(s.line), {});
            line->setIndent(20);
            taskRows->addWidget(line);
            own << line;
        }
        auto* linkRow = new QHBoxLayout;
        linkRow->addSpacing(20);
        for (int i = 0; i < s.links.size(); ++i) {
            const LinkSpec& spec = s.links[i];
            // The bar stands before every link but the first and belongs to the link after it.
            // Hiding that link hides the bar too, so none is left hanging at the end of the line.
            QLabel* sep = nullptr;
            if (i > 0) {
                sep = makeLabel(tasks, QStringLiteral("lblSep") + QLatin1String(spec.name),
                                QStringLiteral(" | "));
                linkRow->addWidget(sep);
            }
            // Copied out of the table, because the sections are local to the constructor while the
            // lambda lives as long as the link.
            const auto handler = spec.handler;
            QLabel* link = addLink(tasks, QLatin1String(spec.name), QLatin1String(spec.text),
                                   [this, handler] { (this->*handler)(); });
            linkRow->addWidget(link);
            QList<QWidget*> item = {link};
            if (sep)
                item << sep;
            if (s.agencyOnly)
                own << item;
            else if (spec.agencyOnly)
                m_agencyOnly << item;
        }
        linkRow->addStretch();
        taskRows->addLayout(linkRow);
        if (s.agencyOnly)
            m_agencyOnly << own;
    }
    page->addWidget(tasks);
    // Both lines were created by name in the loop above, so they can be looked up only from here
    // on.
    lblBackupDate = Label(QStringLiteral("lblBackupDate"));
    lblUploadDate = Label(QStringLiteral("lblUploadDate"));

    // The notice about reviews of the old program ("Import" has no action).
    sExtra = new QFrame(main);
    sExtra->setObjectName(QStringLiteral("sExtra"));
    sExtra->setAutoFillBackground(true);
    QPalette info = sExtra->palette();
    info.setColor(QPalette::Window, TbaseForm::InfoBackground());
    sExtra->setPalette(info);
    auto* notice = new QHBoxLayout(sExtra);
    auto* noticeText = new QVBoxLayout;
    noticeText->addWidget(makeLabel(sExtra, QStringLiteral("lblImportTitle"),
                                    QStringLiteral("RAVLO 4 Import Reviews"), true));
    noticeText->addWidget(makeLabel(
        sExtra, QStringLiteral("lblImportText"),
        QStringLiteral("If you would like to import your RAVLO 4 reviews into RAVLO 6, click the "
                       "import button.")));
    notice->addLayout(noticeText, 1);
    auto* import = new QPushButton(QStringLiteral("Import"), sExtra);
    import->setObjectName(QStringLiteral("btnImport"));
    notice->addWidget(import);
    // Stays hidden until RefreshPage has read Show4Import from the settings.
    sExtra->hide();
    page->addStretch();
    page->addWidget(sExtra);

    // Links that run a main-window command follow whether it has a handler.
    connect(CommandRegistry::notifier(), &CommandRegistry::Notifier::changed, this,
            &TfrmStartPage::refreshLinks);
}

// Creates an underlined blue label that works as a link. An empty handler is allowed: the link
// then does nothing until an entry for it is put into m_handlers, which is looked up at the click
// and not bound here.
QLabel* TfrmStartPage::addLink(QWidget* parent, const QString& name, const QString& text,
                               std::function<void()> handler) {
    QLabel* link = makeLabel(parent, name, text);
    link->setTextFormat(Qt::PlainText);
    QFont f = link->font();
    f.setUnderline(true);
    link->setFont(f);
    setLinkColour(link, Qt::blue);
    // Under the pointer a link turns red with a pointing hand; the left
    // button's release over an enabled link runs it.
    ControlEvents::on(this, link)
        .enter([link] {
            setLinkColour(link, Qt::red);
            link->setCursor(Qt::PointingHandCursor);
        })
        .leave([link] {
            setLinkColour(link, Qt::blue);
            link->unsetCursor();
        })
        .release([this, link] {
            if (link->isEnabled() && m_handlers.contains(link))
                runLink(m_handlers[link]);
        });
    if (handler)
        m_handlers[link] = std::move(handler);
    return link;
}

// Runs a click with a net under it. Handlers query and update the database, and an exception must
// not escape from a mouse event into Qt, so both kinds end as a critical message and the page
// stays open.
void TfrmStartPage::runLink(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const RavloError& e) {
        message(QMessageBox::Critical, e.message());
    } catch (const std::exception& e) {
        message(QMessageBox::Critical, QString::fromLocal8Bit(e.what()));
    }
}

// Searches the whole page, nested panels included, and returns null when there is no such label.
// Names therefore have to be unique on the page; placeColumns and ShowRecentEntry use the result
// without a test.
QLabel* TfrmStartPage::Label(const QString& name) const {
    return findChild<QLabel*>(name);
}

// The registered pointer reactions capture this page and read m_handlers, so they are stopped
// before the members are destroyed.
TfrmStartPage::~TfrmStartPage() {
    ControlEvents::stopAll(this);
}

// The recent list is read from the settings before the refresh, which shows whatever RecentReviews
// holds. RecentReviews may be null; every row then counts as empty.
void TfrmStartPage::ShowForm() {
    TbaseMdiChildForm::ShowForm();
    if (RecentReviews)
        RecentReviews->LoadFromIni();
    RefreshPage();
}

void TfrmStartPage::FormActivate() {
    TbaseMdiChildForm::FormActivate();
    if (RecentReviews)
        RecentReviews->LoadFromIni();
    // The recent reviews' lines read the database: a lost connection leaves
    // them as they were (told once) until it answers again.
    ReadAnsweringConnectionLoss([this] { RefreshPage(); });
}

// placeColumns measures from the window's width as well as the panel's, so a change of either one
// places the columns again.
void TfrmStartPage::resizeEvent(QResizeEvent* event) {
    TbaseMdiChildForm::resizeEvent(event);
    placeColumns();
}

// Only watches: the event is passed on to the base class and the panel still handles its own
// resize.
bool TfrmStartPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_recentPanel && event->type() == QEvent::Resize)
        placeColumns();
    return TbaseMdiChildForm::eventFilter(watched, event);
}

// Places titles and rows of the recent reviews by hand. It measures what each column needs, sets
// the panel's minimum width from the sum, chooses the left edges from right to left, corrects them
// from left to right and then gives every label its rectangle. It must run after the texts are
// set, as the widths come from them.
void TfrmStartPage::placeColumns() {
    const int w = width();
    const int panel = m_recentPanel->width();
    // The widest text a column shows now, its title included.
    auto widest = [this](const QString& head, const QString& row, int least) {
        QLabel* title = Label(head);
        int most = title->fontMetrics().horizontalAdvance(title->text());
        for (int n = 1; n <= kRows; ++n) {
            QLabel* l = Label(row.arg(n));
            // isHidden tells whether the label itself was hidden. isVisible would be false for all
            // of them while the page is not on screen yet, and the texts would go unmeasured.
            if (!l->isHidden())
                most = std::max(most, l->fontMetrics().horizontalAdvance(l->text()));
        }
        return std::max(least, most + 4);
    };
    // The dates take 116 pixels, more where the date and time format writes
    // a longer text.
    int dates = 116;
    // Rows without a review are left out. The first row may then hold the long sentence about no
    // opened reviews, which would stretch the date column.
    for (int n = 1; n <= kRows; ++n)
        if (!Label(QStringLiteral("lblName%1").arg(n))->isHidden())
            dates = std::max(dates, Label(QStringLiteral("lblDate%1").arg(n))->sizeHint().width());
    const QFontMetrics links(Label(QStringLiteral("lblAction1"))->font());
    // Measured from the fixed captions and not from the rows, so the column keeps its width as the
    // actions change. The captions are those of ApplyActionState; a longer one added there belongs
    // in this list too.
    int actions = 0;
    for (const char* caption : {"View Carrier Profile", "Print Reports", "Archive Review"})
        actions = std::max(actions, links.horizontalAdvance(QLatin1String(caption)) + 4);
    // The last argument is the least width in pixels. Names have none, so with short names the
    // column's need is small, while types keep 138 and statuses 101.
    const int names = widest(QStringLiteral("lblHead2"), QStringLiteral("lblName%1"), 0);
    const int types = widest(QStringLiteral("lblHead3"), QStringLiteral("lblType%1"), 138);
    const int statuses = widest(QStringLiteral("lblHead4"), QStringLiteral("lblStatus%1"), 101);
    constexpr int gap = 8;
    // With the least date width this is 8 + 116 + 8 = 132.
    const int name = 8 + dates + gap;
    // The panel is never narrower than its columns: a narrower window
    // scrolls the page instead of laying the columns over each other.
    m_recentPanel->setMinimumWidth(name + names + gap + types + gap + statuses + gap + actions + 4);
    // The columns stand at their places from the window's right edge, moved
    // left as far as the texts of the columns right of them need, and right
    // as far as the texts left of them need.
    int action = std::min(w - 124, panel - actions - 4);
    int status = std::min(w - 233, action - statuses - gap);
    // Worked through with names 200, types 138, statuses 101 and actions 130 wide: the panel's
    // minimum is 729. At that width, in a wide enough window, action is 729 - 130 - 4 = 595,
    // status 595 - 101 - 8 = 486 and type 486 - 138 - 8 = 340. That is exactly name + names + gap,
    // 132 + 200 + 8, so the corrections below change nothing.
    int type = std::min(w - 379, status - types - gap);
    type = std::max(type, name + names + gap);
    // The corrections run from left to right because each column leans on the one before it, which
    // may just have moved. They take effect when the window-based places are too far left for the
    // texts.
    status = std::max(status, type + types + gap);
    action = std::max(action, status + statuses + gap);
    const int lineHeight = 24;
    // A label that is not found is passed over, and a column squeezed to nothing still gets 10
    // pixels. Labels are 20 high in lines of 24.
    auto place = [this](const QString& label, int x, int y, int width) {
        if (QWidget* l = m_recentPanel->findChild<QWidget*>(label))
            l->setGeometry(x, y, qMax(width, 10), lineHeight - 4);
    };
    // Each title reaches to the next column's left edge less the gap. The rows below use the same
    // figures, so text and title stay aligned.
    place(QStringLiteral("lblHead1"), 8, 0, dates);
    place(QStringLiteral("lblHead2"), name, 0, type - name - gap);
    place(QStringLiteral("lblHead3"), type, 0, status - type - gap);
    place(QStringLiteral("lblHead4"), status, 0, action - status - gap);
    if (QWidget* s = m_recentPanel->findChild<QWidget*>(QStringLiteral("shSeparator")))
        // Under the titles; across the whole table where it is packed to its
        // columns' widths.
        s->setGeometry(8, lineHeight - 4,
                       panel > m_recentPanel->minimumWidth() ? w - 60 : panel - 16, 4);
    for (int n = 1; n <= kRows; ++n) {
        const int y = n * lineHeight;
        QLabel* date = Label(QStringLiteral("lblDate%1").arg(n));
        // Without a review, the first row's date tells that there is none.
        const bool entry = !Label(QStringLiteral("lblName%1").arg(n))->isHidden();
        date->setGeometry(8, y, entry ? dates : date->sizeHint().width(), lineHeight - 4);
        place(QStringLiteral("lblName%1").arg(n), name, y, type - name - gap);
        place(QStringLiteral("lblType%1").arg(n), type, y, status - type - gap);
        place(QStringLiteral("lblStatus%1").arg(n), status, y, action - status - gap);
        QLabel* link = Label(QStringLiteral("lblAction%1").arg(n));
        // No column follows, so the width is the larger of the measured captions and what this
        // label asks for.
        place(link->objectName(), action, y, std::max(actions, link->sizeHint().width()));
    }
}

// Brings everything on the page up to date from RecentReviews as it stands, the database and
// Ravlo.ini. It does not reload the recent list; callers that need the stored one call LoadFromIni
// first. Database errors pass through to the caller.
void TfrmStartPage::RefreshPage() {
    // The C locale writes English day and month names whatever language the system uses, matching
    // the page's English texts.
    const QLocale c = QLocale::c();
    const QDate today = QDate::currentDate();
    lblDate->setText(c.toString(today, QStringLiteral("dddd, MMMM d, yyyy")));
    const QString version = QStringLiteral("RAVLO ") + Versions().VersionText;
    VersionPanel->setCaption(version);
    // The caption centred with four pixels on either side.
    const QFontMetrics versionText(VersionPanel->font());
    VersionPanel->setMinimumSize(versionText.horizontalAdvance(version) + 8,
                                 versionText.height() + 8);
    for (int n = 1; n <= kRows; ++n) ShowRecentEntry(n);
    // After the entries: the dates' column is as wide as the longest.
    placeColumns();

    const IniFile ini(ProgramFolder::file(QStringLiteral("Ravlo.ini")));
    // A setting that does not yield a valid date makes LastDoneText show its "not yet" sentence.
    const QDateTime upload = parseDateText(ini.readString(kGeneral, QStringLiteral("LastUpload")));
    const QDateTime backup = parseDateText(ini.readString(kGeneral, QStringLiteral("LastBackup")));
    lblUploadDate->setText(LastDoneText(QStringLiteral("(Your last upload to ZOLTA was "),
                                        QStringLiteral("(You have not done an Upload yet.)"),
                                        upload, today));
    // Remembered on the label for refreshLinks, which offers the upload errors only after an
    // upload. It has to be set before refreshLinks runs below.
    lblUploadDate->setProperty("uploaded", upload.isValid());
    lblBackupDate->setText(LastDoneText(QStringLiteral("(Your last system backup was "),
                                        QStringLiteral("(You have not done a Backup yet.)"), backup,
                                        today));
    sExtra->setVisible(ini.readBool(kGeneral, QStringLiteral("Show4Import"), false));
    if (sExtra->isVisible())
        sExtra->setFixedWidth(qMax(100, width() - 62));
    refreshLinks();
    ApplyEdition(PublicEdition());
}

// Enables or greys the links and leaves showing and hiding to ApplyEdition. It also runs by itself
// when the command registry changes, so links follow commands that are registered after the page
// was built.
void TfrmStartPage::refreshLinks() {
    auto bind = [this](const char* link, bool enabled) {
        if (QLabel* l = Label(QLatin1String(link)))
            l->setEnabled(enabled);
    };
    using CommandRegistry::hasCommand;
    bind("lbZoltaAssign", hasCommand(QStringLiteral("acNew")));
    bind("Label29", hasCommand(QStringLiteral("acManageReviewsAudits")));
    bind("Label33", hasCommand(QStringLiteral("acExportEmail")));
    bind("lblBackupNow", hasCommand(QStringLiteral("acQuickBackup")));
    bind("lbRestoreNow", hasCommand(QStringLiteral("acQuickRestore")));
    bind("Label31", hasCommand(QStringLiteral("acExportZOLTA")));
    // Needs the command and a valid last upload. A change in the registry alone therefore does not
    // enable it on a machine that has never uploaded.
    bind("lblUploadErrors", hasCommand(QStringLiteral("acZoltaUploadErrors")) &&
                                lblUploadDate->property("uploaded").toBool());
    // This link uses an action of the main window and not a registered command. The cast gives
    // null when the main form is absent or of another type, and the link is then disabled.
    auto* main = qobject_cast<TfrmRavlo*>(TbaseForm::MainForm());
    bind("lblGetRavlo", main && main->action(QStringLiteral("acHelpLindarWebsite")));
}

// Works both ways: every widget in m_agencyOnly is shown again when the edition is not the public
// one, so it can be called repeatedly.
void TfrmStartPage::ApplyEdition(bool publicEdition) {
    for (QWidget* w : m_agencyOnly) w->setVisible(!publicEdition);
}

// Counts from the moment to the start of today and rounds to the nearest whole day. For 9:30 three
// days ago that is 62.5 hours, or 2.6 days, which gives 3. In the default rounding mode an exact
// half goes to the even number, so 1.5 gives 2 and 2.5 gives 2.
int TfrmStartPage::DaysAgo(const QDateTime& moment, const QDate& today) {
    const double days = moment.secsTo(QDateTime(today, QTime(0, 0))) / 86400.0;
    // A moment later today lies after midnight: it is today, not a day ahead.
    return std::max(0, int(std::nearbyint(days)));
}

QString TfrmStartPage::LastDoneText(const QString& prefix, const QString& never,
                                    const QDateTime& moment, const QDate& today) {
    // Besides invalid moments this catches day zero of serial date values, which is what a stored
    // zero turns into, and anything before it.
    if (!moment.isValid() || moment.date() <= QDate(1899, 12, 30))
        return never;
    const QLocale c = QLocale::c();
    return prefix + QString::number(DaysAgo(moment, today)) + QStringLiteral(" days ago, on ") +
           c.toString(moment.date(), QStringLiteral("MMMM d yyyy")) + QStringLiteral(" at ") +
           c.toString(moment.time(), QStringLiteral("h:mm ap")) + QChar(')');
}

// Fills row n from its recent entry, or empties it. A missing RecentReviews or a number outside 1
// to kRows gives an empty entry and so an empty row. The key alone decides; the opening time is
// shown as stored, while the rest is read from the database each time.
void TfrmStartPage::ShowRecentEntry(int n) {
    QLabel* date = Label(QStringLiteral("lblDate%1").arg(n));
    QLabel* name = Label(QStringLiteral("lblName%1").arg(n));
    QLabel* type = Label(QStringLiteral("lblType%1").arg(n));
    QLabel* status = Label(QStringLiteral("lblStatus%1").arg(n));
    QLabel* action = Label(QStringLiteral("lblAction%1").arg(n));
    const TRecentEntry entry =
        RecentReviews && n >= 1 && n <= kRows ? RecentReviews->Entries[n - 1] : TRecentEntry{};
    if (!entry.ReviewKey.isEmpty()) {
        // Restores the width that the empty-list message below sets to 0, as the same label may
        // have shown that message before.
        date->setMinimumWidth(116);
        date->setText(entry.OpenedAt);
        name->setText(ReviewNameOf(entry.ReviewKey));
        type->setText(ReviewTypeOf(entry.ReviewKey));
        status->setText(ReviewStatusOf(entry.ReviewKey));
        // Sets the action's text, which the underline test that follows depends on.
        SetActionLink(entry.ReviewKey, action);
        // A blank action is no link: nothing to underline.
        QFont f = action->font();
        f.setUnderline(!action->text().trimmed().isEmpty());
        action->setFont(f);
        for (QLabel* l : {date, name, type, status, action}) l->setVisible(true);
        return;
    }
    // Hiding the name also marks the row as empty for placeColumns, which tests the name label to
    // tell rows with a review from rows without.
    for (QLabel* l : {name, type, status, action}) l->setVisible(false);
    if (n == 1) {
        // The message is much wider than a date, so the column's limits are lifted and the label
        // takes the width its text asks for. placeColumns keeps that width because the name is
        // hidden.
        date->setMinimumWidth(0);
        date->setMaximumWidth(QWIDGETSIZE_MAX);
        date->setText(QStringLiteral("You have not opened any Reviews or Audits yet."));
        date->resize(date->sizeHint().width(), date->height());
        date->setVisible(true);
    } else {
        date->setVisible(false);
    }
}

// The recent list comes from the settings, so its key may belong to a review that is no longer in
// the database; that gives "<Unknown>". The cast gives the parameter a text type of its own, 255
// characters wide, whatever the width of the column.
QString TfrmStartPage::ReviewNameOf(const QString& revKey) {
    const auto rows = reviewRows(QStringLiteral("select name_ from review where revkey = "
                                                "cast(:REVKEY as varchar(255))"),
                                 revKey);
    return rows.isEmpty() ? QStringLiteral("<Unknown>") : rows.first().value(0).toString();
}

// Falls back in two steps: "<Unknown>" when the review is missing, and the bare type code when
// Review_Types has no description for it.
QString TfrmStartPage::ReviewTypeOf(const QString& revKey) {
    const auto rows = reviewRows(QStringLiteral("select revtype from review where revkey = "
                                                "cast(:REVKEY as varchar(255))"),
                                 revKey);
    if (rows.isEmpty())
        return QStringLiteral("<Unknown>");
    const QString revType = rows.first().value(0).toString();
    const auto types = dmRavloFrm->dbRavloData().rows(
        QStringLiteral("select TypeDescription from Review_Types where KeyReviewType = :T"),
        {{QStringLiteral("T"), revType}});
    return types.isEmpty() ? revType : types.first().value(0).toString();
}

// The inner join yields no row when the review is missing and also when its status has no entry in
// status_types. Both show as "Incomplete".
QString TfrmStartPage::ReviewStatusOf(const QString& revKey) {
    const auto rows =
        reviewRows(QStringLiteral("select s.StatusDescription from review r join status_types s "
                                  "on r.s_Complete = s.KeyStatusType where RevKey = "
                                  "cast(:REVKEY as varchar(255))"),
                   revKey);
    return rows.isEmpty() ? QStringLiteral("Incomplete") : rows.first().value(0).toString();
}

// Turns a review's completion code into the link's caption, tag, state and hint. The tag is the
// agreement with ActionLabelClick, which chooses what to do by that number and not by the caption,
// so the two must change together.
void TfrmStartPage::ApplyActionState(QLabel* action, bool found, const QString& sComplete,
                                     const QString& archived) {
    // The four labels serve whichever reviews the rows show now: every
    // attribute comes from this row's review, never from the review the row
    // showed before (an "Archive Review" that moved up onto a row that last
    // showed an incomplete review must still be clickable).
    const QString s = sComplete.trimmed();
    struct State {
        QString caption;
        int tag;
        bool enabled;
        QString hint;
    };
    // What remains when no case below applies, such as an M review already archived or an unlisted
    // code: no caption, tag 0 and disabled, so the row shows no action.
    State state{QString(), 0, false, QString()};
    // A review that was not found or has no code is treated like code I. This test comes first, so
    // the codes below are compared only for a review that exists.
    if (!found || s.isEmpty() || s == u"I")
        state = {QStringLiteral("View Carrier Profile"), 1, false,
                 QStringLiteral("No Carrier Profile found in Pelvo.")};
    else if (s == u"C")
        state = {QStringLiteral("Print Reports"), 2, true, QString()};
    else if (s == u"P")
        state = {QStringLiteral(" "), 3, false, QString()};
    else if (s == u"M" && archived != u"T")
        state = {QStringLiteral("Archive Review"), 4, true, QString()};
    action->setText(state.caption);
    action->setProperty("Tag", state.tag);
    action->setEnabled(state.enabled);
    action->setToolTip(state.hint);
}

void TfrmStartPage::SetActionLink(const QString& revKey, QLabel* action) {
    const auto rows = reviewRows(QStringLiteral("select s_complete, archived from review where "
                                                "revkey = cast(:REVKEY as varchar(255))"),
                                 revKey);
    // Without a row this is an empty list, and reading its values gives empty strings instead of
    // failing. ApplyActionState learns of the missing review through its found argument.
    const QVariantList r = rows.value(0);
    ApplyActionState(action, !rows.isEmpty(), r.value(0).toString(), r.value(1).toString());
}

// The key is looked up at the click and not when the link is made, so it is that of the review the
// row shows now, also after entries have moved.
void TfrmStartPage::CarrierNameClick(int n) {
    if (!RecentReviews || n < 1 || n > kRows)
        return;
    const QString key = RecentReviews->Entries[n - 1].ReviewKey;
    if (key.isEmpty())
        return;
    // Asked without a key here, unlike in ActionLabelClick, which passes the review it is about to
    // act on.
    if (ReviewActions::OtherReviewOpen()) {
        message(QMessageBox::Information, QLatin1String(ReviewActions::kAlreadyOpen));
        return;
    }
    // Changed only after the checks, so a refused click leaves the current review as it was.
    CurrentRevKey = key;
    ReviewActions::OpenReviewWindow(key);
}

void TfrmStartPage::ActionLabelClick(QLabel* action) {
    // The last character of the object name is the row: "lblAction3" gives 3. A name that does not
    // end in a digit gives 0 and is turned away by the range test.
    const int n = action->objectName().right(1).toInt();
    if (!RecentReviews || n < 1 || n > kRows)
        return;
    const QString key = RecentReviews->Entries[n - 1].ReviewKey;
    if (key.isEmpty())
        return;
    // The open review keeps its key: an action on another review waits.
    if (ReviewActions::OtherReviewOpen(key)) {
        message(QMessageBox::Information, QLatin1String(ReviewActions::kAlreadyOpen));
        return;
    }
    CurrentRevKey = key;
    // The numbers are the tags set by ApplyActionState. Tags 0 and 3 stand for no action and end
    // in the default branch.
    switch (action->property("Tag").toInt()) {
        case 1: {
            ReviewHooks::ReviewContext context;
            context.owner = this;
            context.revKey = key;
            ReviewHooks::openReviewTarget(kProfileQuickView, context);
            break;
        }
        case 2:
            ReviewActions::PrintReports(key, this);
            // The rows are read again so that a status changed while printing shows at once.
            RefreshPage();
            break;
        case 4:
            // The database comes first: if the update fails, runLink reports the error and the
            // review keeps its place in the list. Once it succeeds the entry is removed, and the
            // refresh after the message moves the later reviews up a row.
            dmRavloFrm->ExecSQL(
                QStringLiteral("update review set archived = 'T' where Revkey = :REVKEY"),
                {{QStringLiteral("REVKEY"), key}});
            RecentReviews->RemoveReview(key);
            message(QMessageBox::Information, QStringLiteral("Review/Audit Archived."));
            RefreshPage();
            break;
        default:
            break;
    }
}

// This and the similar handlers below run a command by name. refreshLinks tests the same names to
// enable the links, so a changed name has to be changed in both places.
void TfrmStartPage::lbZoltaAssignClick() {
    CommandRegistry::runCommand(QStringLiteral("acNew"));
}

void TfrmStartPage::Label29Click() {
    CommandRegistry::runCommand(QStringLiteral("acManageReviewsAudits"));
}

void TfrmStartPage::Label33Click() {
    CommandRegistry::runCommand(QStringLiteral("acExportEmail"));
}

void TfrmStartPage::lblBackupNowClick() {
    CommandRegistry::runCommand(QStringLiteral("acQuickBackup"));
}

void TfrmStartPage::lbRestoreNowClick() {
    CommandRegistry::runCommand(QStringLiteral("acQuickRestore"));
    // A restore can replace the data behind the rows and dates, so they are read again.
    RefreshPage();
}

void TfrmStartPage::Label31Click() {
    CommandRegistry::runCommand(QStringLiteral("acExportZOLTA"));
}

void TfrmStartPage::lblUploadErrorsClick() {
    // The hook reports whether it opened a window; the command is the fallback when it did not.
    if (!ReviewHooks::openUploadErrorsWindow())
        CommandRegistry::runCommand(QStringLiteral("acZoltaUploadErrors"));
}

// Triggers the main window's own action, so the link does the same as that action. Without the
// window or the action nothing happens.
void TfrmStartPage::lblGetRavloClick() {
    if (auto* main = qobject_cast<TfrmRavlo*>(TbaseForm::MainForm()))
        if (QAction* web = main->action(QStringLiteral("acHelpLindarWebsite")))
            web->trigger();
}

void TfrmStartPage::lblGettingStartedClick() {
    // Without a help instance the click has no effect and gives no message.
    if (THtmlHelp* help = THtmlHelp::instance())
        help->ShowTopic(QStringLiteral("GettingStarted.htm"));
}

void TfrmStartPage::lbSendCommentsClick() {
    // The page is the dialog's parent, so the dialog is deleted with the page at the latest.
    auto* dlg = new TdlgQuickEmail(this);
    dlg->Execute(QStringLiteral("Send Comments/Requests"), QStringLiteral("RAVLO: Comment/Request"),
                 TEmailServices::SupportAddress());
}

// Makes the page available as a command. It must be called once at start-up before anything runs
// acRavloCentral; the page itself is built only when the command runs.
void RegisterStartPage() {
    CommandRegistry::registerCommand(QStringLiteral("acRavloCentral"), [] {
        // One start page: a second command brings the open one to the front.
        if (QMdiArea* area = TbaseMdiChildForm::mdiArea())
            for (QMdiSubWindow* frame : area->subWindowList())
                if (qobject_cast<TfrmStartPage*>(frame->widget())) {
                    // Shown first, since a hidden frame could not come to the front; then made
                    // active and raised above the other windows. The return keeps a second page
                    // from being built.
                    frame->show();
                    area->setActiveSubWindow(frame);
                    frame->raise();
                    return;
                }
        // Reached when no start page is open, and also when there is no MDI area to search. The
        // main form is passed as owner, and ShowForm loads the recent list and fills the page.
        auto* page = new TfrmStartPage(TbaseForm::MainForm(), true, true);
        page->ShowForm();
    });
}
