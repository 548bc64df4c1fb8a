#pragma once
// Reads a JSON object of tag names and values, keeping the order of its keys
// (QJsonObject sorts them, and later values must win over earlier ones).

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

using NameValueList = QList<std::pair<QString, QString>>;

// The members of the one object in `json`, in file order. Values are strings,
// numbers (as written), true, false or null (an empty value). Anything else
// raises a QmError naming `source`, the reason and the line.
NameValueList readJsonValues(const QByteArray &json, const QString &source);
