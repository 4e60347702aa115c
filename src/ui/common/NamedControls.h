#pragma once

// Controls are made with the name that tests and the other windows find them by.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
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

// A label that names its control: a screen reader announces the control by
// the label's text, and a mnemonic in it, where there is one, moves the focus there.
inline QLabel* makeLabel(const QString& text, QWidget* control, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    return label;
}

// An in-place editor has no label of its own: each time it opens it tells
// what it edits and where ("RX Frequency, channel 12").
inline void nameEditor(QWidget* editor, const QString& what, const QString& where)
{
    const QString name = what + QStringLiteral(", ") + where;
    editor->setAccessibleName(name);
    // Qt on Linux names a list by its current entry; the description is spoken beside it.
    if (qobject_cast<QComboBox*>(editor))
        editor->setAccessibleDescription(name);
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
