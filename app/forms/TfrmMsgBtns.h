#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;

// The icons a message box can carry.
enum class MsgIcon { None, Error, Warning, Question, Information };

// A message box whose buttons carry the caller's captions. Its tag is the
// index of the pressed button.
class TfrmMsgBtns : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMsgBtns(QWidget* parent = nullptr);

    // Lays out the message, icon and buttons (all sizes in pixels).
    void Build(const QString& message, const QString& caption, int buttonsPerRow, MsgIcon icon,
               const QStringList& buttonCaptions);

    int tag() const { return m_tag; }
    QLabel* lblMessage() const { return m_lblMessage; }
    QLabel* IconImage() const { return m_iconImage; }
    const QList<QPushButton*>& buttons() const { return m_buttons; }

    // What closing the window without a button means: the "Cancel" button,
    // else the "No" button, else the only button; -1 when none of these.
    static int CloseResult(const QStringList& buttonCaptions);

public slots:
    void reject() override;

private:
    void ButtonClick();

    int m_tag = 0;
    int m_closeResult = 0;
    QLabel* m_lblMessage;
    QLabel* m_iconImage = nullptr;
    QList<QPushButton*> m_buttons;
};

// Shows the message box modally and returns the index (from 0) of the pressed
// button; closing it without a button gives TfrmMsgBtns::CloseResult. Owner and
// Reserved are accepted for the callers' sake and not used.
int ShowButtonsDialog(QWidget* owner, const QString& message, const QString& caption,
                      int buttonsPerRow, MsgIcon icon, const QStringList& buttonCaptions,
                      int reserved = 0);
