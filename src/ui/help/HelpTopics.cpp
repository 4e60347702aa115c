#include "ui/help/HelpTopics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <array>
#include <utility>

namespace ostrilo {

namespace {

// By object name: every window and dialog, and the parts of the main window
// that have a section of their own. A window added later gets a row here
// and a section in the manual.
constexpr std::array<std::pair<const char*, const char*>, 19> kTopicByName{{
    // The main window's buttons open dialogs of their own: their sections
    // tell more than the window's.
    {"Command2", "channel-edit"},
    {"Command1", "vfo-edit"},
    {"msgMemChannel", "channel-grid"},
    {"fraFind", "grid-find"},
    {"mnuHelp", "menu-about"},
    {"fraVfo", "vfo-frame"},
    {"frmMain", "main-window"},
    {"frmMrEdit", "channel-edit"},
    {"frmVfoEdit", "vfo-edit"},
    {"frmOptFeatures", "option-features"},
    {"frmModelInfo", "model"},
    {"frmMemoryMap", "memory-map"},
    {"frmEmbMsg", "embedded-message"},
    {"frmRadio", "radio-presets"},
    {"frmClone", "transfer-window"},
    {"frmPortDevices", "port-devices"},
    {"frmAbout", "about"},
    {"frmImportPlacement", "csv-placement"},
    {"frmReport", "csv-report"},
}};

// One window serving several commands: its caption tells which one.
struct CaptionTopic {
    const char* object;
    const char* caption;
    const char* topic;
};
constexpr std::array<CaptionTopic, 2> kTopicByCaption{{
    {"frmReport", "Verify Radio", "verify-radio"},
    {"frmReport", "Paste from Clipboard", "grid-clipboard"},
}};

// Menu items whose command has a section of its own, more particular than
// their help context number (or where they have none).
constexpr std::array<std::pair<const char*, const char*>, 21> kTopicByItem{{
    {"mnuFile_ImportCsv", "csv-import"},
    {"mnuFile_ExportCsv", "csv-export"},
    {"mnuFile_Print", "printing"},
    {"mnuFile_ExportPdf", "printing"},
    {"mnuFile_BackupFolder", "backups"},
    {"mnuEdit_Undo", "undo"},
    {"mnuEdit_Redo", "undo"},
    {"mnuEdit_MoveUp", "grid-move-sort"},
    {"mnuEdit_MoveDown", "grid-move-sort"},
    {"mnuEdit_SortByFrequency", "grid-move-sort"},
    {"mnuEdit_SortByName", "grid-move-sort"},
    {"mnuEdit_Compact", "grid-move-sort"},
    {"mnuEdit_Find", "grid-find"},
    {"mnuEdit_PasteFromClipboard", "grid-clipboard"},
    {"mnuProgram_Read", "reading"},
    {"mnuProgram_Write", "writing"},
    {"mnuProgram_Verify", "verify-radio"},
    {"mnuProgram_VerifyAfterWriting", "verify-after-writing"},
    {"mnuCOM_PortDevices", "port-devices"},
    {"mnuHelp_Manual", "help-window"},
    {"mnuHelp_About", "about"},
}};

// The help context numbers that the menus and the grid carry.
struct ContextRange {
    int first;
    int last;
    const char* topic;
};
constexpr std::array<ContextRange, 13> kTopicByContext{{
    {2, 2, "menu-file"},
    {2000, 2999, "menu-file"},
    {3, 3, "model"},
    {3000, 3999, "model"},
    {1001, 1005, "channel-menu"},
    {4, 4, "menu-edit"},
    {4100, 4199, "option-features"},
    {4300, 4399, "radio-presets"},
    {4400, 4499, "embedded-message"},
    {5, 5, "menu-program"},
    {5000, 5999, "reading-and-writing"},
    {6, 6, "menu-com-port"},
    {7007, 7012, "channel-grid"},
}};

int contextOf(const QObject* object)
{
    return object ? object->property("helpContext").toInt() : 0;
}

// A highlighted menu item's section: by its command, then by its number.
QString topicOfItem(const QAction* item)
{
    if (!item)
        return {};
    for (const auto& [name, topic] : kTopicByItem)
        if (item->objectName() == QLatin1String(name))
            return QString::fromLatin1(topic);
    return HelpTopicForContext(contextOf(item));
}

} // namespace

QString HelpTopicForContext(int helpContext)
{
    for (const ContextRange& range : kTopicByContext)
        if (helpContext >= range.first && helpContext <= range.last)
            return QString::fromLatin1(range.topic);
    return {};
}

QString HelpTopicFor(const QWidget* widget)
{
    // Up from the widget through its windows: a dialog's parent is the
    // window it was opened over, a message box's the dialog behind it.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* menu = qobject_cast<const QMenu*>(w)) {
            // The highlighted item first, then the menu itself.
            for (const QString& topic : {topicOfItem(menu->activeAction()), HelpTopicForContext(contextOf(menu))})
                if (!topic.isEmpty())
                    return topic;
        }
        // A menu title highlighted in the bar (Alt, then the arrows).
        if (const auto* bar = qobject_cast<const QMenuBar*>(w))
            if (const QString topic = topicOfItem(bar->activeAction()); !topic.isEmpty())
                return topic;
        const QString name = w->objectName();
        for (const CaptionTopic& entry : kTopicByCaption)
            if (name == QLatin1String(entry.object) && w->windowTitle() == QLatin1String(entry.caption))
                return QString::fromLatin1(entry.topic);
        for (const auto& [object, topic] : kTopicByName)
            if (name == QLatin1String(object))
                return QString::fromLatin1(topic);
    }
    return {};
}

QStringList AllHelpTopics()
{
    QStringList topics;
    for (const auto& entry : kTopicByName)
        topics << QString::fromLatin1(entry.second);
    for (const CaptionTopic& entry : kTopicByCaption)
        topics << QString::fromLatin1(entry.topic);
    for (const auto& entry : kTopicByItem)
        topics << QString::fromLatin1(entry.second);
    for (const ContextRange& range : kTopicByContext)
        topics << QString::fromLatin1(range.topic);
    topics.removeDuplicates();
    return topics;
}

} // namespace ostrilo
