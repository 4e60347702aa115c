#pragma once

// Controls are made with the name that tests and the other windows find them by.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QStringList>

namespace ostrilo {

inline QComboBox* makeList(const QString& name, const QStringList& entries, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(entries);
    return box;
}

inline QCheckBox* makeCheck(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

inline QLineEdit* makeEdit(const QString& name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// A form's tab order: its fields, then its buttons. The fields get the
// form's key and focus filter; the buttons keep their own keys.
inline void chainFields(QObject* filter, const QList<QWidget*>& fields, const QList<QWidget*>& buttons)
{
    const QList<QWidget*> order = fields + buttons;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    for (QWidget* field : fields)
        field->installEventFilter(filter);
}

} // namespace ostrilo
