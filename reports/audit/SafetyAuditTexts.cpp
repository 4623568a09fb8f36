/*
 * Turns the stored codes of audit rows into printed words, sentences and table cells, working on
 * row maps and plain strings without a query or a widget. Except for SafetyAuditScore the
 * functions keep no state, so they can be called in whatever order suits a report.
 * SafetyAuditScore does its arithmetic in the constructor and afterwards just hands out results.
 * Its overall status goes into ChooseResult, whose choice picks the sentence in ResultSentence and
 * decides in the report whether the text from Notice prints. An unknown or empty code falls into a
 * default branch instead of raising an error.
 */
#include "reports/audit/SafetyAuditTexts.h"

namespace AuditTexts {

namespace {

// A column that is absent from the map reads as empty text, just like an empty value, so a name
// misspelled here or left out of a select goes unnoticed.
QString str(const QVariantMap& row, const char* column) {
    return row.value(QLatin1String(column)).toString();
}

// A count column as a number: 0 when empty or not a number.
int count(const QVariantMap& row, const QString& column) {
    // Parsing goes through the text: " 7 " gives 7, but "2.5" gives 0, where a direct QVariant
    // conversion of a double would round.
    bool ok = false;
    const int n = row.value(column).toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

}  // namespace

// FACTOR "3", ORDER_ "12", SECTION "4" and CRITICAL "C" give "Operation #12 - Section # 4
// Critical". The blank after "#" belongs to the prefix, and "Operation #" has none.
QString CategoryLine(const QVariantMap& q) {
    const QString factor = str(q, "FACTOR");
    QString prefix;
    if (factor == QLatin1String("1"))
        prefix = QStringLiteral("General # ");
    else if (factor == QLatin1String("2"))
        prefix = QStringLiteral("Driver # ");
    else if (factor == QLatin1String("3"))
        prefix = QStringLiteral("Operation #");
    else if (factor == QLatin1String("4"))
        prefix = QStringLiteral("Maintenance # ");
    else if (factor == QLatin1String("5"))
        prefix = QStringLiteral("Hazardous Material # ");
    else if (factor == QLatin1String("7"))
        prefix = QStringLiteral("Other # ");
    // A factor without a prefix, such as "6", drops the order and section numbers as well. The
    // critical mark below doesn't depend on this, so such a row with CRITICAL "A" still ends in "
    // Acute".
    QString line = prefix.isEmpty() ? QStringLiteral(" ")
                                    : prefix + str(q, "ORDER_") + QStringLiteral(" - Section # ") +
                                          str(q, "SECTION");
    const QString critical = str(q, "CRITICAL");
    if (critical == QLatin1String("C"))
        line += QStringLiteral(" Critical");
    else if (critical == QLatin1String("A"))
        line += QStringLiteral(" Acute");
    else
        line += QLatin1Char(' ');
    // Without a mark the line ends in a blank, so the result is never an empty string.
    return line;
}

// The codes are compared as exact text, so "01" or "1 " counts as unknown.
QString AnswerWord(const QString& answer) {
    if (answer == QLatin1String("1"))
        return QStringLiteral("Yes");
    if (answer == QLatin1String("0"))
        return QStringLiteral("No");
    if (answer == QLatin1String("2"))
        return QStringLiteral("N/A");
    // This single blank is also the signal ScrAnswerWord tests for; changing one means changing
    // the other.
    return QStringLiteral(" ");
}

// Leaves the three known codes to AnswerWord and steps in just for its blank: "1" gives "Yes", "3"
// stays "3", and an empty answer stays empty.
QString ScrAnswerWord(const QString& answer) {
    const QString word = AnswerWord(answer);
    return word == QLatin1String(" ") ? answer : word;
}

// Looks at the first letter alone and is case-sensitive; an empty sub-type gives false.
bool MarksBadAnswers(const QString& subType) {
    return subType.startsWith(QLatin1Char('N')) || subType.startsWith(QLatin1Char('R'));
}

// Needs the whole sub-type to be "N" or "R", unlike MarksBadAnswers, so a longer code that starts
// with N gets no asterisk. The answers are compared as stored codes, not as the words AnswerWord
// makes of them.
bool ShowsAsterisk(const QString& subType, const QString& answer, const QString& badAnswer) {
    return (subType == QLatin1String("N") || subType == QLatin1String("R")) && answer == badAnswer;
}

// Matches the full caption of the language entry, so rewording "English" or "Both English and
// Spanish" in a box must be repeated here.
QuestionLanguages QuestionTexts(const QString& languageText) {
    if (languageText == QLatin1String("English"))
        return {true, false};
    if (languageText == QLatin1String("Both English and Spanish"))
        return {true, true};
    // Everything else means Spanish alone, an empty text included, so a caller that wants another
    // default has to settle it before calling.
    return {false, true};
}

// A namespace-level const is private to its file by default; the extern declaration in the
// included header is what lets other files link to this one.
const QString kHazmatNote = QStringLiteral(
    "Note: No Hazardous Materials questions were asked because the carrier does not carry "
    "Hazardous Materials in Interstate Commerce.");

// The note speaks for the whole list of questions, so the flag has to be final when this is
// called.
QString HazmatNote(bool hazmatQuestionPrinted) {
    return hazmatQuestionPrinted ? QString() : kHazmatNote;
}

// The empty check comes first because at(0) needs at least one character. The null QChar then
// equals none of the digits and leads to "60". Later characters don't matter: "2B" gives "45". The
// number is returned as text because Notice inserts it into a sentence.
QString NoticeDays(const QString& unfitRule) {
    const QChar first = unfitRule.isEmpty() ? QChar() : unfitRule.at(0);
    return first == QLatin1Char('1') || first == QLatin1Char('2') || first == QLatin1Char('3')
               ? QStringLiteral("45")
               : QStringLiteral("60");
}

// Starts from the failed new entrant and lets later tests replace that. REVTYPE2 "N" with CAROPER1
// "X" and status "F" stays NewEntrantFailed; the same row with neither CAROPER1 nor CAROPER4 at
// "X" becomes PermanentAuthority.
ResultChoice ChooseResult(const QVariantMap& review, const QString& overallStatus) {
    ResultChoice choice = ResultChoice::NewEntrantFailed;
    if (str(review, "REVTYPE2") != QLatin1String("N") ||
        (str(review, "CAROPER1") != QLatin1String("X") &&
         str(review, "CAROPER4") != QLatin1String("X")))
        choice = ResultChoice::PermanentAuthority;
    // Comes last because a passed audit overrides both failure choices, whatever the review type.
    if (overallStatus == QLatin1String("P"))
        choice = ResultChoice::Adequate;
    return choice;
}

// The switch has no default, so a compiler that checks enum switches can point out a choice added
// later without a sentence.
QString ResultSentence(ResultChoice choice, bool spanish) {
    switch (choice) {
        case ResultChoice::NewEntrantFailed:
            return spanish ? QStringLiteral(
                                 "RESULTADO: El transportista tiene puestos controles básicos de "
                                 "seguridad inadecuados. Acción correctiva es necesaria para "
                                 "asegurar que su registracion de Nuevo Entrante no sea revocada. "
                                 "(vea sección 385.319)")
                           : QStringLiteral(
                                 "RESULT: Carrier has inadequate basic safety management controls "
                                 "in place.  Corrective action is necessary to ensure your New "
                                 "Entrant registration is not revoked (see section §385.319).");
        case ResultChoice::PermanentAuthority:
            return spanish ? QStringLiteral(
                                 "Resultados: El Transportista tiene inadecuados controles básicos "
                                 "de manejo de Seguridad.  Acciones correctivas son necesarias "
                                 "antes de suspenderle la autorización permanente.")
                           : QStringLiteral(
                                 "Result: Carrier has inadequate basic safety management controls "
                                 "in place.  Corrective action is necessary prior to granting "
                                 "permanent authority.");
        // Leaves the switch for the return below it, which also gives the function a value on
        // every path. A new choice that nobody handles would print this "adequate" sentence too.
        case ResultChoice::Adequate:
            break;
    }
    return spanish ? QStringLiteral(
                         "Resultados: El Transportista tiene adecuados controles básicos de manejo "
                         "de Seguridad.")
                   : QStringLiteral(
                         "Result: Carrier has adequate basic safety management controls in place.");
}

// Both lists fill in the same office columns in the same order: first the office address, then the
// administrator's. A column added to one language needs its place in the other and in the select
// behind the row.
QString Notice(const QVariantMap& o, const QString& days, bool spanish) {
    // Gives "city, state, zip"; empty values leave their commas standing, so a row without values
    // prints ", , ".
    const auto place = [&](const char* city, const char* state, const char* zip) {
        return str(o, city) + QStringLiteral(", ") + str(o, state) + QStringLiteral(", ") +
               str(o, zip);
    };
    QStringList lines;
    if (!spanish) {
        // The first two entries, heading and empty line, are cut off again by TrptSAResult, which
        // prints the heading as a label and keeps the text from the third line on. Adding or
        // removing an entry ahead of the first paragraph means adjusting that count.
        lines = {
            QStringLiteral("Corrective Action and/or Appeal Procedures "),
            QString(),
            QStringLiteral(
                "If the proposed result of the Safety Audit is FAIL, the Qorda (Qorda) has "
                "determined that you have not yet established the basic safety management controls "
                "necessary to ensure safe operations within the United States. The audit was "
                "required under Part 385 of Title 49 of the Code of Federal Regulations "
                "(specifically 49 CFR Part 385.307(b)) when your company applied as a \"New "
                "Entrant\" to operate in interstate commerce within the United States."),
            QString(),
            QStringLiteral(
                "In accordance with section 385.319, you are hereby advised that your NAVRO New "
                "Entrant registration will be REVOKED AND YOU WILL BE FORBIDDEN TO OPERATE IN "
                "INTERSTATE COMMERCE unless you take necessary action(s) to comply with the "
                "regulations referenced above and identified by an \"*\" as inadequate WITHIN ") +
                days +
                QStringLiteral(" DAYS OF THE DATE OF THE OFFICIAL LETTER notifying you of the "
                               "results of the safety audit."),
            QString(),
            QStringLiteral("Note: The inadequate safety management controls are identified in the "
                           "report above by an \"*\" next to the questions answered incorrectly."),
            QString(),
            QStringLiteral("Evidence of corrective action, together with any supporting "
                           "documentation, should be forwarded to:"),
            QString(),
            str(o, "ADDRESS"),
            place("CITY", "STATE", "ZIP"),
            QString(),
            QStringLiteral("You may also, depending on State laws, be subject to suspension and/or "
                           "revocation."),
            QString(),
            QStringLiteral(
                "If you believe that the Qorda has committed an error in determining that your "
                "basic safety management controls were inadequate, under 49 CFR 385.327, you may "
                "request the Qorda to conduct an administrative review. The request must explain "
                "the error you believe the Qorda committed in its determination and include a list "
                "of all factual and procedural issues in dispute. Any other information or "
                "documents that support your argument also should be included."),
            QString(),
            QStringLiteral("Your request for an administrative review and any supporting "
                           "documentation should be forwarded to:"),
            QString(),
            str(o, "FA_NAME") + QStringLiteral(", Field Administrator"),
            str(o, "SC_NAME"),
            str(o, "SC_ADDRESS"),
            place("SC_CITY", "SC_STATE", "SC_ZIP"),
            QString(),
            QStringLiteral(
                "A copy of the request also must be sent to the Division Office listed above. "
                "Although you may submit your request for an administrative review any time within "
                "90 days of the date of this notice, if we receive your request within 15 days of "
                "the date of this notice, in accordance with Section 385.327(b), the Qorda will "
                "issue a written decision before your registration is revoked and you are "
                "prohibited from operating in interstate commerce."),
            QString(),
            QStringLiteral(
                "If your NAVRO New Entrant registration is revoked you may reapply no sooner than "
                "30 days after the date of the revocation. Should that occur, you would need to "
                "initiate the application process from the beginning, including filing the "
                "appropriate forms. Additionally, you will be required to demonstrate that you "
                "have corrected all the violations described above and taken all the actions "
                "specified to remedy your safety management practices."),
        };
    } else {
        // Begins straight with the first paragraph, so TrptSAResult cuts nothing from this list. A
        // heading added here would print twice, under the label that already shows it.
        lines = {
            QStringLiteral(
                "Si el resultado de la proposición de la Auditoría de Seguridad es REPROBADO "
                "(FAIL), la Qorda (Qorda) ha determinado que usted no tiene todavía establecidos "
                "los controles básicos de administración de seguridad necesarios para asegurar "
                "operaciones seguras dentro de los Estados Unidos. La auditoria fue requerida bajo "
                "la Parte 385 del Título 49 del Código Federal de Regulaciones (específicamente 49 "
                "CFR Parte 385.307(b)) cuando su compañía aplicó como un \"Nuevo Entrante\" para "
                "operar en comercio interestatal dentro de los Estados Unidos."),
            QString(),
            QStringLiteral(
                "De acuerdo con la sección 385.319, usted está aquí notificado que su registración "
                "de NAVRO Nuevo Entrante, será REVOCADA Y USTED ESTARA PROHIBIDO DE OPERAR EN "
                "COMERCIO INTERESTATAL a menos que tome las medidas necesarias para cumplir con "
                "las regulaciones referidas arriba e identificadas por un \"*\" como inadecuadas "
                "DENTRO ") +
                days +
                QStringLiteral(" DIAS DE LA FECHA DE LA CARTA OFICIAL notificándole los resultados "
                               "de la auditoria de seguridad."),
            QString(),
            QStringLiteral("Nota: Los controles inadecuados de administración de seguridad están "
                           "identificados por un \"*\" al lado de las preguntas contestadas "
                           "incorrectamente."),
            QString(),
            QStringLiteral("Evidencia de la acción correctiva, junto con una documentación que la "
                           "sustente, deberá ser enviada a:"),
            QString(),
            str(o, "ADDRESS"),
            place("CITY", "STATE", "ZIP"),
            QString(),
            QStringLiteral(
                "Usted también podría, dependiendo de las leyes Estatales, ser sujeto de "
                "suspensión y/o revocación."),
            QString(),
            QStringLiteral(
                "Si usted cree que la Qorda ha cometido un error en determinar que sus controles "
                "básicos de administración de seguridad fueron inadecuados, bajo 49 CFR 385.327, "
                "usted puede pedir que la Qorda haga una revisión administrativa. El pedido debe "
                "explicar el error que usted cree que la Qorda cometió en su determinación e "
                "incluir una lista de todos los factores y asuntos procesales en disputa. "
                "Cualquier "
                "otra información o documentos que ayuden a su argumento también podrán ser "
                "incluidos."),
            QString(),
            QStringLiteral("Su pedido para una revisión administrativa y cualquier documentación "
                           "que le ayude deberá ser enviada a:"),
            QString(),
            str(o, "FA_NAME") + QStringLiteral(", Field Administrator"),
            str(o, "SC_NAME"),
            str(o, "SC_ADDRESS"),
            place("SC_CITY", "SC_STATE", "SC_ZIP"),
            QString(),
            QStringLiteral(
                "Una copia del pedido debe ser enviada a la Oficina de División mencionada arriba. "
                "Aún cuando puede enviar su pedido para una revisión administrativa en cualquier "
                "momento dentro de los 90 días de la fecha de este aviso, si recibimos su pedido "
                "dentro de los 15 días de la fecha de este aviso, de acuerdo con la Sección "
                "385.327(b), la Qorda emitirá una decisión escrita antes que su registración sea "
                "revocada y usted estará prohibido de operar en comercio interestatal."),
            QString(),
            QStringLiteral(
                "Si su registración de NAVRO Nuevo Entrante es revocada, usted puede reaplicar no "
                "antes de los 30 días de la fecha de revocación. Si eso ocurriera, usted "
                "necesitará "
                "iniciar el proceso de aplicación desde el principio, enviando las formas "
                "apropiadas. Adicionalmente, usted será requerido ha demostrar que usted ha "
                "corregido todas las violaciones descritas arriba y ha tomado todas las acciones "
                "específicas para remediar sus practicas de administración de seguridad."),
        };
    }
    // Each empty entry becomes a blank line: "a", "", "b" joins to a, CR LF, CR LF, b.
    // TrptSAResult splits on exactly this separator.
    return lines.join(QStringLiteral("\r\n"));
}

// --- Scoring ------------------------------------------------------------------------

SafetyAuditScore::SafetyAuditScore(const QVariantMap& r) {
    // Builds column names: 4 with "_A" gives "FACTOR4_A", and with an empty suffix "FACTOR4". The
    // steps of the constructor depend on their order: the out-of-service status must be known
    // before the points are finished, and the points before the totals.
    const auto factorColumn = [](int n, const char* suffix) {
        return QStringLiteral("FACTOR%1%2").arg(n).arg(QLatin1String(suffix));
    };
    // Anything but an exact "F" counts as passed, an empty factor included, so a status is "F" or
    // "P" from here on. Factor n is kept at index n - 1, here and in the arrays below.
    for (int n = 1; n <= 6; ++n)
        m_status[n - 1] = r.value(factorColumn(n, "")).toString() == QLatin1String("F")
                              ? QStringLiteral("F")
                              : QStringLiteral("P");

    // Stays "P" with no rate text when there are too few inspections to judge.
    m_oosStatus = QStringLiteral("P");
    const int inspections =
        count(r, QStringLiteral("INSP_SITE")) + count(r, QStringLiteral("INSP_ZOLTA"));
    // At least three inspections are needed, which also keeps the division below away from zero.
    if (inspections > 2) {
        const int outOfService =
            count(r, QStringLiteral("OOS_SITE")) + count(r, QStringLiteral("OOS_ZOLTA"));
        // One out of 3 gives 33.3 and passes, 17 out of 50 gives exactly 34 and still passes, 2
        // out of 5 gives 40 and fails. The cast to float comes before the division, as whole
        // numbers would cut 33.3 to 33.
        const float rate = float(outOfService * 100) / float(inspections);
        if (rate > 34)
            m_oosStatus = QStringLiteral("F");
        // The number is padded to four characters, so 5 prints as " -  5.0%" with two blanks after
        // the dash. The percent sign is passed as an argument, which saves escaping it in the
        // format.
        m_oosText = QStringLiteral(" - ") + QString::asprintf("%4.1f%s", double(rate), "%");
    }

    // An acute failure weighs one and a half points and a critical one a single point: 2 acute and
    // 1 critical make 4. Factor 6 has no such counts and so no place in these arrays.
    for (int n = 1; n <= 5; ++n) {
        m_critical[n - 1] = count(r, factorColumn(n, "_C"));
        m_acute[n - 1] = count(r, factorColumn(n, "_A"));
        m_points[n - 1] = 1.5f * float(m_acute[n - 1]) + float(m_critical[n - 1]);
    }
    // Index 3 is factor 4, the row in which Cells also shows the out-of-service rate. The extra
    // point has to be added after the loop that assigns the points and before the one that sums
    // them: 1 critical makes 1 point, 2 with a failed rate, and the total grows by the same point.
    if (m_oosStatus == QLatin1String("F"))
        m_points[3] += 1;
    // Factor 5 is summed whether or not Cells shows its row.
    for (int n = 0; n < 5; ++n) {
        m_totalCritical += m_critical[n];
        m_totalAcute += m_acute[n];
        m_totalPoints += m_points[n];
    }

    // A rate that is missing or not a number prints nothing.
    if (qRound(r.value(QStringLiteral("ACCIDENT")).toDouble()) != 1) {
        // Reached unless ACCIDENT rounds to 1; an empty ACCIDENT reads as 0 and gets here.
        bool ok = false;
        const double rate =
            r.value(QStringLiteral("ACC_PRATE1")).toString().trimmed().toDouble(&ok);
        if (ok)
            m_accidentText = QStringLiteral(" - ") + QString::asprintf("%7.2f", rate);
    }

    // The overall status is the stored P_RATING. It isn't derived from the points or the factor
    // statuses, so changing the point rules above changes printed numbers but not whether the
    // audit passes.
    m_overall =
        str(r, "P_RATING") == QLatin1String("F") ? QStringLiteral("F") : QStringLiteral("P");
    if (m_overall == QLatin1String("F")) {
        int failed = 0;
        // Counts the six factor statuses; the out-of-service status isn't among them. A failed
        // audit with factors 1 and 6 at "F" gets " - 2", a passed one keeps an empty text.
        for (const QString& s : m_status) failed += s == QLatin1String("F") ? 1 : 0;
        m_failedText = QStringLiteral(" - ") + QString::number(failed);
    }
    // Any non-empty operation code counts here, not just "X" as in ChooseResult. CAROPER4 alone is
    // enough; CAROPER2 counts only outside "MX", so CAROPER2 "X" with COUNTRY "MX" and no CAROPER4
    // hides the factor.
    m_showFactor5 = !str(r, "CAROPER4").isEmpty() ||
                    (!str(r, "CAROPER2").isEmpty() && str(r, "COUNTRY") != QLatin1String("MX"));
}

// Everything but "F" reads as passed, in line with the constructor.
QString SafetyAuditScore::StatusWord(const QString& status, bool spanish) {
    if (status == QLatin1String("F"))
        return spanish ? QStringLiteral("Reprobado") : QStringLiteral("FAIL");
    return spanish ? QStringLiteral("Aprobado") : QStringLiteral("PASS");
}

// The 'g' format leaves out trailing zeros, so 3 points print as "3" and not "3.0". Halves are
// exact in a float, so no rounding digits show up.
QString SafetyAuditScore::PointsText(float points) {
    return QString::number(double(points), 'g', 7);
}

// Fills all 35 cells with "-" first and then overwrites those that have a value, so a cell nobody
// sets still prints. TrptSAResult copies the table into its labels by index, which ties the Column
// order to the headings there.
SafetyAuditScore::Table SafetyAuditScore::Cells(bool spanish) const {
    Table t;
    for (auto& row : t) row.fill(QStringLiteral("-"));
    const auto word = [&](const QString& s) { return StatusWord(s, spanish); };
    for (int n = 1; n <= 5; ++n) {
        // Skipping the row leaves its five dashes in place.
        if (n == 5 && !m_showFactor5)
            continue;
        auto& row = t[size_t(n - 1)];
        row[Critical] = QString::number(m_critical[n - 1]);
        row[Acute] = QString::number(m_acute[n - 1]);
        row[Points] = PointsText(m_points[n - 1]);
        row[Status] = word(m_status[n - 1]);
    }
    // Only factors 4 and 6 have a performance text: the out-of-service and the accident rate. Each
    // joins a word and a text that may be empty, such as "FAIL - 40.0%" or just "PASS".
    t[3][Performance] = word(m_oosStatus) + m_oosText;
    t[5][Performance] = word(m_status[5]) + m_accidentText;
    // Factor 6 has no counts or points, so those three cells keep their dash.
    t[5][Status] = word(m_status[5]);
    t[6][Critical] = QString::number(m_totalCritical);
    t[6][Acute] = QString::number(m_totalAcute);
    t[6][Points] = PointsText(m_totalPoints);
    // A failed audit reads "FAIL - 2" here, with the number of failed factors; the Performance
    // cell of this row keeps its dash.
    t[6][Status] = word(m_overall) + m_failedText;
    return t;
}

}  // namespace AuditTexts
