/*
 * Searches an address for a country by going through szaCountryOptions twice. The first pass asks
 * a name's rule, where kFirstPassRules has one, whether its telling words stand in the address;
 * the second strips the common parts from each name and looks for any word that remains. A rule of
 * a late name therefore beats a leftover word of an early one. Both passes ask the same prepared
 * Address, and the first name that fits ends the search.
 */
#include "app/data/LAddressCountry.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LCountryTable.h"
#include "llib/gen/LInputText.h"
#include "llib/gen/LString.h"
#include "llib/gen/LStringFunctions.h"

#include <cstring>

// NameWords walks this up to the closing nullptr, so that entry has to stay last. The texts are
// taken out one after another, each from what the earlier ones left.
const char* const szaParseAddressCountryExceptions[] = {
    "アイスランド", "アイスランド", "共和国", "共和国", "米領", "英領", "仏領",
    "セント ",      "サン族 ",      "ギニア", "岬",     "王国", "王国", "省",
    "省",           "連合",         "領地",   "占領",   "民主", "中央", "辺境",
    "マイナー",     "マイナー",     "北部",   "西部",   "東",   "南",   "イスラム主義",
    "新規 ",        " および ",     "アル ",  "(",      ")",    "、",   "-",
    nullptr,
};

namespace {

// The prepared address: lower-cased, commas and full stops made spaces, blanks collapsed.
class Address {
public:
    explicit Address(const char* text) {
        // A text longer than the buffer is cut, so a country named beyond that point is not found.
        // The blanks are collapsed last because the two replacements can leave several spaces in a
        // row.
        LCharsetsCopyCut(m_szText, sizeof m_szText, text, strlen(text));
        LCharsetsLowerCase(m_szText);
        LStringReplaceChar(m_szText, ',', ' ');
        LStringReplaceChar(m_szText, '.', ' ');
        LQVCleanupWhitespace(m_szText);
    }
    bool Has(const char* word) const { return LQVFindWord(m_szText, word) != 0; }

private:
    char m_szText[kLFixedBufferSize];
};

struct CountryRule {
    // Has to equal an entry of szaCountryOptions byte for byte: rules are looked up by the list's
    // names, so one under another spelling is never asked.
    const char* pszName;
    bool (*holds)(const Address& a);
};

// Shared by two rules that マイナー tells apart: with it the address goes to 合衆国領有小離島, without it to
// アメリカ合衆国, so the two never hold together.
bool UnitedStatesNamed(const Address& a) {
    return (a.Has("連合") && a.Has("州")) || a.Has("アメリカ合衆国");
}

// Country names whose telling words differ from the name itself.
constexpr CountryRule kFirstPassRules[] = {
    {"アメリカ合衆国", [](const Address& a) { return UnitedStatesNamed(a) && !a.Has("マイナー"); }},
    {"イギリス",
     [](const Address& a) {
         return (a.Has("連合") && a.Has("王国")) || a.Has("イギリス") || a.Has("スコットランド") ||
                a.Has("ウェールズ") || (a.Has("北部") && a.Has("アイルランド"));
     }},
    {"アラブ首長国連邦",
     [](const Address& a) {
         return (a.Has("連合") && a.Has("アラブ")) || a.Has("首長国連邦") ||
                a.Has("アラブ首長国連邦");
     }},
    {"バチカン市国", [](const Address& a) { return a.Has("バチカン"); }},
    {"ロシア連邦", [](const Address& a) { return a.Has("ロシア"); }},
    {"台湾", [](const Address& a) { return a.Has("台湾"); }},
    {"朝鮮民主主義人民共和国", [](const Address& a) { return a.Has("韓国") && a.Has("民主"); }},
    {"大韓民国", [](const Address& a) { return a.Has("韓国"); }},
    {"マケドニア旧ユーゴスラビア共和国",
     [](const Address& a) { return a.Has("マケドニア") || a.Has("ユーゴスラビア"); }},
    {"ベトナム",
     [](const Address& a) { return a.Has("ベトナム") || (a.Has("ベト") && a.Has("ナム")); }},
    {"ラオス人民民主共和国", [](const Address& a) { return a.Has("ラオス"); }},
    {"リビアアラブ国",
     [](const Address& a) { return a.Has("リビア") || a.Has("ジャマーヒリーヤ"); }},
    {"シリア・アラブ共和国", [](const Address& a) { return a.Has("シリア"); }},
    {"イランイスラム共和国", [](const Address& a) { return a.Has("イラン"); }},
    {"ミクロネシア連邦", [](const Address& a) { return a.Has("ミクロネシア"); }},
    {"パレスチナ占領地域", [](const Address& a) { return a.Has("パレスチナ"); }},
    {"中央アフリカ共和国",
     [](const Address& a) { return a.Has("中央") && (a.Has("アフリカ人") || a.Has("アフリカ")); }},
    {"南アフリカ",
     [](const Address& a) { return a.Has("南") && (a.Has("アフリカ") || a.Has("アフリカ人")); }},
    {"コートジボアール",
     [](const Address& a) {
         return (a.Has("コート") && (a.Has("ジボアール") || a.Has("コートジボアール"))) ||
                (a.Has("コートジボアール") && a.Has("沿岸地方"));
     }},
    {"タンザニア連合共和国", [](const Address& a) { return a.Has("タンザニア"); }},
    {"コンゴ民主共和国", [](const Address& a) { return a.Has("コンゴ"); }},
    {"南ジョージア島・南サンドイッチ諸島",
     [](const Address& a) { return a.Has("グルジア") || a.Has("サンドイッチ"); }},
    {"英領バージン諸島", [](const Address& a) { return a.Has("ヴァージン") && a.Has("英領"); }},
    {"米領ヴァージン諸島", [](const Address& a) { return a.Has("ヴァージン"); }},
    {"仏領極南諸島",
     [](const Address& a) { return a.Has("仏領") && (a.Has("南部") || a.Has("南")); }},
    {"英領インド洋地域", [](const Address& a) { return a.Has("インド") && a.Has("英領"); }},
    {"オランダ領アンティル諸島",
     [](const Address& a) { return a.Has("アンチル列島") && a.Has("オランダ"); }},
    {"合衆国領有小離島",
     [](const Address& a) { return UnitedStatesNamed(a) && a.Has("マイナー"); }},
};

// Null means that the name has no rule and waits for the second pass. The order of the rules
// decides nothing between countries: where two hold, as for 韓国 with 民主, the name standing earlier
// in szaCountryOptions wins.
const CountryRule* FindRule(const char* name) {
    for (const CountryRule& rule : kFirstPassRules)
        if (strcmp(rule.pszName, name) == 0)
            return &rule;
    return nullptr;
}

// The words of a country name that are left when the exceptions are taken out.
void NameWords(const char* name, char* out) {
    LCharsetsCopyCut(out, kLFixedBufferSize, name, strlen(name));
    LCharsetsLowerCase(out);
    // Every exception is at least one byte long, so a space in its place never lengthens
    // the text.
    for (const char* const* exception = szaParseAddressCountryExceptions; *exception; ++exception)
        LStringReplaceText(out, *exception, " ");
    // By now 中央アフリカ共和国 has lost 共和国 and 中央 and keeps アフリカ. AnyWordOccurs cuts the rest at its
    // spaces, so the runs left by the replacements are closed up first.
    LQVCleanupWhitespace(out);
}

// Cuts the words in place by writing a zero over each space, so the caller's text is used up
// afterwards. An empty text gives false without asking the address.
bool AnyWordOccurs(const Address& address, char* words) {
    for (char* word = words; *word;) {
        char* space = strchr(word, ' ');
        if (space)
            *space = 0;
        if (address.Has(word))
            return true;
        if (!space)
            break;
        word = space + 1;
    }
    return false;
}

// The search writes to out only here, which is how a failed one leaves it untouched.
bool Answer(const char* name, char* out) {
    utf8strlcpy(out, name, kLFixedBufferSize);
    return true;
}

} // namespace

bool LQVParseAddressCountry(const char* address, char* out) {
    // The prepared address.
    Address prepared(address ? address : "");
    // Names with telling words, in the list's order.
    for (const char* const* name = szaCountryOptions; *name; ++name) {
        const CountryRule* rule = FindRule(*name);
        if (rule && rule->holds(prepared))
            return Answer(*name, out);
    }
    // Any word left of a name.
    for (const char* const* name = szaCountryOptions; *name; ++name) {
        char words[kLFixedBufferSize];
        NameWords(*name, words);
        if (AnyWordOccurs(prepared, words))
            return Answer(*name, out);
    }
    // No country found.
    return false;
}
