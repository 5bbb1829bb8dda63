/*
 * Holds the fixed choices of the currency and regional settings and the lookups over them. Choices
 * are stored elsewhere as positions in these lists, so an entry's place is part of its meaning.
 * The name and symbol lookups share one matching routine that reads the pair table in either
 * direction, and the texts they return point into that table, so callers must not free or change
 * them.
 */
#include "app/data/LCurrencyTables.h"

#include "llib/gen/LCharsets.h"

#include <cstring>
#include <iterator>
#include <string>

const char* const szaUnits[] = {"ミリ", "インチ", nullptr};
// The number of entries is repeated in kCurrencyOrderCount, and that of the next list in
// kCurrencyDigitsCount; a new entry must raise the constant too.
const char* const szaCurrencyOrder[] = {"$18.00", "18.00$", nullptr};
const char* const szaCurrencyDigits[] = {"$18", "$18.0", "$18.00", "$18.000", nullptr};

// "$18.00" with "€" gives "€18.00", and "18.00$" with "kr" gives "18.00kr". A pattern without "$"
// is copied as it is.
void LCurrencySampleText(const char* pattern, const char* symbol, char* out, size_t size) {
    const char* sign = strchr(pattern, '$');
    if (!sign) {
        LCharsetsCopyCut(out, size, pattern, strlen(pattern));
        return;
    }
    // Built from the parts around the first "$" and not searched again, so a symbol such as "C$"
    // that holds the sign itself goes in unchanged.
    std::string text(pattern, sign);
    text += symbol;
    text += sign + 1;
    LCharsetsCopyCut(out, size, text.data(), text.size());
}

// A symbol may stand here without a pair in the map below, as "Br" does; the name lookup then
// returns null.
const char* const szaCommonCurrencySymbols[] = {
    "؋",   "฿",  "B/.", "Bs",  "$b",  "¢",   "₡",  "KM",  "C$", "ден", "Дин.", "$",
    "BZ$", "J$", "NT$", "TT$", "RD$", "$U",  "Z$", "₫",   "€",  "Ft",  "CHF",  "Gs",
    "ƒ",   "₴",  "K",   "₭",   "Kč",  "kr",  "kn", "Lek", "L",  "lei", "лв",   "₺",
    "ман", "MT", "₦",   "₱",   "£",   "P",   "Q",  "R",   "R$", "៛",   "RM",   "Br",
    "руб", "₹",  "Rp",  "₪",   "S",   "S/.", "₮",  "₩",   "¥",  "zł",  nullptr};

// "リアル" and "リヤル" have no pair in the map, so choosing one of them suggests no symbol.
const char* const szaCommonCurrencyNames[] = {
    "アフガニ",     "バーツ",       "バルボア",
    "ボリバル",     "ボリビアーノ", "セディ",
    "コロン",       "兌換マルク",   "コルドバ",
    "デナール",     "ディナール",   "ドル",
    "ドン",         "ユーロ",       "フォリント",
    "スイスフラン", "グアラニー",   "ギルダー",
    "フリヴニャ",   "キナ",         "キップ",
    "コルナ",       "クローナ",     "クローネ",
    "クーナ",       "レク",         "レンピラ",
    "レウ",         "レフ",         "リラ",
    "マナト",       "メティカル",   "ナイラ",
    "ペソ",         "ポンド",       "プラ",
    "ケツァル",     "ランド",       "レアル",
    "リアル",       "リエル",       "リンギット",
    "リヤル",       "ルーブル",     "ルピー",
    "ルピア",       "シェケル",     "シリング",
    "ソル",         "ソム",         "スウェーデンクローナ",
    "テンゲ",       "トゥグルグ",   "ウォン",
    "円",           "人民元",       "ズウォティ",
    nullptr};

// The order of pairs sharing a name or a symbol decides the suggestion: "ドル" gives "$" before
// "BZ$", "ペソ" gives "₱", and "¥" gives "円" before "人民元". Sorting the table would change these.
const LCurrencyNameAndSymbol szaCurrencyNamesAndSymbolsMap[] = {
    {"アフガニ", "؋"},    {"バーツ", "฿"},        {"バルボア", "B/."},
    {"ボリバル", "Bs"},   {"ボリビアーノ", "$b"}, {"セディ", "¢"},
    {"コロン", "₡"},      {"兌換マルク", "KM"},   {"コルドバ", "C$"},
    {"デナール", "ден"},  {"ディナール", "Дин."}, {"ドル", "$"},
    {"ドル", "BZ$"},      {"ドル", "J$"},         {"ドル", "NT$"},
    {"ドル", "TT$"},      {"ドル", "Z$"},         {"ドン", "₫"},
    {"ユーロ", "€"},      {"フォリント", "Ft"},   {"スイスフラン", "CHF"},
    {"グアラニー", "Gs"}, {"ギルダー", "ƒ"},      {"フリヴニャ", "₴"},
    {"キナ", "K"},        {"キップ", "₭"},        {"コルナ", "Kč"},
    {"クローナ", "kr"},   {"クローネ", "kr"},     {"クーナ", "kn"},
    {"レク", "Lek"},      {"レンピラ", "L"},      {"レウ", "lei"},
    {"レフ", "лв"},       {"リラ", "₺"},          {"マナト", "ман"},
    {"メティカル", "MT"}, {"ナイラ", "₦"},        {"ペソ", "₱"},
    {"ペソ", "RD$"},      {"ペソ", "$U"},         {"ペソ", "$"},
    {"ポンド", "£"},      {"プラ", "P"},          {"ケツァル", "Q"},
    {"ランド", "R"},      {"レアル", "R$"},       {"リエル", "៛"},
    {"リンギット", "RM"}, {"ルーブル", "руб"},    {"ルピー", "₹"},
    {"ルピア", "Rp"},     {"シェケル", "₪"},      {"シリング", "S"},
    {"ソル", "S/."},      {"ソム", "лв"},         {"スウェーデンクローナ", " kr"},
    {"テンゲ", "лв"},     {"トゥグルグ", "₮"},    {"ウォン", "₩"},
    {"円", "¥"},          {"人民元", "¥"},        {"ズウォティ", "zł"},
};
// The map has no null entry to stop at, and the header declares it without a size, so other files
// need this count to walk it.
const size_t kCurrencyNamesAndSymbolsCount = std::size(szaCurrencyNamesAndSymbolsMap);

// Positions are tied to the header's constants: "オンタリオ" is at 8, "ケベック" at 10 and the blank choice
// at 13. Inserting or sorting entries would also shift the province numbers of the tax rates.
const char* const aszProvinces[] = {"アルバータ",
                                    "ブリティッシュコロンビア",
                                    "マニトバ",
                                    "ニューブランズウィック",
                                    "ニューファンドランド島およびラブラドル地方",
                                    "ノースウエスト準州 ",
                                    "ノバスコシア ",
                                    "ヌナブト準州 ",
                                    "オンタリオ",
                                    "プリンスエドワード島",
                                    "ケベック",
                                    "サスカチェワン ",
                                    "ユーコン",
                                    " ",
                                    nullptr};

// Format 3, order 1 and "-" give row 9. Format 3 with order 2 has no row and gives -1, as does a
// separator that is empty or longer than one character.
int LDateFormatRowFind(int format, int order, const char* separator) {
    for (int row = 0; row < kDateFormatRowCount; ++row) {
        const LDateFormatRow& date = aDateFormats[row];
        if (date.format == format && date.order == order && separator[0] == date.separator &&
            separator[1] == 0)
            return row;
    }
    return -1;
}

namespace {

// The first pair whose key side equals key, unless a pair of key already has current.
template <class Key, class Other>
const char* Match(const char* key, const char* current, Key keyOf, Other otherOf) {
    // An empty key would match no pair; returning early keeps whatever is shown now.
    if (!key[0])
        return nullptr;
    const char* first = nullptr;
    for (const LCurrencyNameAndSymbol& pair : szaCurrencyNamesAndSymbolsMap) {
        if (strcmp(keyOf(pair), key) != 0)
            continue;
        // This can come after first was set, so the walk must not stop at the first hit. For "ペソ"
        // with current "$U", "₱" is noted first, then the "$U" pair ends the search with null and
        // the user's choice stays; with current "€" the answer is "₱".
        if (strcmp(otherOf(pair), current) == 0)
            return nullptr;
        if (!first)
            first = otherOf(pair);
    }
    return first;
}

const char* NameOf(const LCurrencyNameAndSymbol& pair) {
    return pair.name;
}
const char* SymbolOf(const LCurrencyNameAndSymbol& pair) {
    return pair.symbol;
}

} // namespace

// "¥" with current "人民元" gives null, as that pair exists; with current "ドル" it gives "円".
const char* LCurrencyNameForSymbol(const char* symbol, const char* currentName) {
    return Match(symbol, currentName, SymbolOf, NameOf);
}

const char* LCurrencySymbolForName(const char* name, const char* currentSymbol) {
    return Match(name, currentSymbol, NameOf, SymbolOf);
}
