/*
 * Turns RTF bytes into plain text in one forward pass, and writes plain text back as a small RTF
 * document. The reader keeps a stack of groups that tells whether text counts, and gathers bytes
 * outside ASCII until a character, a brace or the end has them decoded together. The writer uses
 * escapes that the reader undoes.
 */
#include "llib/qt/LRtfText.h"

#include <QStringDecoder>

#include <cctype>
#include <vector>

namespace {

bool IsSkippedDestination(const QByteArray& word) {
    static const char* const kSkipped[] = {"fonttbl", "colortbl",  "stylesheet",
                                           "info",    "pict",      "header",
                                           "footer",  "listtable", "listoverridetable"};
    for (const char* skipped : kSkipped)
        if (word == skipped)
            return true;
    return false;
}

} // namespace

bool LRtfToText(const QByteArray& rtf, QString& text) {
    text.clear();
    if (!rtf.startsWith("{\\rtf"))
        return false;
    struct Group {
        bool skip;
        int ucSkip;
    };
    std::vector<Group> groups{{false, 1}};
    // In Shift JIS \'82\'a0 is one character, so the two bytes must reach the decoder in one call.
    QByteArray pendingBytes; // \'hh bytes, decoded together
    QByteArray codePage = "Windows-1252";
    int skipChars = 0;
    auto flushBytes = [&] {
        if (pendingBytes.isEmpty())
            return;
        QStringDecoder decoder(codePage.constData());
        text +=
            decoder.isValid() ? decoder.decode(pendingBytes) : QString::fromLatin1(pendingBytes);
        pendingBytes.clear();
    };
    auto emitChar = [&](QChar c) {
        // Earlier bytes go out first, or they would land behind this character.
        flushBytes();
        if (!groups.back().skip)
            text += c;
    };
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n;) {
        char c = rtf[i];
        if (c == '{') {
            flushBytes();
            // The copy inherits both settings: in {\fonttbl{\f0\fnil;}} the inner group is skipped
            // too, so its ";" never reaches the text. The closing brace brings the outer settings
            // back.
            groups.push_back(groups.back());
            ++i;
        } else if (c == '}') {
            flushBytes();
            if (groups.size() > 1)
                groups.pop_back();
            ++i;
        } else if (c == '\\' && i + 1 < n) {
            char next = rtf[i + 1];
            if (next == '\\' || next == '{' || next == '}') {
                if (skipChars > 0)
                    --skipChars;
                else
                    emitChar(QLatin1Char(next));
                i += 2;
            } else if (next == '\'' && i + 3 < n) {
                bool ok = false;
                int byte = rtf.mid(i + 2, 2).toInt(&ok, 16);
                // A \'hh escape counts as one fallback character, like an escaped brace or a plain
                // byte.
                if (skipChars > 0)
                    --skipChars;
                else if (ok && !groups.back().skip)
                    pendingBytes.append(static_cast<char>(byte));
                i += 4;
            } else if (next == '*') {
                groups.back().skip = true;
                i += 2;
            } else if (std::isalpha(static_cast<unsigned char>(next))) {
                qsizetype j = i + 1;
                while (j < n && std::isalpha(static_cast<unsigned char>(rtf[j])))
                    ++j;
                QByteArray word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < n && rtf[k] == '-')
                    ++k;
                while (k < n && std::isdigit(static_cast<unsigned char>(rtf[k])))
                    ++k;
                bool hasParam = k > j;
                int param = hasParam ? rtf.mid(j, k - j).toInt() : 0;
                // One space only ends the control word and is no text; a second one would be kept.
                if (k < n && rtf[k] == ' ')
                    ++k;
                i = k;
                if (word == "par" || word == "line")
                    emitChar(QLatin1Char('\n'));
                else if (word == "tab")
                    emitChar(QLatin1Char('\t'));
                else if (word == "ansicpg" && hasParam)
                    codePage = param == 932 ? "Shift-JIS" : "Windows-" + QByteArray::number(param);
                else if (word == "uc" && hasParam)
                    groups.back().ucSkip = param;
                else if (word == "u" && hasParam) {
                    emitChar(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
                    skipChars = groups.back().ucSkip;
                } else if (IsSkippedDestination(word))
                    groups.back().skip = true;
            } else {
                i += 2; // a control symbol without text
            }
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else {
            if (skipChars > 0)
                --skipChars;
            else if (!groups.back().skip && static_cast<unsigned char>(c) >= 0x80)
                pendingBytes.append(c);
            else if (!groups.back().skip) {
                flushBytes();
                text += QLatin1Char(c);
            }
            ++i;
        }
    }
    flushBytes();
    return true;
}

QByteArray LRtfFromText(const QString& text) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fnil;}}\\f0 ";
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            rtf += '\\';
            rtf += static_cast<char>(u);
        } else if (u == '\n') {
            // The line feed ends the control word and is ignored on reading. Other control
            // characters, such as a carriage return, match no branch and are dropped, so "\r\n"
            // gives one \par.
            rtf += "\\par\n";
        } else if (u == '\t') {
            rtf += "\\tab ";
        } else if (u >= 0x20 && u < 0x80) {
            rtf += static_cast<char>(u);
        } else if (u >= 0x80) {
            rtf += "\\u" + QByteArray::number(static_cast<int16_t>(u)) + '?';
        }
    }
    rtf += '}';
    return rtf;
}
