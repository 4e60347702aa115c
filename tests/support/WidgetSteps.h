#pragma once

#include "image/modMain.h"

#include <QByteArray>
#include <QComboBox>
#include <QString>

namespace ostrilo::test {

// The image bytes first..last (both included), for comparing with QByteArray::fromHex.
QByteArray bytes(const modMain& app, int first, int last);

// Picks an entry the way a user does: open the list, move to the entry, press Enter.
bool pick(QComboBox* list, const QString& text);

// Rows of keys that an editor which lists its keys has no use for (Delete,
// Tab, the caret keys), in the columns "key" and "modifiers" (both int).
void addUnlistedKeyRows();

} // namespace ostrilo::test
