#include "app/services/THtmlHelp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include "app/services/TEmailServices.h"
#include "platform/io/ProgramFolder.h"
#include "platform/services/HelpWindow.h"

namespace {
THtmlHelp* g_help = nullptr;
}

THtmlHelp* THtmlHelp::instance() {
    return g_help;
}

THtmlHelp::THtmlHelp(QObject* parent) : QObject(parent) {
    g_help = this;
    Notify = [](const QString& title, const QString& text) {
        QMessageBox::warning(QApplication::activeWindow(), title, text);
    };
    m_folder = ProgramFolder::file(QStringLiteral("Help"));
    const QString ids = ProgramFolder::file(QStringLiteral("HelpIds.dat"));
    const bool haveTopics = QFileInfo(QDir(m_folder).filePath(HelpIndex::contentsTopic())).isFile();
    if (haveTopics && m_index.load(ids)) {
        m_connected = true;
        return;
    }
    // Shown after construction so that a caller can replace Notify first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (Notify)
                Notify(QStringLiteral("Ravlo Help not Available"),
                       QStringLiteral("The Ravlo Help file and/or data file were not found; "
                                      "context-sensitive Help is unavailable.\n") +
                           TEmailServices::SupportNotice());
        },
        Qt::QueuedConnection);
}

THtmlHelp::~THtmlHelp() {
    if (g_help == this)
        g_help = nullptr;
    delete m_window.data();
}

QString THtmlHelp::TopicForContext(int contextNumber) const {
    return m_index.topicForContext(contextNumber);
}

int THtmlHelp::ContextOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const int context = w->property("HelpContext").toInt();
        if (context != 0)
            return context;
    }
    return 0;
}

void THtmlHelp::ShowHelpFor(const QWidget* widget, const QWidget* fallback) {
    const int context = ContextOf(widget ? widget : fallback);
    HelpHandler(context ? int(HELP_CONTEXT) : int(HELP_CONTENTS), context);
}

bool THtmlHelp::HelpHandler(int command, const QVariant& data) {
    if (!m_connected)
        return true;
    switch (command) {
        case HELP_QUIT:
            CallHtmlHelp(HELP_QUIT, {});
            break;
        case HELP_CONTENTS:
        case HELP_FINDER:
            CallHtmlHelp(HELP_CONTENTS, HelpIndex::contentsTopic());
            break;
        case HELP_KEY:
        case HELP_COMMAND: {
            const QString keyword = data.toString();
            const QString topic = findTopicByKeyword(keyword);
            if (topic.isEmpty() && Notify)
                Notify(QStringLiteral("Help Topic not Found"),
                       QStringLiteral("Topic %1 was not found in Ravlo Help.\n").arg(keyword) +
                           TEmailServices::SupportNotice());
            CallHtmlHelp(HELP_CONTEXT, topic.isEmpty() ? HelpIndex::contentsTopic() : topic);
            break;
        }
        default:
            CallHtmlHelp(HELP_CONTEXT, TopicForContext(data.toInt()));
            break;
    }
    return true;
}

int THtmlHelp::CallHtmlHelp(int command, const QString& topic) {
    if (command == HELP_QUIT) {
        if (m_window)
            m_window->close();
        return 0;
    }
    if (!m_window) {
        m_window = new HelpWindow(m_folder, HelpIndex::contentsTopic());
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_window->showTopic(topic);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return 1;
}

QString THtmlHelp::findTopicByKeyword(const QString& keyword) const {
    if (keyword.trimmed().isEmpty())
        return {};
    static const QRegularExpression title(
        QStringLiteral("<title>(.*?)</title>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QDir dir(m_folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")},
                                             QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const auto m = title.match(QString::fromUtf8(f.read(4096)));
        if (m.hasMatch() && m.captured(1).contains(keyword.trimmed(), Qt::CaseInsensitive))
            return name;
    }
    return {};
}

HelpWindow* THtmlHelp::window() const {
    return m_window.data();
}
