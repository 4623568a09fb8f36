/*
 * An editor window for rich or plain text that works on a database row, opened by OpenNote, or on
 * files that are opened, dropped or saved. Editor holds the text in both cases; OpenNote binds it
 * to a query, and closing the window closes that query, whose before-close handler posts and
 * commits the row. Tool bar, ruler and status bar follow the caret: SelectionChange copies the
 * format found there into them, with FUpdating set so that the program's own changes are not taken
 * for the user's. The user's changes go the other way, through ApplyCharFormat, SetAlignment,
 * SetBullets and RulerMarkerReleased.
 */
#include "app/notes/TMainForm.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QSpinBox>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextList>
#include <QToolBar>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

#include "app/data/LostConnection.h"
#include "app/data/RavloHelpers.h"
#include "app/data/SharedRows.h"
#include "app/data/TdmRavloFrm.h"
#include "app/forms/TfrmMsgBtns.h"
#include "app/notes/TRulerBar.h"
#include "app/rules/ReviewRules.h"
#include "app/services/TSpellCheckServices.h"
#include "app/shell/TAboutBox.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/io/RavloError.h"
#include "platform/io/Rtf.h"
#include "platform/io/RtfReader.h"
#include "platform/io/SafeFile.h"
#include "platform/report/PrintJobDialog.h"
#include "platform/report/ReportDevice.h"
#include "platform/services/GuardedApplication.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/WholeToolBar.h"

namespace {

const QString kUntitled = QStringLiteral("Untitled");
const QString kDefaultFont = QStringLiteral("MS Sans Serif");
constexpr int kDefaultSize = 8;
// Text beside the list marker of a bulleted paragraph (360 twips).
constexpr double kBulletIndent = 24;

// All line ends are first reduced to \n, so that an existing \r\n is not doubled: "a\r\nb\rc"
// becomes "a\r\nb\r\nc".
QString crlf(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// Counts 96 pixels to 72 points and drops the fraction: 24 pixels are 18 points, 10 pixels are 7.
int toPoints(double pixels) {
    return static_cast<int>(pixels * 0.75);
}

// Tool-bar pictures, drawn so the program needs no image files.
QIcon glyphIcon(const QString& text, bool bold, bool italic, bool underline) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(13);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(pm.rect(), Qt::AlignCenter, text);
    return QIcon(pm);
}

// Lines of a paragraph, aligned as the button sets it, or with bullets.
QIcon linesIcon(int tag, bool bullets = false) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    const int widths[] = {14, 10, 14, 8};
    for (int i = 0; i < 4; ++i) {
        const int y = 2 + i * 4;
        if (bullets) {
            p.fillRect(1, y - 1, 2, 2, Qt::black);
            p.drawLine(5, y, 14, y);
            continue;
        }
        const int w = widths[i];
        const int x = tag == 0 ? 1 : tag == 1 ? 15 - w : (16 - w) / 2;
        p.drawLine(x, y, x + w - 1, y);
    }
    return QIcon(pm);
}

// Simple outlines for the print and clipboard commands.
enum class Picture { Print, Copy, Paste };

QIcon pictureIcon(Picture kind) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // The shapes are painted from back to front; each later rectangle covers part of the earlier
    // ones, so their order matters.
    switch (kind) {
        case Picture::Print:
            p.fillRect(4, 1, 8, 5, Qt::white);
            p.drawRect(4, 1, 7, 5);
            p.fillRect(1, 6, 14, 6, Qt::lightGray);
            p.drawRect(1, 6, 13, 6);
            p.fillRect(4, 10, 8, 5, Qt::white);
            p.drawRect(4, 10, 7, 5);
            break;
        case Picture::Copy:
            p.fillRect(1, 1, 8, 10, Qt::white);
            p.drawRect(1, 1, 8, 10);
            p.fillRect(6, 5, 8, 10, Qt::white);
            p.drawRect(6, 5, 8, 10);
            break;
        case Picture::Paste:
            p.fillRect(2, 2, 10, 13, QColor(0xC8, 0xA0, 0x60));
            p.drawRect(2, 2, 10, 13);
            p.fillRect(5, 1, 4, 3, Qt::gray);
            p.fillRect(7, 6, 7, 9, Qt::white);
            p.drawRect(7, 6, 7, 9);
            break;
    }
    return QIcon(pm);
}

// Adding an action to a menu does not hand over its ownership, so the parent given here is what
// frees it.
QAction* separator(QObject* parent) {
    auto* a = new QAction(parent);
    a->setSeparator(true);
    return a;
}

// The locale numbers of the language items and their module names.
struct Language {
    int number;
    const char* abbreviation;
};
// buildMenus walks this table by index beside its own lists of names and members, so the order
// must stay the same in all three.
constexpr Language kLanguages[] = {{1033, "ENU"}, {1036, "FRA"}, {1031, "DEU"}};

// Language and territory must both match. French as used in Canada gives 0, which no language item
// carries, so no module is looked for.
int systemLocaleNumber() {
    const QLocale l = QLocale::system();
    if (l.language() == QLocale::English && l.territory() == QLocale::UnitedStates)
        return 1033;
    if (l.language() == QLocale::French && l.territory() == QLocale::France)
        return 1036;
    if (l.language() == QLocale::German && l.territory() == QLocale::Germany)
        return 1031;
    return 0;
}

// Returns a reference to the pointer itself, so that SwitchLanguage can replace it. There is one
// for the whole program, as a translator is installed for the application and not for a window.
QTranslator*& languageModule() {
    static QTranslator* module = nullptr;
    return module;
}

}  // namespace

// ---------------------------------------------------------------- TDbRichEdit

TDbRichEdit::TDbRichEdit(QWidget* parent) : DbRichMemo(parent) {
    setObjectName(QStringLiteral("Editor"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    document()->setDefaultFont(QFont(kDefaultFont, kDefaultSize));
    document()->setDocumentMargin(0);
    setTabStopDistance(TRulerBar::TabWidth);
    // The formatting rectangle is the client area less the ruler's gutter on
    // the left and the right; the gutters show the page's colour.
    setViewportMargins(TRulerBar::GutterWid, 0, TRulerBar::GutterWid, 0);
    // The wrap width is given in pixels and does not follow the window by itself; resizeEvent sets
    // it anew.
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The gutters lie outside the viewport and are filled with the window colour, so that colour
    // is made equal to the page's.
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
}

void TDbRichEdit::resizeEvent(QResizeEvent* event) {
    // The viewport already has its new size here. The caret's width is left free so that it stays
    // in view at the end of a full line, and the width never falls below 1.
    setLineWrapColumnOrWidth(std::max(viewport()->width() - cursorWidth(), 1));
    DbRichMemo::resizeEvent(event);
}

QString TDbRichEdit::value() const {
    return DbRichMemo::value();
}

void TDbRichEdit::setValue(const QString& v) {
    DbRichMemo::setValue(v);
    // A text that comes from the field starts with the caret at its beginning and counts as
    // unchanged, so loading it does not show as typing.
    moveCursor(QTextCursor::Start);
    document()->setModified(false);
}

// With a handler set, content with URLs is accepted whatever their kind; insertFromMimeData then
// picks out the local files.
bool TDbRichEdit::canInsertFromMimeData(const QMimeData* source) const {
    if (onFilesDropped && source->hasUrls())
        return true;
    return DbRichMemo::canInsertFromMimeData(source);
}

// Serves pasting as well as dropping. Local files go to the handler and nothing is inserted; if
// the URLs are all remote, the list stays empty and the base class inserts the content as usual.
void TDbRichEdit::insertFromMimeData(const QMimeData* source) {
    QStringList files;
    if (onFilesDropped && source->hasUrls()) {
        for (const QUrl& url : source->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    }
    if (!files.isEmpty()) {
        onFilesDropped(files);
        return;
    }
    DbRichMemo::insertFromMimeData(source);
}

// ---------------------------------------------------------------- TMainForm

TMainForm::TMainForm(QWidget* owner, bool asMdiChild, bool useMaximized)
    : TbaseMdiChildForm(owner, asMdiChild, useMaximized) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Rich Edit Control"));
    resize(640, 420);

    // The order counts: buildActions connects to Editor, and the tool bar and the menus then take
    // the actions it made.
    Editor = new TDbRichEdit(this);
    Ruler = new TRulerBar(this);
    buildActions();
    buildToolBar();
    buildMenus();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    const int widths[3] = {120, 60, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(StatusBar);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanels[i]->setFixedWidth(widths[i]);
        StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        StatusBar->addWidget(StatusPanels[i]);
    }
    StatusPanels[1]->setAlignment(Qt::AlignCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MainMenu);
    layout->addWidget(StandardToolBar);
    layout->addWidget(Ruler);
    layout->addWidget(Editor, 1);
    layout->addWidget(StatusBar);

    // Three signals lead to the same refresh, because a format set at the caret changes neither
    // its position nor the selection.
    connect(Editor, &QTextEdit::cursorPositionChanged, this, &TMainForm::SelectionChange);
    connect(Editor, &QTextEdit::selectionChanged, this, &TMainForm::SelectionChange);
    connect(Editor, &QTextEdit::currentCharFormatChanged, this, [this] { SelectionChange(); });
    connect(Editor->document(), &QTextDocument::modificationChanged, this,
            &TMainForm::UpdateModified);
    // Clearing resets the flag without a signal.
    connect(Editor, &QTextEdit::textChanged, this, &TMainForm::UpdateModified);
    connect(Editor, &QTextEdit::undoAvailable, EditUndoCmd, &QAction::setEnabled);
    connect(Editor, &QTextEdit::copyAvailable, this, &TMainForm::UpdateEditCommands);
    // Whether Paste is possible depends on the clipboard, which other programs change too.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            &TMainForm::UpdateEditCommands);
    connect(Ruler, &TRulerBar::markerReleased, this,
            [this](TRulerBar::Marker m) { RulerMarkerReleased(m); });
    Editor->onFilesDropped = [this](const QStringList& files) { FilesDropped(files); };

    // FormCreate
    SetFileName(kUntitled);
    SetupRuler();
    QTextCharFormat caret;
    caret.setFontFamilies({kDefaultFont});
    caret.setFontPointSize(kDefaultSize);
    Editor->setCurrentCharFormat(caret);
    // The undo and copy signals tell only of changes, so the starting states are set by hand.
    EditUndoCmd->setEnabled(false);
    UpdateEditCommands();
    // Starts in the system's language if one of the items carries its number. If no module file is
    // found, SwitchLanguage changes nothing.
    for (QAction* item : FLanguageGroup->actions())
        if (item->data().toInt() == systemLocaleNumber())
            SwitchLanguage(item->data().toInt());
    SelectionChange();
}

TMainForm::~TMainForm() = default;

void TMainForm::buildActions() {
    // Each action is added to the window itself, so its key works even if no menu or tool bar
    // shows it. The shortcut context limits the key to the time the focus is in this window, so
    // two open notes do not compete for it.
    const auto make = [this](const char* name, const QString& text, const QKeySequence& key = {}) {
        auto* a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        return a;
    };
    FileNewCmd = make("FileNewCmd", QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    FileOpenCmd =
        make("FileOpenCmd", QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    FileSaveCmd = make("FileSaveCmd", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    FileSaveAsCmd = make("FileSaveAsCmd", QStringLiteral("Save &As..."));
    FilePrintCmd =
        make("FilePrintCmd", QStringLiteral("&Print"), QKeySequence(Qt::CTRL | Qt::Key_P));
    SpellCheckCmd = make("SpellCheckCmd", QStringLiteral("Check Spelling"));
    FileExitCmd = make("FileExitCmd", QStringLiteral("E&xit"), QKeySequence(Qt::ALT | Qt::Key_X));
    // Esc closes the note window, as it closes the worksheets and the lists.
    FileExitCmd->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_X), QKeySequence(Qt::Key_Escape)});
    EditUndoCmd = make("EditUndoCmd", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EditCutCmd = make("EditCutCmd", QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    EditCopyCmd = make("EditCopyCmd", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    EditPasteCmd =
        make("EditPasteCmd", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    EditFontCmd = make("EditFontCmd", QStringLiteral("&Font..."));
    BoldButton = make("BoldButton", QStringLiteral("Bold"));
    ItalicButton = make("ItalicButton", QStringLiteral("Italic"));
    UnderlineButton = make("UnderlineButton", QStringLiteral("Underline"));
    LeftAlign = make("LeftAlign", QStringLiteral("Align Left"));
    CenterAlign = make("CenterAlign", QStringLiteral("Center"));
    RightAlign = make("RightAlign", QStringLiteral("Align Right"));
    BulletsButton = make("BulletsButton", QStringLiteral("Bullets"));
    // The editor's own shortcuts for these stay; the actions must not take
    // the keys from it when the focus is elsewhere in the window.
    for (QAction* a : {EditUndoCmd, EditCutCmd, EditCopyCmd, EditPasteCmd})
        a->setShortcutContext(Qt::WidgetShortcut);

    QStyle* s = style();
    FileNewCmd->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    FileOpenCmd->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    FileSaveCmd->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    // The desktop theme's picture is used if there is one, and the drawn one otherwise; the same
    // goes for the undo, cut, copy and paste icons below.
    FilePrintCmd->setIcon(
        QIcon::fromTheme(QStringLiteral("document-print"), pictureIcon(Picture::Print)));
    SpellCheckCmd->setIcon(glyphIcon(QStringLiteral("\u2713"), true, false, false));
    EditUndoCmd->setIcon(QIcon::fromTheme(QStringLiteral("edit-undo"),
                                          glyphIcon(QStringLiteral("\u21b6"), true, false, false)));
    EditCutCmd->setIcon(QIcon::fromTheme(QStringLiteral("edit-cut"),
                                         glyphIcon(QStringLiteral("\u2702"), false, false, false)));
    EditCopyCmd->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy"), pictureIcon(Picture::Copy)));
    EditPasteCmd->setIcon(
        QIcon::fromTheme(QStringLiteral("edit-paste"), pictureIcon(Picture::Paste)));
    BoldButton->setIcon(glyphIcon(QStringLiteral("B"), true, false, false));
    ItalicButton->setIcon(glyphIcon(QStringLiteral("I"), false, true, false));
    UnderlineButton->setIcon(glyphIcon(QStringLiteral("U"), false, false, true));
    LeftAlign->setIcon(linesIcon(0));
    RightAlign->setIcon(linesIcon(1));
    CenterAlign->setIcon(linesIcon(2));
    BulletsButton->setIcon(linesIcon(0, true));

    for (QAction* a : {BoldButton, ItalicButton, UnderlineButton, LeftAlign, CenterAlign,
                       RightAlign, BulletsButton})
        a->setCheckable(true);
    // The alignment buttons carry the paragraph alignment as their tag.
    LeftAlign->setData(0);
    RightAlign->setData(1);
    CenterAlign->setData(2);
    // The group is exclusive: checking one button releases the others. SelectionChange relies on
    // this and checks only the button that applies.
    FAlignGroup = new QActionGroup(this);
    for (QAction* a : {LeftAlign, CenterAlign, RightAlign}) FAlignGroup->addAction(a);

    connect(FileNewCmd, &QAction::triggered, this, &TMainForm::FileNew);
    connect(FileOpenCmd, &QAction::triggered, this, &TMainForm::FileOpen);
    connect(FileSaveCmd, &QAction::triggered, this, &TMainForm::FileSave);
    connect(FileSaveAsCmd, &QAction::triggered, this, &TMainForm::FileSaveAs);
    connect(FilePrintCmd, &QAction::triggered, this, &TMainForm::FilePrint);
    connect(SpellCheckCmd, &QAction::triggered, this, &TMainForm::SpellCheckCmdExecute);
    connect(FileExitCmd, &QAction::triggered, this, &QWidget::close);
    connect(EditUndoCmd, &QAction::triggered, Editor, &QTextEdit::undo);
    connect(EditCutCmd, &QAction::triggered, Editor, &QTextEdit::cut);
    connect(EditCopyCmd, &QAction::triggered, Editor, &QTextEdit::copy);
    connect(EditPasteCmd, &QAction::triggered, Editor, &QTextEdit::paste);
    connect(EditFontCmd, &QAction::triggered, this, &TMainForm::EditFont);
    // Each button fills a format with its one property alone. Merging that leaves the family, size
    // and other attributes of the selection as they are.
    const auto style = [this](QAction* a, auto apply) {
        connect(a, &QAction::triggered, this, [this, apply](bool on) {
            if (FUpdating)
                return;
            QTextCharFormat f;
            apply(f, on);
            ApplyCharFormat(f);
        });
    };
    style(BoldButton,
          [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    style(ItalicButton, [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    style(UnderlineButton, [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    for (QAction* a : {LeftAlign, CenterAlign, RightAlign})
        connect(a, &QAction::triggered, this, [this, a] {
            if (!FUpdating)
                SetAlignment(a->data().toInt());
        });
    connect(BulletsButton, &QAction::triggered, this, [this](bool on) {
        if (!FUpdating)
            SetBullets(on);
    });
}

void TMainForm::buildToolBar() {
    StandardToolBar = new WholeToolBar(this);
    StandardToolBar->setObjectName(QStringLiteral("StandardToolBar"));
    StandardToolBar->setIconSize(QSize(16, 16));

    FontName = new QComboBox(StandardToolBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    FontName->setEditable(true);
    // A name typed into the box is not added to the list of families.
    FontName->setInsertPolicy(QComboBox::NoInsert);
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    FontName->addItems(families);
    FontName->setMinimumWidth(140);
    FontSize = new QSpinBox(StandardToolBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setRange(1, 1638);
    FontSize->setValue(kDefaultSize);
    connect(FontName, &QComboBox::textActivated, this, [this](const QString& name) {
        if (FUpdating || name.isEmpty())
            return;
        QTextCharFormat f;
        f.setFontFamilies({name});
        ApplyCharFormat(f);
    });
    // This signal also comes when SelectionChange sets the value. With the caret in 10.5 point
    // text the box is set to 10, and without the guard that 10 would be written into the text.
    connect(FontSize, &QSpinBox::valueChanged, this, [this](int size) {
        if (FUpdating)
            return;
        QTextCharFormat f;
        f.setFontPointSize(size);
        ApplyCharFormat(f);
    });

    StandardToolBar->addAction(FilePrintCmd);
    StandardToolBar->addAction(SpellCheckCmd);
    StandardToolBar->addSeparator();
    for (QAction* a : {EditUndoCmd, EditCutCmd, EditCopyCmd, EditPasteCmd})
        StandardToolBar->addAction(a);
    QAction* sep1 = StandardToolBar->addSeparator();
    // A tool bar shows and hides an embedded widget through its action, not through the widget, so
    // the returned actions are kept.
    QAction* name = StandardToolBar->addWidget(FontName);
    QAction* sep2 = StandardToolBar->addSeparator();
    QAction* size = StandardToolBar->addWidget(FontSize);
    QAction* sep3 = StandardToolBar->addSeparator();
    for (QAction* a : {BoldButton, ItalicButton, UnderlineButton}) StandardToolBar->addAction(a);
    QAction* sep4 = StandardToolBar->addSeparator();
    for (QAction* a : {LeftAlign, CenterAlign, RightAlign}) StandardToolBar->addAction(a);
    QAction* sep5 = StandardToolBar->addSeparator();
    StandardToolBar->addAction(BulletsButton);
    // What MakePlainTextEditor hides. The separators belong to it, or they would be left standing
    // side by side.
    FormattingItems = {
        sep1, name,      sep2,        size,       sep3, BoldButton,   ItalicButton, UnderlineButton,
        sep4, LeftAlign, CenterAlign, RightAlign, sep5, BulletsButton};
}

void TMainForm::buildMenus() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    FileMenu = MainMenu->addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    // New, Open, Save and Save As are in no menu: only their keys reach them.
    FileMenu->addAction(FilePrintCmd);
    FileMenu->addAction(SpellCheckCmd);
    FileMenu->addSeparator();
    FileMenu->addAction(FileExitCmd);

    EditMenu = MainMenu->addMenu(QStringLiteral("&Edit"));
    EditMenu->setObjectName(QStringLiteral("EditMenu"));
    for (QAction* a : {EditUndoCmd, separator(this), EditCutCmd, EditCopyCmd, EditPasteCmd,
                       separator(this), EditFontCmd})
        EditMenu->addAction(a);

    LanguageMenu = MainMenu->addMenu(QStringLiteral("&Language"));
    LanguageMenu->setObjectName(QStringLiteral("LanguageMenu"));
    // The menu is hidden but still built, because the constructor and SwitchLanguage find the
    // languages through its action group.
    LanguageMenu->menuAction()->setVisible(false);
    FLanguageGroup = new QActionGroup(this);
    const QString names[] = {QStringLiteral("&English"), QStringLiteral("&French"),
                             QStringLiteral("&German")};
    // Addresses of the members the loop fills, in the order of the names above and of kLanguages.
    QAction** items[] = {&LanguageEnglish, &LanguageFrench, &LanguageGerman};
    for (int i = 0; i < 3; ++i) {
        QAction* a = LanguageMenu->addAction(names[i]);
        a->setCheckable(true);
        a->setData(kLanguages[i].number);
        FLanguageGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] { SwitchLanguage(a->data().toInt()); });
        *items[i] = a;
    }

    HelpMenu = MainMenu->addMenu(QStringLiteral("&Help"));
    HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
    HelpMenu->menuAction()->setVisible(false);
    HelpAboutCmd = HelpMenu->addAction(QStringLiteral("&About..."));
    HelpAboutCmd->setObjectName(QStringLiteral("HelpAboutCmd"));
    connect(HelpAboutCmd, &QAction::triggered, this, [this] {
        TAboutBox box(this);
        box.exec();
    });
}

// ---------------------------------------------------------------- the note

void TMainForm::OpenNote(const QString& revKey, const QString& source, const QString& source2) {
    Database& db = dmRavloFrm->dbRavloData();
    // Only the title changes here. FFileName keeps its value, and Save and the title of a print
    // job go by that.
    setWindowTitle(QStringLiteral("Note for ") + GetSpellCheckPart(db, source));
    // The query, its handlers and its data source are made on the first call and used again for
    // later notes; only the select and its parameters change from call to call.
    if (!tbNotes) {
        tbNotes = new Query(db, {}, this);
        tbNotes->setObjectName(QStringLiteral("tbNotes"));
        tbNotes->setInsertSql(
            QStringLiteral("insert into NOTE (REVKEY, SOURCE, SOURCE2, LABEL, TAG, MEMO)\n"
                           "values (:REVKEY, :SOURCE, :SOURCE2, :LABEL, :TAG, :MEMO)"));
        // A note opened by review key and source alone may lack a second
        // source: it is found again by its missing one.
        const QString where = QStringLiteral(
            "where REVKEY = :%1REVKEY and SOURCE = :%1SOURCE\n"
            "  and coalesce(SOURCE2, '') = coalesce(cast(:%1SOURCE2 as varchar(15)), '')");
        // The placeholder in the condition becomes OLD_ here and nothing in the refresh below. The
        // update thus looks for :OLD_REVKEY, the key the row had before editing, while the refresh
        // looks for :REVKEY.
        tbNotes->setModifySql(QStringLiteral("update NOTE set REVKEY = :REVKEY, SOURCE = :SOURCE,"
                                             " SOURCE2 = :SOURCE2, LABEL = :LABEL, TAG = :TAG,"
                                             " MEMO = :MEMO\n") +
                              where.arg(QStringLiteral("OLD_")));
        tbNotes->setRefreshSql(
            QStringLiteral("select REVKEY, SOURCE, SOURCE2, LABEL, TAG, MEMO from NOTE\n") +
            where.arg(QString()));
        // The query calls back for both ends of a note's life: a new row gets its key from the F
        // fields, and closing writes the row.
        tbNotes->onNewRecord = [this](Dataset&) { tbNotesNewRecord(); };
        tbNotes->beforeClose = [this](Dataset&) { tbNotesBeforeClose(); };
        dsNotes = new DataSource(tbNotes, this);
        dsNotes->setObjectName(QStringLiteral("dsNotes"));
    }
    // Must come before the F fields and the SQL change: if another note is still open,
    // tbNotesBeforeClose writes it now, under its own key.
    tbNotes->close();
    QStringList lines = {QStringLiteral("select RevKey, Source, Source2, Label, Tag, memo"),
                         QStringLiteral("from Note"), QStringLiteral("where RevKey = :REVKEY"),
                         QStringLiteral("  and Source = :Source")};
    if (!source2.isEmpty())
        lines << QStringLiteral("  and Source2 = :Source2");
    tbNotes->setSql(lines.join(u'\n'));
    FRevKey = revKey;
    FSource = source;
    // Without a second source the select does not filter on it, so a row with any second source is
    // found. Only a newly added row gets the "X".
    FSource2 = source2.isEmpty() ? QStringLiteral("X") : source2;
    tbNotes->setParam(QStringLiteral("REVKEY"), revKey);
    tbNotes->setParam(QStringLiteral("Source"), source);
    // The parameter exists in the SQL only if the condition was added above, so both tests must
    // stay the same.
    if (!source2.isEmpty())
        tbNotes->setParam(QStringLiteral("Source2"), source2);
    Editor->setDataSource(dsNotes);
    Editor->setDataField(QStringLiteral("MEMO"));
    tbNotes->open();
    // The note's row is written on every close: added now, it is committed
    // at once, so that another user opening the same note reads it.
    if (tbNotes->isEmpty())
        AddCommittedRow(*tbNotes);
    // The row is put into the editing state even before anything is typed; that state is what
    // makes tbNotesBeforeClose post it.
    if (!tbNotes->isEmpty())
        tbNotes->edit();
    SetupRuler();
    ShowForm();
}

// Gives a row being added its key. OpenNote must have set the three fields before the row is
// added.
void TMainForm::tbNotesNewRecord() {
    tbNotes->setValue(QStringLiteral("REVKEY"), FRevKey);
    tbNotes->setValue(QStringLiteral("SOURCE"), FSource);
    tbNotes->setValue(QStringLiteral("SOURCE2"),
                      FSource2.isEmpty() ? QStringLiteral("X") : FSource2);
}

// The save path of a note. If the post throws, the commit is not reached and the exception goes on
// to whoever closed the query, such as closeEvent. The commit runs even when there was nothing to
// post, and takes in whatever else is pending in the same transaction.
void TMainForm::tbNotesBeforeClose() {
    if (tbNotes->isEditing())
        tbNotes->post();
    dmRavloFrm->transRavloData().commitRetaining();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // A field left as the window goes tells its refusal after the close.
    const FieldLink::ClosingScope closing;
    // Closing the query is the save, so it comes before the base class may let the window go.
    // Without an open note this part is passed over.
    if (tbNotes && tbNotes->isActive()) {
        // Read before the close is tried, while the window is still as the user left it.
        const bool typed = HoldsTyping(this);
        try {
            tbNotes->close();
        } catch (const std::exception& e) {
            // A lost connection is told once: a note without typing closes
            // (it loses nothing), one with typing stays and is written when
            // the database answers.
            const LossAnswer loss = AnswerConnectionLoss(&e);
            if (loss == LossAnswer::StillLost && !typed)
                return TbaseMdiChildForm::closeEvent(event);
            event->ignore();
            if (loss == LossAnswer::NotLost)
                // The note could not be written: the window stays with its text.
                GuardedApplication::reportCurrentException(false);
            return;
        } catch (...) {
            // What is not a std::exception cannot be handed to AnswerConnectionLoss, so it is
            // reported as it is and the window stays.
            event->ignore();
            GuardedApplication::reportCurrentException(false);
            return;
        }
    }
    TbaseMdiChildForm::closeEvent(event);
}

// ---------------------------------------------------------------- modes

void TMainForm::SetupRuler() {
    QString caption;
    // A hundred pairs of tab and bar, which put one mark at each tab stop.
    for (int i = 0; i < 100; ++i) caption += QStringLiteral("\t|");
    Ruler->setCaption(caption);
}

// Both settings change together: if rich text could still be pasted while plain text is stored,
// its formatting would show in the editor and be lost in the field.
void TMainForm::SetPlainTextOn() {
    Editor->setStoresPlainText(true);
    Editor->setAcceptRichText(false);
}

void TMainForm::SetPlainTextOff() {
    Editor->setStoresPlainText(false);
    Editor->setAcceptRichText(true);
}

bool TMainForm::isPlainText() const {
    return Editor->storesPlainText();
}

// Works one way only: SetPlainTextOff changes the mode back but does not show the hidden items
// again.
void TMainForm::MakePlainTextEditor() {
    SetPlainTextOn();
    for (QAction* a : FormattingItems) a->setVisible(false);
}

void TMainForm::SpellCheckCmdExecute() {
    // The note is checked as it is: rich text keeps its formatting and the
    // editor keeps its mode.
    SpellCheckServices().CheckSpelling(Editor);
    Editor->setFocus();
}

// ---------------------------------------------------------------- caret and tool bar

void TMainForm::SelectionChange() {
    // Set while the controls follow the caret and cleared once they are done. A return added in
    // between would leave it set, and the tool bar would stop answering the user.
    FUpdating = true;
    const QTextCursor cur = Editor->textCursor();
    const QTextCharFormat cf = Editor->currentCharFormat();
    // Weights heavier than bold light the button too.
    BoldButton->setChecked(cf.fontWeight() >= QFont::Bold);
    ItalicButton->setChecked(cf.fontItalic());
    UnderlineButton->setChecked(cf.fontUnderline());
    const QTextBlock block = cur.block();
    BulletsButton->setChecked(block.textList() != nullptr);
    const QStringList families = cf.fontFamilies().toStringList();
    // A format that names no family shows the document's default font. The size below falls back
    // in the same way when it is not set.
    const QString family =
        families.isEmpty() ? Editor->document()->defaultFont().family() : families.first();
    FontName->setCurrentText(family);
    const double points = cf.fontPointSize() > 0 ? cf.fontPointSize()
                                                 : Editor->document()->defaultFont().pointSizeF();
    // The box takes whole points only, so 10.5 shows as 10.
    FontSize->setValue(static_cast<int>(points));
    const QTextBlockFormat bf = cur.blockFormat();
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    // Justified text has no button of its own and shows as left-aligned.
    if (align & Qt::AlignHCenter)
        CenterAlign->setChecked(true);
    else if (align & (Qt::AlignRight | Qt::AlignTrailing))
        RightAlign->setChecked(true);
    else
        LeftAlign->setChecked(true);

    // The indents as the ruler counts them, in points: the first line from the
    // margin, the other lines from the first line.
    const double indentWidth = Editor->document()->indentWidth();
    // A paragraph's place is the sum of its margin, its own indent steps and those of its list,
    // all in pixels.
    double left = bf.leftMargin() + bf.indent() * indentWidth;
    if (const QTextList* list = block.textList())
        left += list->format().indent() * indentWidth;
    const int first = toPoints(left + bf.textIndent());
    Ruler->setIndents(first, toPoints(-bf.textIndent()), toPoints(bf.rightMargin()));
    FUpdating = false;
    UpdateCursorPos();
    UpdateEditCommands();
}

// The reverse of SelectionChange: turns the positions of the ruler's markers, in points, into the
// paragraph's margins in pixels. Only the properties belonging to the moved marker are written.
void TMainForm::RulerMarkerReleased(int marker) {
    const QTextBlockFormat bf = Editor->textCursor().blockFormat();
    const double indentWidth = Editor->document()->indentWidth();
    // The part of the indent that comes from indent steps and the list. The markers do not change
    // it, so it is subtracted from what they show.
    double listIndent = bf.indent() * indentWidth;
    if (const QTextList* list = Editor->textCursor().block().textList())
        listIndent += list->format().indent() * indentWidth;
    const double pxPerPoint = 4.0 / 3.0;
    QTextBlockFormat f;
    if (marker == TRulerBar::RightInd) {
        const int right =
            TRulerBar::RightIndentAt(Ruler->width(), Ruler->markerLeft(TRulerBar::RightInd));
        // A marker dragged beyond the edge counts as a right margin of 0.
        f.setRightMargin(std::max(right, 0) * pxPerPoint);
    } else {
        int first = toPoints(bf.leftMargin() + listIndent + bf.textIndent());
        // The first indent is read from the ruler only if its own marker was moved; otherwise it
        // comes from the paragraph's present format.
        if (marker == TRulerBar::FirstInd)
            first = TRulerBar::FirstIndentAt(Ruler->markerLeft(TRulerBar::FirstInd));
        const int left = TRulerBar::LeftIndentAt(Ruler->markerLeft(TRulerBar::LeftInd), first);
        // With first and left both 18 and no list, the margin is 36 * 4 / 3 = 48 pixels and the
        // text indent 24 - 48 = -24, the values SelectionChange turns back into 18 and 18. If the
        // list alone indents further than the markers ask, the margin stops at 0 and the text
        // indent takes up the difference.
        const double leftMargin = std::max((first + left) * pxPerPoint - listIndent, 0.0);
        f.setLeftMargin(leftMargin);
        f.setTextIndent(first * pxPerPoint - listIndent - leftMargin);
    }
    QTextCursor cur = Editor->textCursor();
    // The merge reaches every paragraph the selection touches and leaves properties not set in the
    // format alone.
    cur.mergeBlockFormat(f);
    Editor->setTextCursor(cur);
    // Sets the markers again from the values as stored, after rounding and limits.
    SelectionChange();
}

void TMainForm::ApplyCharFormat(const QTextCharFormat& format) {
    // The selection, or the attributes the caret types with.
    Editor->mergeCurrentCharFormat(format);
    // The command may have come from the font box or the size box; the focus goes back so that
    // typing continues in the text.
    Editor->setFocus();
}

void TMainForm::SetAlignment(int tag) {
    const Qt::Alignment align = tag == 1   ? Qt::AlignRight
                                : tag == 2 ? Qt::AlignHCenter
                                           : Qt::AlignLeft;
    // The absolute flag keeps left and right as they are in paragraphs that run from right to
    // left, where Qt would otherwise swap them.
    Editor->setAlignment(align | Qt::AlignAbsolute);
}

void TMainForm::SetBullets(bool on) {
    QTextCursor cur = Editor->textCursor();
    // Everything up to endEditBlock is undone in one step, so both branches must reach it.
    cur.beginEditBlock();
    if (on) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        lf.setIndent(0);  // the paragraph's own indent places the text
        QTextBlockFormat bf = cur.blockFormat();
        // Only a smaller margin is raised to make room for the marker; a paragraph already
        // indented by 24 pixels or more keeps its place.
        if (bf.leftMargin() < kBulletIndent) {
            bf.setLeftMargin(kBulletIndent);
            cur.mergeBlockFormat(bf);
        }
        // The selected paragraphs become items of one list, or the caret's paragraph alone if
        // nothing is selected.
        cur.createList(lf);
    } else {
        const QTextDocument* doc = Editor->document();
        QTextBlock b = doc->findBlock(cur.selectionStart());
        const QTextBlock end = doc->findBlock(cur.selectionEnd());
        for (;; b = b.next()) {
            if (QTextList* list = b.textList())
                list->remove(b);
            // Tested after the work, so that the last selected paragraph is handled too. The
            // second condition ends the loop if it should run past the end of the document.
            if (b == end || !b.isValid())
                break;
        }
        // An object index of -1 says that a paragraph belongs to no list.
        QTextBlockFormat plain;
        plain.setObjectIndex(-1);
        cur.mergeBlockFormat(plain);
    }
    cur.endEditBlock();
    SelectionChange();
}

void TMainForm::UpdateCursorPos() {
    const QTextCursor cur = Editor->textCursor();
    // With a selection, the position shown is that of its beginning, wherever the caret stands.
    const int pos = cur.selectionStart();
    const QTextDocument* doc = Editor->document();
    const QTextBlock block = doc->findBlock(pos);
    // Lines as shown: wrapped lines count.
    int line = 0;
    int lineStart = block.position();
    for (QTextBlock b = doc->begin(); b.isValid() && b != block; b = b.next())
        line += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    if (QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine l = layout->lineForTextPosition(pos - block.position());
        // If the layout has no line for the position, the column is counted from the start of the
        // paragraph.
        if (l.isValid()) {
            line += l.lineNumber();
            lineStart += l.textStart();
        }
    }
    StatusPanels[0]->setText(
        QString::asprintf("Line: %3d   Col: %3d", line + 1, pos - lineStart + 1));
}

void TMainForm::UpdateModified() {
    StatusPanels[1]->setText(Editor->document()->isModified() ? QStringLiteral("Modified")
                                                              : QString());
}

void TMainForm::UpdateEditCommands() {
    // Copy needs only a selection; Cut and Paste also need a text that may be changed.
    const bool selected = Editor->textCursor().hasSelection();
    EditCutCmd->setEnabled(selected && !Editor->isReadOnly());
    EditCopyCmd->setEnabled(selected);
    EditPasteCmd->setEnabled(Editor->canPaste() && !Editor->isReadOnly());
}

void TMainForm::EmbedIn(QWidget* parent) {
    TbaseMdiChildForm::EmbedIn(parent);
    // A window inside another has no menu of its own, and its file commands
    // and Exit would act on the host's text or leave a hole in it.
    MainMenu->hide();
    // Disabling also silences their keys, which hiding the menu would not do. Esc is one of the
    // keys of Exit and so no longer closes the embedded editor.
    for (QAction* a : {FileNewCmd, FileOpenCmd, FileSaveCmd, FileSaveAsCmd, FileExitCmd})
        a->setEnabled(false);
}

void TMainForm::showEvent(QShowEvent* event) {
    TbaseMdiChildForm::showEvent(event);
    UpdateCursorPos();
    UpdateModified();
    Editor->setFocus();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    TbaseMdiChildForm::resizeEvent(event);
    // A new width wraps the text differently, which moves the caret's line and column, and the
    // ruler's right marker is placed by the width as well.
    SelectionChange();
}

// ---------------------------------------------------------------- files

void TMainForm::SetFileName(const QString& name) {
    // The full path is kept for saving, while the title shows only the name without its folder.
    FFileName = name;
    setWindowTitle(QStringLiteral("%1 - %2").arg(QFileInfo(name).fileName(),
                                                 QGuiApplication::applicationDisplayName()));
}

// Returns true if the caller may replace the text: it is unchanged, was saved, or the user gave it
// up. Closing the box without a button counts as Cancel, index 2.
bool TMainForm::CheckFileSave() {
    if (!Editor->document()->isModified())
        return true;
    const int answer = ShowButtonsDialog(
        this, QStringLiteral("Save changes to %1?").arg(FFileName), windowTitle(), 3,
        MsgIcon::Question,
        {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")});
    if (answer == 2)
        return false;
    if (answer == 0) {
        // FileSave reports its errors itself and returns nothing, so the modified flag, cleared
        // only by a finished save, tells whether it worked.
        FileSave();
        // A save that did not happen keeps the text: the command stops.
        return !Editor->document()->isModified();
    }
    return true;
}

void TMainForm::FileNew() {
    if (!CheckFileSave())
        return;
    SetFileName(kUntitled);
    Editor->clear();
    Editor->document()->setModified(false);
}

// Throws if the file cannot be opened, and the present text is then untouched. The file name is
// left to the caller, who sets it once this has returned.
void TMainForm::LoadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw RavloError(QStringLiteral("Cannot open file %1: %2").arg(path, f.errorString()));
    const QByteArray bytes = f.readAll();
    // Rich text is known by its first bytes and not by the file's extension. In plain text mode
    // such a file is reduced to its text below.
    if (bytes.startsWith("{\\rtf") && !isPlainText()) {
        RtfReader(bytes).toDocument(Editor->document());
    } else {
        QString text;
        if (bytes.startsWith("{\\rtf")) {
            text = RtfReader(bytes).toPlainText();
        } else {
            // UTF-8 is tried first, and bytes that do not fit it are read as Latin-1, which has a
            // character for each byte. A byte E9 followed by a plain letter is not valid UTF-8 and
            // so becomes "é".
            QStringDecoder utf8(QStringDecoder::Utf8);
            text = utf8(bytes);
            if (utf8.hasError())
                text = QString::fromLatin1(bytes);
        }
        Editor->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    Editor->document()->setModified(false);
}

void TMainForm::SaveFile(const QString& path) {
    QByteArray bytes;
    // The extension .txt gives plain text even in rich text mode, so formatting is not written to
    // such a file. Other names get rich text unless the editor is in plain mode.
    if (isPlainText() || path.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        bytes = crlf(Editor->toPlainText()).toUtf8();
    else
        bytes = documentToRtf(*Editor->document()).toLatin1();
    WriteWholeFile(path, bytes);
    // Reached only if the write did not throw; after a failure the text still counts as modified,
    // which CheckFileSave relies on.
    Editor->document()->setModified(false);
}

namespace {
const QString kFileFilter =
    QStringLiteral("Rich Text Files (*.RTF *.rtf);;Text Files (*.TXT *.txt)");
}

void TMainForm::FileOpen() {
    if (!CheckFileSave())
        return;
    QFileDialog dlg(this, QString(), QCoreApplication::applicationDirPath(), kFileFilter);
    // The check box below can be added only to Qt's own dialog; a native one has no layout to put
    // it in.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    auto* readOnly = new QCheckBox(QStringLiteral("Open as &read-only"), &dlg);
    // Takes a new last row across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
        grid->addWidget(readOnly, grid->rowCount(), 0, 1, -1);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    try {
        LoadFile(dlg.selectedFiles().first());
    } catch (const RavloError&) {
        GuardedApplication::reportCurrentException(false);
        return;
    }
    // Name and read-only state change only after a successful load, so a failed one leaves Save
    // pointing at the earlier file.
    SetFileName(dlg.selectedFiles().first());
    // Set either way, so that a file opened without the tick can be edited again after a read-only
    // one.
    Editor->setReadOnly(readOnly->isChecked());
    Editor->setFocus();
}

void TMainForm::FileSave() {
    // A text that has never been given a name goes to Save As, which asks for one.
    if (FFileName == kUntitled) {
        FileSaveAs();
        return;
    }
    try {
        SaveFile(FFileName);
    } catch (const RavloError&) {
        GuardedApplication::reportCurrentException(false);
    }
}

void TMainForm::FileSaveAs() {
    QFileDialog dlg(this, QString(), QCoreApplication::applicationDirPath(), kFileFilter);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // Overwriting is asked below, in the program's own words.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "note" becomes "note.rtf".
    dlg.setDefaultSuffix(QStringLiteral("rtf"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const QString path = dlg.selectedFiles().first();
    // Only Yes, index 0, goes on. Closing the box counts as No, index 1, and leaves the existing
    // file alone.
    if (QFileInfo::exists(path) &&
        ShowButtonsDialog(this, QStringLiteral("OK to overwrite %1").arg(path), windowTitle(), 2,
                          MsgIcon::Question, {QStringLiteral("&Yes"), QStringLiteral("&No")}) != 0)
        return;
    try {
        SaveFile(path);
    } catch (const RavloError&) {
        GuardedApplication::reportCurrentException(false);
        return;
    }
    // Later saves go to the new file, but only once it has been written.
    SetFileName(path);
}

void TMainForm::FilesDropped(const QStringList& files) {
    // Only the first of several dropped files is opened, and unsaved text is asked about before it
    // is replaced.
    if (files.isEmpty() || !CheckFileSave())
        return;
    try {
        LoadFile(files.first());
    } catch (const RavloError&) {
        GuardedApplication::reportCurrentException(false);
        return;
    }
    SetFileName(files.first());
}

void TMainForm::FilePrint() {
    std::optional<PrintJob> job = askJobForPrinter(this);
    // Without a job there is nothing to set up, and the command ends without a message.
    if (!job)
        return;
    job->title = FFileName;
    try {
        if (!PrintJobDialog::ask(this, *job, {}))
            return;
    } catch (const RavloError& e) {
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    if (const QString failure = PrintTo(*job); !failure.isEmpty())
        QMessageBox::warning(this, windowTitle(), failure);
}

// Returns the error's message instead of throwing, and an empty text on success, so the caller
// decides how to show it.
QString TMainForm::PrintTo(const PrintJob& job) const {
    try {
        printTextDocument(*Editor->document(), job);
    } catch (const RavloError& e) {
        return e.message();
    }
    return {};
}

void TMainForm::EditFont() {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, Editor->currentFont(), this);
    if (!ok)
        return;
    QTextCharFormat f;
    // Only the properties the chosen font sets itself go into the format; the others stay as they
    // are in the selection.
    f.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    ApplyCharFormat(f);
    SelectionChange();
}

// ---------------------------------------------------------------- language

QStringList TMainForm::LanguageModuleNames(const QString& program, int localeNumber) {
    // Gives the file names to try, the longer ending first: for a program "notes" and number 1036
    // they are "notes.FRA" and "notes.FR". An unknown number gives an empty list.
    for (const Language& l : kLanguages) {
        if (l.number != localeNumber)
            continue;
        const QString abbreviation = QLatin1String(l.abbreviation);
        return {program + u'.' + abbreviation, program + u'.' + abbreviation.left(2)};
    }
    return {};
}

// Installs the first module that exists and can be loaded, and returns true. If there is none it
// returns false, with the earlier language and the ticks left as they were.
bool TMainForm::SwitchLanguage(int localeNumber) {
    const QString program = QCoreApplication::applicationFilePath();
    // The program's path without its last extension: "/opt/app/notes.exe" gives "/opt/app/notes".
    const QString base = QFileInfo(program).path() + u'/' + QFileInfo(program).completeBaseName();
    for (const QString& name : LanguageModuleNames(base, localeNumber)) {
        if (!QFileInfo::exists(name))
            continue;
        // Owned by the application and not by this window, because the translation must go on
        // working after the window is closed.
        auto* module = new QTranslator(QCoreApplication::instance());
        if (!module->load(name)) {
            delete module;
            continue;
        }
        // The previous module goes; every window hears of the change.
        if (QTranslator*& current = languageModule()) {
            // Taken out of the application before it is deleted, so that no lookup meets a deleted
            // translator.
            QCoreApplication::removeTranslator(current);
            delete current;
        }
        languageModule() = module;
        QCoreApplication::installTranslator(module);
        const QFont keep = Editor->currentFont();
        QTextCharFormat f;
        f.setFontFamilies({keep.family()});
        f.setFontPointSize(keep.pointSizeF());
        Editor->mergeCurrentCharFormat(f);
        // The tick is set from the language in force, which also covers the switch made by the
        // constructor without a click.
        for (QAction* item : FLanguageGroup->actions())
            item->setChecked(item->data().toInt() == localeNumber);
        SetupRuler();
        return true;
    }
    return false;
}
