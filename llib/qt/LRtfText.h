#pragma once
// RTF as far as the edit view needs it: the text of an RTF document (its formatting is
// dropped), and a plain-text RTF document for a text.

#include <QByteArray>
#include <QString>

// The visible text of RTF bytes: paragraphs and line breaks become "\n", tabs "\t",
// "\'hh" a byte of the document's code page (Windows-1252, or Shift JIS for 932), "\uN"
// the character N; destinations (font and colour tables, "\*" groups) are skipped.
// False when the bytes do not start as an RTF document.
bool LRtfToText(const QByteArray& rtf, QString& text);
// A plain-text RTF document for text.
QByteArray LRtfFromText(const QString& text);
