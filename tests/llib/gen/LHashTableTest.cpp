/*
 * Exercises a table of string names and values that is read from and written to the
 * name=value&name=value form used in URLs, and the LRBTree template on its own. The table tests
 * load text or set strings, then compare the text that Save gives back or the answers of the
 * getters. The tree test runs random inserts and deletes next to a std::multimap that serves as
 * the reference, while CheckNode walks the nodes recursively to verify their structure.
 */
#include "llib/gen/LHashTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>

namespace {

using LString = LStringLongTemplate<char>;
using Tree = LRBTree<LStringLongKeyTemplate<char>, LStringLongTemplate<char>>;

std::string Save(const LHashTableTemplate<char>& table) {
    LString s;
    table.SaveHTTPString(s);
    return s.c_str();
}

TEST(LHashTable, TextFormRoundTrip) {
    LHashTableTemplate<char> table;
    EXPECT_EQ(Save(table), "");
    table.SetString("b", "x y");
    table.SetString("a", "1&2");
    // Names are saved in sorted order, so a comes first although b was set first. The & inside the
    // value is escaped, which turns "1&2" into 1, %26, 2, and a blank is written as %20.
    EXPECT_EQ(Save(table), "a=1%262&b=x%20y");

    table.SetString("empty", "");
    // The = and + belong to the value here. An unescaped + would come back as a blank, because
    // loading turns + into a blank.
    table.SetString("ja", "請求書=+");
    LHashTableTemplate<char> loaded;
    loaded.LoadHTTPString(Save(table).c_str());
    EXPECT_EQ(Save(loaded), Save(table));
    EXPECT_STREQ(loaded.GetParm("ja", nullptr), "請求書=+");
    EXPECT_STREQ(loaded.GetParm("empty", nullptr), "");
}

TEST(LHashTable, LenientLoad) {
    LHashTableTemplate<char> table;
    table.LoadHTTPString("a=1&&=2&b");
    // The empty piece between the two & and the piece without a name are dropped, while b without
    // = is kept with an empty value.
    EXPECT_EQ(Save(table), "a=1&b=");
    table.Clear();
    // The first raw = splits name from value and later ones stay in the value. An escaped %3D does
    // not split, so it can be part of a name. The cut-off escape %2 adds nothing.
    table.LoadHTTPString("v=x+y&n%3Dame=a=b&c=%2");
    EXPECT_STREQ(table.GetParm("v", nullptr), "x y");
    EXPECT_STREQ(table.GetParm("n=ame", nullptr), "a=b");
    EXPECT_STREQ(table.GetParm("c", nullptr), "");
}

TEST(LHashTable, RepeatedNamesFirstWinsBothSaved) {
    LHashTableTemplate<char> table;
    table.LoadHTTPString("k=1&k=2&k=3");
    EXPECT_STREQ(table.GetParm("k", nullptr), "1");
    EXPECT_EQ(Save(table), "k=1&k=2&k=3");
    table.SetString("k", "new");
    EXPECT_STREQ(table.GetParm("k", nullptr), "new");
}

TEST(LHashTable, TypedReads) {
    LHashTableTemplate<char> table;
    table.LoadHTTPString("t=1yes&f=0&e=&n=42&x=abc&neg=-7");
    // Text after the leading number does not disturb the answer. An empty value counts as missing
    // and gives the default, but text that is no number, such as abc, reads as 0 and not as the
    // default 9.
    EXPECT_TRUE(table.GetBool("t", false));
    EXPECT_FALSE(table.GetBool("f", true));
    EXPECT_TRUE(table.GetBool("e", true));
    EXPECT_FALSE(table.GetBool("missing", false));
    EXPECT_EQ(table.GetInt("n", 0), 42);
    EXPECT_EQ(table.GetInt("x", 9), 0);
    EXPECT_EQ(table.GetInt("e", 9), 9);
    EXPECT_EQ(table.GetInt("neg", 0), -7);
    const char* fallback = "d";
    // Compares pointers: the caller's default itself comes back, not a copy.
    EXPECT_EQ(table.GetParm("missing", fallback), fallback);
}

TEST(LHashTable, AssignStringMovesTheBuffer) {
    LHashTableTemplate<char> table;
    LString value("moved");
    const char* buffer = value.GetData();
    table.AssignString("k", value);
    EXPECT_EQ(value.GetData(), nullptr);
    // The same address on both sides shows that the table took over the buffer, leaving the source
    // string with none.
    EXPECT_EQ(table.GetParm("k", nullptr), buffer);
}

// Checks the red-black rules and the in-order sequence; answers the black height.
int CheckNode(const LRBTreeNodeItem* node, const LRBTreeNodeItem* parent) {
    // A missing child counts as a black leaf, so a single black node has height 1 + 1 = 2.
    if (!node)
        return 1;
    EXPECT_EQ(node->pParent, parent);
    // Colour 1 is red and 0 is black; a red node may not have a red child.
    if (node->colour == 1) {
        EXPECT_FALSE(node->pLeft && node->pLeft->colour == 1);
        EXPECT_FALSE(node->pRight && node->pRight->colour == 1);
    }
    // Equal keys are allowed on both sides, since the tree keeps duplicates and rebalancing can
    // move one to the left of its equal.
    if (node->pLeft) {
        EXPECT_LE(strcmp(node->pLeft->key.c_str(), node->key.c_str()), 0);
    }
    if (node->pRight) {
        EXPECT_GE(strcmp(node->pRight->key.c_str(), node->key.c_str()), 0);
    }
    int left = CheckNode(node->pLeft, node);
    int right = CheckNode(node->pRight, node);
    EXPECT_EQ(left, right);
    return left + (node->colour == 0 ? 1 : 0);
}

TEST(LRBTree, RandomInsertsAndDeletesKeepTheRules) {
    Tree tree;
    std::multimap<std::string, int> model;
    // A fixed seed repeats the same sequence in every run.
    std::mt19937 random(7);
    for (int step = 0; step < 4000; ++step) {
        // With only 300 different keys over 4000 steps, duplicates are certain.
        std::string key = std::to_string(random() % 300);
        if (random() % 3 != 0 || model.empty()) {
            tree.Add(key.c_str(), new LString(std::to_string(step).c_str()));
            model.insert({key, step});
        } else if (LRBTreeNodeItem* node = tree.FindNode(key.c_str())) {
            // The multimap keeps equal keys in insertion order, so lower_bound is the oldest one.
            // FindNode has to answer that same entry, or the values compared below differ.
            auto it = model.lower_bound(key);
            ASSERT_NE(it, model.end());
            EXPECT_STREQ(node->pValue->c_str(), std::to_string(it->second).c_str());
            tree.DeleteNode(node);
            model.erase(it);
        }
        if (step % 200 == 0) {
            ASSERT_TRUE(!tree.GetRoot() || tree.GetRoot()->colour == 0);
            CheckNode(tree.GetRoot(), nullptr);
        }
    }
    auto it = model.begin();
    // Keys compare as text in both containers, so "10" comes before "9", and duplicates must also
    // appear in insertion order.
    for (LRBTreeNodeItem* node = tree.GetFirstNode(); node; node = Tree::GetNextNode(node), ++it) {
        ASSERT_NE(it, model.end());
        EXPECT_EQ(it->first, node->key.c_str());
        EXPECT_EQ(std::to_string(it->second), node->pValue->c_str());
    }
    EXPECT_EQ(it, model.end());
}

} // namespace
