#pragma once
// Multi-line boxes hold their lines apart with "\n"; the database keeps the
// CR LF line ends that the filled documents and the tag grid expect.

class QPlainTextEdit;
class QString;

QString memoText(const QPlainTextEdit &memo);
void setMemoText(QPlainTextEdit &memo, const QString &stored);
