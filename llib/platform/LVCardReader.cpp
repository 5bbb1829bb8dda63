/*
 * Turns vCard text into records of names, organisation, mail addresses and telephone numbers.
 * LVCardReadFile loads a file within the size limit and hands its text to LVCardParse. There
 * LogicalLines undoes line breaks, ParseContentLine takes each line apart and DecodeValue brings
 * the value to UTF-8; components are split and escapes resolved only after that, because
 * separators have to be sought in decoded text. A line without a colon is passed over, while a bad
 * quoted-printable value in a property that is used costs the whole card. No state outlasts a
 * call.
 */
#include "llib/platform/LVCardReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Lower(std::string text) {
    for (char& c : text)
        c = char(tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = char(toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsValidUTF8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte tell the length: 0xE3 shifted by 4 is 14, so three bytes.
        // 0 marks a byte that cannot start a character.
        size_t length = lead < 0x80         ? 1
                        : (lead >> 5) == 6  ? 2
                        : (lead >> 4) == 14 ? 3
                        : (lead >> 3) == 30 ? 4
                                            : 0;
        // Leads 0xC0 and 0xC1 could only spell ASCII in two bytes, which UTF-8 forbids. The length
        // is checked here so that the loop below stays inside the text.
        if (!length || i + length > text.size() || (length == 2 && lead < 0xC2))
            return false;
        for (size_t j = 1; j < length; ++j)
            if ((static_cast<unsigned char>(text[i + j]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

// Expects a character that isxdigit has accepted; other characters give meaningless numbers.
int HexValue(char c) {
    return isdigit(static_cast<unsigned char>(c)) ? c - '0' : tolower(c) - 'a' + 10;
}

// Quoted-printable: false for an "=" that is followed by no two hexadecimal digits.
bool DecodeQuotedPrintable(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
            continue;
        }
        // Soft breaks are already gone after LogicalLines, so an "=" here has to start an escape.
        // A text that ends in "=4" is refused too.
        if (i + 2 >= text.size() || !isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !isxdigit(static_cast<unsigned char>(text[i + 2])))
            return false;
        // "=E3" gives 14 * 16 + 3 = 227. The loop's own step then passes the last of the three
        // characters.
        out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        i += 2;
    }
    return true;
}

// The text in UTF-8; false when the charset is unknown or the bytes are not of it.
bool ConvertToUTF8(const std::string& charset, const std::string& text, std::string& out) {
    const std::string name = Upper(charset);
    // A property without a charset is taken as UTF-8, and its bytes are checked instead of
    // converted.
    if (name.empty() || name == "UTF-8" || name == "UTF8") {
        out = text;
        return IsValidUTF8(out);
    }
    // Phones write Shift_JIS with the vendors' extensions, which code page 932 holds.
    const char* from = name == "SHIFT_JIS" || name == "SHIFT-JIS" || name == "SJIS" ||
                               name == "X-SJIS" || name == "CP932" || name == "WINDOWS-31J"
                           ? "CP932"
                           : name.c_str();
    iconv_t converter = iconv_open("UTF-8", from);
    if (converter == iconv_t(-1))
        return false;
    // Four output bytes for each input byte: a half-width katakana, one byte in code page 932,
    // needs three in UTF-8. If the room ran out, iconv would report an error and the text would be
    // refused.
    out.assign(text.size() * 4 + 4, '\0');
    char* input = const_cast<char*>(text.data());
    size_t inputLeft = text.size();
    char* output = out.data();
    size_t outputLeft = out.size();
    const size_t converted = iconv(converter, &input, &inputLeft, &output, &outputLeft);
    // Closed before the result is looked at, so that both returns below leave no converter open.
    iconv_close(converter);
    if (converted == size_t(-1) || inputLeft != 0)
        return false;
    // Cuts off the zero bytes that iconv did not fill.
    out.resize(out.size() - outputLeft);
    return IsValidUTF8(out);
}

// The escapes of text values: "\\n" and "\\N" a line end, "\\," "\\;" "\\\\" the character.
std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has no partner and is copied as it is. Before any character
        // but n and N the backslash is simply dropped.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            out += next == 'n' || next == 'N' ? '\n' : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The components of a structured value, split at each ";" that is not escaped.
std::vector<std::string> SplitComponents(const std::string& value) {
    // Starts with one part, so the result is never empty and callers may take the first part even
    // of an empty value.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            // The escape is copied whole and resolved after the split. Thus "a\;b;c" gives "a;b"
            // and "c"; resolved earlier, it would give three parts.
            parts.back() += value[i];
            parts.back() += value[++i];
        } else if (value[i] == ';') {
            parts.emplace_back();
        } else {
            parts.back() += value[i];
        }
    }
    for (std::string& part : parts)
        part = Unescape(part);
    return parts;
}

// One property line taken apart. The value is still as the file has it, encoded and escaped; the
// types are in lower case.
struct ContentLine {
    std::string name; // upper case, without a group
    std::vector<std::string> types;
    std::string encoding; // upper case
    std::string charset;
    std::string value;
};

// Splits at the first separator outside double quotes.
size_t FindOutsideQuotes(const std::string& text, char separator, size_t from = 0) {
    // Counting starts outside quotes, so from must not lie within a quoted part. Callers start at
    // 0 or just behind a separator found here.
    bool quoted = false;
    for (size_t i = from; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == separator && !quoted)
            return i;
    }
    return std::string::npos;
}

void AddTypes(std::vector<std::string>& types, const std::string& list) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        std::string type = list.substr(start, end - start);
        // The list is split before the quotes are removed, so "HOME,work" in quotes still gives
        // home and work.
        type.erase(std::remove(type.begin(), type.end(), '"'), type.end());
        if (!type.empty())
            types.push_back(Lower(type));
        start = end + 1;
    }
}

// For example, "item1.TEL;TYPE=CELL:090" gives the name TEL, the type cell and the value 090. Only
// the first colon outside quotes divides, so later ones stay in the value.
bool ParseContentLine(const std::string& line, ContentLine& out) {
    const size_t colon = FindOutsideQuotes(line, ':');
    if (colon == std::string::npos)
        return false;
    out = ContentLine();
    out.value = line.substr(colon + 1);
    const std::string head = line.substr(0, colon);
    size_t semicolon = FindOutsideQuotes(head, ';');
    std::string name = head.substr(0, semicolon);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name = name.substr(dot + 1);
    out.name = Upper(name);
    while (semicolon != std::string::npos) {
        const size_t next = FindOutsideQuotes(head, ';', semicolon + 1);
        const std::string parameter = head.substr(
            semicolon + 1, next == std::string::npos ? std::string::npos : next - semicolon - 1);
        // Moved on before the parameter is examined, because the branch for bare parameters
        // continues the loop and would otherwise meet the same one again without end.
        semicolon = next;
        const size_t equals = parameter.find('=');
        if (equals == std::string::npos) {
            // 2.1's bare parameters: types, and the encoding without its name.
            const std::string bare = Upper(parameter);
            if (bare == "QUOTED-PRINTABLE" || bare == "BASE64")
                out.encoding = bare;
            else
                AddTypes(out.types, parameter);
            continue;
        }
        const std::string key = Upper(parameter.substr(0, equals));
        const std::string value = parameter.substr(equals + 1);
        if (key == "TYPE")
            AddTypes(out.types, value);
        else if (key == "ENCODING")
            out.encoding = Upper(value);
        else if (key == "CHARSET")
            out.charset = value;
    }
    return true;
}

// Looks only in front of the colon, so the words in a value do not count.
bool IsQuotedPrintable(const std::string& line) {
    const size_t colon = FindOutsideQuotes(line, ':');
    const std::string head = Upper(line.substr(0, colon));
    return head.find("QUOTED-PRINTABLE") != std::string::npos;
}

// The logical lines: folded lines joined (a line that begins with a blank or a tab
// continues the one before it), and quoted-printable values that end with a soft break "="
// joined with the next line.
std::vector<std::string> LogicalLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    bool softBreak = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        // Tested before folding: after a soft break the next line is joined whole, since a blank
        // at its start belongs to the value.
        if (softBreak && !lines.empty()) {
            lines.back() += line;
        } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
            lines.back() += line.substr(1);
        } else {
            lines.push_back(std::move(line));
        }
        std::string& last = lines.back();
        // Tests the joined line, because a continued piece has no head to show the encoding. A
        // BASE64 value that ends in "=" is not taken for a soft break. With the "=" removed,
        // "=E5=B1=" and the next line "=B1" join to "=E5=B1=B1".
        softBreak = !last.empty() && last.back() == '=' && IsQuotedPrintable(last);
        if (softBreak)
            last.pop_back();
    }
    return lines;
}

// The decoded text value of a property; false when it cannot be decoded (the card is
// broken) and, with skip set, when the property is left out.
bool DecodeValue(const ContentLine& line, std::string& value, bool& skip) {
    skip = false;
    std::string bytes = line.value;
    if (line.encoding == "QUOTED-PRINTABLE" || line.encoding == "Q") {
        if (!DecodeQuotedPrintable(line.value, bytes))
            return false;
    } else if (!line.encoding.empty() && line.encoding != "8BIT" && line.encoding != "7BIT") {
        skip = true; // pictures and sounds
        return true;
    }
    // Text that cannot be converted loses only this property, whereas the false return above makes
    // the caller give up the card.
    if (!ConvertToUTF8(line.charset, bytes, value))
        skip = true;
    return true;
}

} // namespace

// The comparison is exact and the parser stores types in lower case, so ask for "cell", not
// "CELL".
bool LVCardTypedValue::HasType(const char* type) const {
    return std::find(types.begin(), types.end(), type) != types.end();
}

std::vector<LVCard> LVCardParse(const std::string& text) {
    std::vector<LVCard> cards;
    std::unique_ptr<LVCard> card;
    bool broken = false;
    for (const std::string& raw : LogicalLines(text)) {
        ContentLine line;
        if (!ParseContentLine(raw, line))
            continue;
        if (line.name == "BEGIN" && Upper(line.value) == "VCARD") {
            // A card that never ended is dropped with the new one's start.
            card = std::make_unique<LVCard>();
            broken = false;
            continue;
        }
        // Lines before the first BEGIN and between two cards belong to no card.
        if (!card)
            continue;
        if (line.name == "END" && Upper(line.value) == "VCARD") {
            // A broken card is read on to its END and only then dropped, so its remaining lines
            // are not taken for another card's. A card still open at the end of the text is not
            // returned either.
            if (!broken)
                cards.push_back(std::move(*card));
            card.reset();
            continue;
        }
        if (line.name != "N" && line.name != "FN" && line.name != "ORG" && line.name != "EMAIL" &&
            line.name != "TEL")
            continue;
        std::string value;
        bool skip = false;
        if (!DecodeValue(line, value, skip)) {
            // Set only for the properties chosen above; a damaged note or address does not cost
            // the card.
            broken = true;
            continue;
        }
        if (skip)
            continue;
        if (line.name == "N") {
            const std::vector<std::string> parts = SplitComponents(value);
            // The family name comes first: "山田;太郎;;;" gives 山田 as lastName and 太郎 as firstName.
            // When N, FN or ORG is repeated, the last usable one stays.
            card->lastName = parts[0];
            card->firstName = parts.size() > 1 ? parts[1] : "";
        } else if (line.name == "FN") {
            card->fullName = Unescape(value);
        } else if (line.name == "ORG") {
            // Only the first component is kept; departments after the first ";" are left out.
            card->organisation = SplitComponents(value)[0];
        } else {
            LVCardTypedValue typed{line.types, Unescape(value)};
            (line.name == "EMAIL" ? card->emails : card->phones).push_back(std::move(typed));
        }
    }
    return cards;
}

bool LVCardReadFile(const char* path, std::vector<LVCard>& cards) {
    // Cleared first, so a false return leaves no cards of an earlier file behind.
    cards.clear();
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status;
    // Asks the open descriptor and not the path, so the file that is checked is the one that is
    // read. Folders and devices are refused, and the size is tested before the buffer is
    // allocated.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        size_t(status.st_size) > kLVCardMaxFileBytes) {
        close(descriptor);
        return false;
    }
    std::string text(size_t(status.st_size), '\0');
    size_t got = 0;
    // read may deliver less than was asked for, or be interrupted by a signal before it delivers
    // anything, so it is repeated until the buffer is full.
    while (got < text.size()) {
        const ssize_t step = read(descriptor, text.data() + got, text.size() - got);
        if (step < 0 && errno == EINTR)
            continue;
        if (step <= 0)
            break;
        got += size_t(step);
    }
    close(descriptor);
    // Fewer bytes can come than fstat announced, for example when the file shrinks meanwhile; the
    // zero bytes left over must not reach the parser.
    text.resize(got);
    cards = LVCardParse(text);
    // True says that the file was opened and accepted, even if no card was found in it.
    return true;
}
