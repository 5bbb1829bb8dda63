#include "app/data/LAddressCountry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(LAddressCountry, CountryNamedInAnAddress) {
    struct Case {
        const char* address;
        const char* country; // null: none found
    } cases[] = {
        {"東京都千代田区丸の内1-1 日本", "日本"},
        {"1 Princes St, Edinburgh, スコットランド", "イギリス"},
        {"Cardiff. ウェールズ", "イギリス"},
        {"Belfast 北部 アイルランド", "イギリス"},
        {"アイルランド Dublin", "アイルランド"},
        {"Seattle 連合 州", "アメリカ合衆国"},
        {"Wake Island アメリカ合衆国 マイナー", "合衆国領有小離島"},
        {"Seoul 韓国", "大韓民国"},
        // Names are walked in the country list's order: the south comes before the north.
        {"Pyongyang 韓国 民主", "大韓民国"},
        {"Hanoi ベト ナム", "ベトナム"},
        {"Road Town ヴァージン 英領", "米領ヴァージン諸島"},
        {"Cape Town 南 アフリカ", "南アフリカ"},
        {"Bangui 中央 アフリカ", "中央アフリカ共和国"},
        {"Taipei,台湾", "台湾"},
        {"Moscow ロシア", "ロシア連邦"},
        {"Abu Dhabi 首長国連邦", "アラブ首長国連邦"},
        {"Tehran イラン", "イランイスラム共和国"},
        // Names without telling words are found by the words left of them once the
        // exceptions are taken out.
        {"Paris フランス", "フランス"},
        {"Dublin アイルランド", "アイルランド"},
        {"Santo Domingo ドミニカ", "ドミニカ共和国"},
        // Country names are compared as whole words only.
        {"東京都千代田区丸の内1-1日本", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        char out[260] = "unchanged";
        bool found = LQVParseAddressCountry(c.address, out);
        EXPECT_EQ(found, c.country != nullptr) << c.address;
        EXPECT_STREQ(out, c.country ? c.country : "unchanged") << c.address;
    }
}

} // namespace
