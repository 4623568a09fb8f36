/*
 * Keeps two editable combo boxes and the review's current row in step. Load fills the lists from
 * the row; a pick or a keystroke runs choose, which looks for an official of that name and copies
 * the title into the row; when the focus leaves a box, leave stores its text. The handlers get the
 * row from review(), and without an open, non-empty table they write nothing. Their changes stay a
 * pending edit, as nothing here posts the row.
 */
#include "review/partc/PartCPeople.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "app/data/TdmRavloFrm.h"
#include "app/forms/PartWindowPolicy.h"
#include "platform/db/Table.h"
#include "platform/ui/ControlEvents.h"

PartCPeople::PartCPeople(QComboBox* person, QComboBox* contact, QObject* parent)
    : QObject(parent), m_person(person), m_contact(contact) {
    for (QComboBox* box : {person, contact}) {
        box->setEditable(true);
        // Without this, Enter in the edit would add the typed text to the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        // The box and its edit share the focus: only leaving both counts.
        const auto left = [this, box] {
            QWidget* now = QApplication::focusWidget();
            // With no focused widget, now is null and both tests fail, so that counts as leaving
            // too.
            if (box->isAncestorOf(now) || now == box)
                return;
            runOrShowError(box,
                           [this, box] { box == m_person ? cbPersonExit() : cbCorpContactExit(); });
        };
        ControlEvents::on(this, box).focusOut(left);
        ControlEvents::on(this, box->lineEdit()).focusOut(left);
    }
    const auto run = [person](auto work) {
        return [person, work] { runOrShowError(person, work); };
    };
    // These two signals come from the user only, so the items and text that fill sets do not run
    // choose.
    connect(person, &QComboBox::activated, this, run([this] { cbPersonChange(); }));
    connect(contact, &QComboBox::activated, this, run([this] { cbCorpContactChange(); }));
    connect(person->lineEdit(), &QLineEdit::textEdited, this, run([this] { cbPersonChange(); }));
    connect(contact->lineEdit(), &QLineEdit::textEdited, this,
            run([this] { cbCorpContactChange(); }));
}

PartCPeople::~PartCPeople() {
    ControlEvents::stopAll(this);
}

Dataset* PartCPeople::review() const {
    Table* r = dmRavloFrm->tblReview;
    return r->isActive() && !r->isEmpty() ? r : nullptr;
}

void PartCPeople::fill(QComboBox* box, Dataset& review, const char* column) {
    QSignalBlocker block(box);
    box->clear();
    Field* field = review.fieldByName(QLatin1String(column));
    // A name takes no more than the column holds, as a bound edit does: the
    // database would refuse a longer one only when the review is saved.
    if (box->lineEdit() && field->type() == ColumnType::Text && field->size() > 0)
        box->lineEdit()->setMaxLength(field->size());
    const QString stored = field->asString();
    // A stored name has to go in first: the index 0 chosen below relies on it.
    if (!field->isNull())
        box->addItem(stored);
    for (const char* official : {"PERSON1", "PERSON2"}) {
        const QString name = review.fieldByName(QLatin1String(official))->asString();
        // The match ignores case, so an official equal to the stored name or to the other official
        // is listed once.
        if (!name.isEmpty() && box->findText(name, Qt::MatchFixedString) < 0)
            box->addItem(name);
    }
    // Adding to an empty box selects the first item. With a null column that would show an
    // official nobody chose, so the index goes back to -1 and the edit is emptied.
    box->setCurrentIndex(review.fieldByName(QLatin1String(column))->isNull() ? -1 : 0);
    if (box->currentIndex() < 0)
        box->setEditText(QString());
}

void PartCPeople::Load(Dataset& review) {
    fill(m_person, review, "RECEIVEDBY");
    fill(m_contact, review, "CORPORATECONTACT");
}

void PartCPeople::choose(QComboBox* box, const char* titleColumn) {
    Dataset* r = review();
    if (!r)
        return;
    const QString text = box->currentText();
    for (const auto& [person, title] :
         {std::pair{"PERSON1", "TITLE1"}, std::pair{"PERSON2", "TITLE2"}}) {
        // Case is ignored, and the first match ends the loop: if both officials bear the same
        // name, TITLE1 is taken. Without a match the title stays as it is.
        if (r->fieldByName(QLatin1String(person))->asString().compare(text, Qt::CaseInsensitive) !=
            0)
            continue;
        r->edit();
        r->setValue(QLatin1String(titleColumn), r->fieldByName(QLatin1String(title))->value());
        break;
    }
    // Runs whether or not an official matched, for each keystroke as well as for a pick.
    if (onChoice)
        onChoice();
}

void PartCPeople::TakeTitles() {
    // A title typed (or taken before) is the user's: only an empty one takes
    // the official's.
    Dataset* r = review();
    if (!r)
        return;
    // The change handlers compare the text shown in the boxes, so Load must have filled them
    // before.
    if (r->fieldByName(QStringLiteral("RECTITLE"))->asString().isEmpty())
        cbPersonChange();
    if (r->fieldByName(QStringLiteral("CORPORATECONTACTTITLE"))->asString().isEmpty())
        cbCorpContactChange();
}

void PartCPeople::cbPersonChange() {
    choose(m_person, "RECTITLE");
}

void PartCPeople::cbCorpContactChange() {
    choose(m_contact, "CORPORATECONTACTTITLE");
}

void PartCPeople::leave(QComboBox* box, const char* column, const char* titleColumn) {
    Dataset* r = review();
    if (!r)
        return;
    const QString text = box->currentText();
    r->edit();
    // An empty box is stored as null, not as an empty string, which lets fill show it blank again.
    // A name that is not empty leaves the title alone.
    r->setValue(QLatin1String(column), text.isEmpty() ? QVariant() : QVariant(text));
    if (text.isEmpty())
        r->setValue(QLatin1String(titleColumn), QVariant());
}

void PartCPeople::cbPersonExit() {
    leave(m_person, "RECEIVEDBY", "RECTITLE");
}

void PartCPeople::cbCorpContactExit() {
    leave(m_contact, "CORPORATECONTACT", "CORPORATECONTACTTITLE");
}
