#pragma once

#include <QPointer>
#include <functional>

#include "app/forms/TbaseMdiChildForm.h"
#include "platform/ui/DbRichMemo.h"

class DataSource;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
struct PrintJob;
class QSpinBox;
class QStatusBar;
class QTextCharFormat;
class QToolBar;
class Query;
class TRulerBar;

// The editor of a note: a rich-text memo that stores RTF, or plain text with
// "\r\n" line ends in plain-text mode. Its text is inset by the ruler's gutter
// on the left and the right, and its default tab stops lie every half inch.
class TDbRichEdit : public DbRichMemo {
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit TDbRichEdit(QWidget* parent = nullptr);
    QString value() const;
    // Loads a stored text; plain-text mode shows an RTF text without its
    // formatting. The loaded text counts as unmodified.
    void setValue(const QString& v);

    // Called with the local files dropped on the editor; none set: dropped
    // files are not taken.
    std::function<void(const QStringList&)> onFilesDropped;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    // The text runs one caret's width short of the right gutter: the caret
    // at the end of a right-aligned line shows (the document has no margin).
    void resizeEvent(QResizeEvent* event) override;
};

// The notes editor: a note of a review in an MDI window (OpenNote), an editor
// embedded in another window and bound to that window's field, or a plain-text
// editor (MakePlainTextEditor). Closing the note window writes the note and
// commits it without asking.
class TMainForm : public TbaseMdiChildForm {
    Q_OBJECT
public:
    TMainForm(QWidget* owner, bool asMdiChild = false, bool useMaximized = true);
    ~TMainForm() override;

    // Opens the NOTE row of review revKey, source and source2 (by review key
    // and source alone when source2 is empty), making it when there is none,
    // and shows the window.
    void OpenNote(const QString& revKey, const QString& source, const QString& source2);
    void SetupRuler();
    void SetPlainTextOn();
    void SetPlainTextOff();
    // Plain text, and the formatting controls hidden for the window's life.
    void MakePlainTextEditor();
    void EmbedIn(QWidget* parent) override;

    // Prints the note for job: the failure's text, empty when it printed.
    // (The print command asks for the printer, then prints through this.)
    QString PrintTo(const PrintJob& job) const;

    // The file names tried for a locale, in order ("Ravlo.ENU", "Ravlo.EN").
    static QStringList LanguageModuleNames(const QString& program, int localeNumber);

    // The editor itself: the windows that embed a note bind and read it.
    TDbRichEdit* Editor;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isPlainText() const;

    // The commands.
    void SpellCheckCmdExecute();
    void FileNew();
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void FilePrint();
    void EditFont();
    // Loads or writes a file: RTF, or text for a ".txt" file or in
    // plain-text mode. Throws RavloError naming the file when it fails.
    void LoadFile(const QString& path);
    void SaveFile(const QString& path);
    // Asks "Save changes to %s?" when the text is modified; false when the
    // user cancels (or a wanted save did not happen).
    bool CheckFileSave();
    // Switches the editor to a language (locale numbers 1033, 1036, 1031)
    // when a translation module for it lies beside the program; true when one
    // was loaded.
    bool SwitchLanguage(int localeNumber);

    // Applies the ruler's marker positions to the selected paragraphs.
    void RulerMarkerReleased(int marker);
    // Refreshes the tool bar, the ruler and the status bar from the caret.
    void SelectionChange();

    TRulerBar* Ruler;
    QMenuBar* MainMenu;
    QToolBar* StandardToolBar;
    QComboBox* FontName;
    QSpinBox* FontSize;
    QStatusBar* StatusBar;
    QLabel* StatusPanels[3];
    QMenu *FileMenu, *EditMenu, *LanguageMenu, *HelpMenu;
    QAction *FileNewCmd, *FileOpenCmd, *FileSaveCmd, *FileSaveAsCmd, *FilePrintCmd, *SpellCheckCmd,
        *FileExitCmd;
    QAction *EditUndoCmd, *EditCutCmd, *EditCopyCmd, *EditPasteCmd, *EditFontCmd;
    QAction *BoldButton, *ItalicButton, *UnderlineButton, *LeftAlign, *CenterAlign, *RightAlign,
        *BulletsButton;
    QAction *LanguageEnglish, *LanguageFrench, *LanguageGerman, *HelpAboutCmd;
    // The tool-bar items that MakePlainTextEditor hides.
    QList<QAction*> FormattingItems;

    // The note's dataset (made by OpenNote) and its data source.
    Query* tbNotes = nullptr;
    DataSource* dsNotes = nullptr;

    void buildActions();
    void buildToolBar();
    void buildMenus();
    void SetFileName(const QString& name);
    void UpdateCursorPos();
    void UpdateModified();
    void UpdateEditCommands();
    void ApplyCharFormat(const QTextCharFormat& format);
    void SetAlignment(int tag);
    void SetBullets(bool on);
    void tbNotesNewRecord();
    void tbNotesBeforeClose();
    void FilesDropped(const QStringList& files);

    QString FRevKey, FSource, FSource2;
    QString FFileName;
    bool FUpdating = false;
    QActionGroup* FAlignGroup = nullptr;
    QActionGroup* FLanguageGroup = nullptr;
};
