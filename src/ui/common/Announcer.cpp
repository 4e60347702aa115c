/*
 * Speaks a text through the accessibility layer by showing an empty widget that is named with it
 * and registered as a notification.
 */
#include "ui/common/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace ostrilo {

namespace {

QAccessibleInterface* notificationFor(const QString& className, QObject* object)
{
    // Null leaves every other class to the remaining factories.
    if (className != QLatin1String("ostrilo::Announcer") || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
}

} // namespace

Announcer::Announcer(QWidget* parent)
    : QWidget(parent)
{
    // The static makes the factory install once per process, however many announcers are built.
    static const bool installed = [] {
        QAccessible::installFactory(notificationFor);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);
    hide();
}

void Announcer::announce(const QString& text)
{
    // Appearing is what is spoken: hidden first, so the same words twice are said twice.
    hide();
    // Named before it is shown, so that a reader meets the new words.
    setAccessibleName(text);
    show();
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace ostrilo
