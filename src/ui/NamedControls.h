#pragma once

// Controls are made with the name that tests and the other windows find them by.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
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

} // namespace ostrilo
