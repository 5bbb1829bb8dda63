/*
 * Checks the linked list, the map built on it, the growing array and the guarded allocation of
 * large arrays. The list tests follow order and position, using tags to tell equal keys apart. The
 * map and array tests look at what is kept, replaced or released, through a count of living
 * objects and the reported capacities. The allocation test puts a fake in place of the function
 * that reports free memory and has to take it out again.
 */
#include "llib/gen/LList.h"
#include "llib/gen/LMap.h"
#include "llib/gen/LVector.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Comparison looks at the key alone, so tag shows which of two equal items came first. The list
// links items through pNext.
struct Item {
    Item* pNext = nullptr;
    int key;
    int tag;
    Item(int k, int t = 0) : key(k), tag(t) {}
    bool operator<(const Item& other) const { return key < other.key; }
};

std::vector<std::pair<int, int>> Contents(const LList<Item>& list) {
    std::vector<std::pair<int, int>> out;
    for (LListIterator<Item> it(list); !it.IsEnd(); it.Next())
        out.push_back({it->key, it->tag});
    return out;
}

bool ByKey(const Item& a, const Item& b) {
    return a.key < b.key;
}

// Sort returns true when it had to reorder. An empty list and a single item give false, and so
// does a list already in order, as the next test shows at its end.
TEST(LList, SortAnswersWhetherItSorted) {
    LList<Item> list;
    EXPECT_FALSE(list.Sort());
    list.AddTail(new Item(1));
    EXPECT_FALSE(list.Sort());
    for (int k : {5, 3, 9, 0})
        list.AddTail(new Item(k));
    EXPECT_TRUE(list.Sort());
    EXPECT_EQ(Contents(list),
              (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {3, 0}, {5, 0}, {9, 0}}));
}

// The tags number the items as they are added. Equal keys must keep that order: the two ones stay
// 1 then 3, the two twos 0 then 2.
TEST(LList, SortWithFunctionIsStable) {
    LList<Item> list;
    int tag = 0;
    for (int k : {2, 1, 2, 1, 0})
        list.AddTail(new Item(k, tag++));
    EXPECT_TRUE(list.Sort(ByKey));
    EXPECT_EQ(Contents(list),
              (std::vector<std::pair<int, int>>{{0, 4}, {1, 1}, {1, 3}, {2, 0}, {2, 2}}));
    EXPECT_FALSE(list.Sort(ByKey));
}

TEST(LList, AddOrderedAddBeforeDetach) {
    LList<Item> list;
    list.AddOrdered(new Item(5, 0));
    list.AddOrdered(new Item(1, 0));
    // An item with an equal key goes behind the one already there.
    list.AddOrdered(new Item(5, 1));
    list.AddOrdered(new Item(3, 0));
    EXPECT_EQ(Contents(list), (std::vector<std::pair<int, int>>{{1, 0}, {3, 0}, {5, 0}, {5, 1}}));

    // An iterator at no item makes AddBefore insert at the front.
    LListIterator<Item> end(static_cast<Item*>(nullptr));
    list.AddBefore(new Item(7), end);
    EXPECT_EQ(list.GetFirst()->key, 7);

    LListIterator<Item> at3(list);
    while (at3->key != 3)
        at3.Next();
    list.AddBefore(new Item(2), at3);
    // This item is never linked into the list. An iterator that points to it matches no position,
    // so AddBefore appends at the tail and Detach, further down, returns null.
    Item stranger(99);
    list.AddBefore(new Item(8), LListIterator<Item>(&stranger));
    EXPECT_EQ(Contents(list), (std::vector<std::pair<int, int>>{
                                  {7, 0}, {1, 0}, {2, 0}, {3, 0}, {5, 0}, {5, 1}, {8, 0}}));

    LListIterator<Item> it(list);
    // Detach moves the iterator on to the next item and hands the detached one to the caller, who
    // must delete it.
    Item* first = list.Detach(it);
    EXPECT_EQ(first->key, 7);
    EXPECT_EQ(it->key, 1);
    delete first;
    LListIterator<Item> outside(&stranger);
    EXPECT_EQ(list.Detach(outside), nullptr);
    EXPECT_EQ(list.GetCount(), 6u);
}

TEST(LMap, NewKeysGoFrontAndReplaceInPlace) {
    LMap<LMapStringKeyTemplate<char>, long long> map;
    map.SetValue("a", 1);
    map.SetValue("b", 2);
    EXPECT_STREQ(map.GetNodes().GetFirst()->key.sz, "b");
    map.SetValue("a", 3);
    EXPECT_STREQ(map.GetNodes().GetFirst()->key.sz, "b");
    long long fallback = -1;
    EXPECT_EQ(map.GetValue("a", fallback), 3);
    // The addresses are compared because a missing key returns the caller's own fallback by
    // reference, not a stored value.
    EXPECT_EQ(&map.GetValue("zz", fallback), &fallback);
    // Deleting a key that is absent changes nothing.
    map.Delete("zz");
    map.Delete("b");
    EXPECT_FALSE(map.HasKey("b"));
    map.SetValue("c", 0);
    map.Sort();
    EXPECT_STREQ(map.GetNodes().GetFirst()->key.sz, "a");

    // A stored key is cut to 259 characters, but a key being looked up is not. The full 300
    // characters therefore find nothing, while their first 259 do.
    std::string longKey(300, 'k');
    map.SetValue(longKey.c_str(), 9);
    EXPECT_FALSE(map.HasKey(longKey.c_str()));
    EXPECT_TRUE(map.HasKey(longKey.substr(0, 259).c_str()));
}

// Counts living objects, so that a leak or a missing delete shows up in alive.
struct Counted {
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

TEST(LMap, OwnsPointerValues) {
    {
        LMap<int, LMapPtrValue<Counted>> map;
        map.SetValue(1, LMapPtrValue<Counted>(new Counted));
        map.SetValue(2, LMapPtrValue<Counted>(new Counted));
        EXPECT_EQ(Counted::alive, 2);
        // Replacing a value deletes the object it held: a third is created, the first goes, and
        // two remain.
        map.SetValue(1, LMapPtrValue<Counted>(new Counted));
        EXPECT_EQ(Counted::alive, 2);
        map.Delete(2);
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(LVector, GrowthAndCapacity) {
    LVector<int> v;
    // The first allocation is exact. Growing by one element past it takes the capacity from 5 to
    // 10, and shrinking keeps that capacity.
    v.SetSize(5);
    EXPECT_EQ(v.GetCapacity(), 5u);
    for (int i = 0; i < 5; ++i)
        v[i] = i;
    v.SetSize(6);
    EXPECT_EQ(v.GetCapacity(), 10u);
    v.SetSize(3);
    EXPECT_EQ(v.GetCapacity(), 10u);
    EXPECT_EQ(v[2], 2);
    // A capacity below the size cuts the size too and keeps the elements that still fit.
    v.SetArrayCapacity(2);
    EXPECT_EQ(v.GetSize(), 2u);
    EXPECT_EQ(v[1], 1);
    // The elements are given up here: the size becomes 0 and the new array is zeroed. v[3] lies
    // beyond the size but within the capacity of 4.
    v.SetArrayCapacityNoCopy(4);
    EXPECT_EQ(v.GetSize(), 0u);
    EXPECT_EQ(v[3], 0);
    v.SetArrayCapacity(0);
    EXPECT_EQ(v.GetArray(), nullptr);

    LVector<std::string> strings;
    strings.Add("x");
    strings.Add("y");
    LVector<std::string> copy(strings);
    EXPECT_EQ(copy[1], "y");
}

unsigned long long gFreeBytes = 0;
int gFreeQueries = 0;
unsigned long long FakeFreeHeap() {
    ++gFreeQueries;
    return gFreeBytes;
}

TEST(LMemoryLargeArray, RefusesMoreThanHalfTheFreeMemory) {
    LMemorySetFreeHeapSizeFunction(FakeFreeHeap);
    gFreeBytes = 2000000;
    gFreeQueries = 0;
    // Up to 1000000 bytes are allocated without asking. One byte more triggers the query and is
    // refused, being above half of the 2000000 reported free.
    delete[] LMemoryLargeArrayNew<char>(1000000);
    EXPECT_EQ(gFreeQueries, 0);
    char* ok = LMemoryLargeArrayNew<char>(1000000);
    EXPECT_NE(ok, nullptr);
    delete[] ok;
    EXPECT_EQ(LMemoryLargeArrayNew<char>(1000001), nullptr);
    EXPECT_EQ(gFreeQueries, 1);
    // Eight bytes for each of SIZE_MAX / 4 elements is more than size_t can express, so the
    // request has to fail instead of wrapping round.
    EXPECT_EQ(LMemoryLargeArrayNew<long long>(SIZE_MAX / 4), nullptr);

    LVector<char> v;
    v.SetSize(10);
    // A refused size also releases the ten elements held before, so a caller cannot go on using
    // the old contents.
    EXPECT_FALSE(v.SetSizeLarge(5000000));
    EXPECT_EQ(v.GetArray(), nullptr);
    EXPECT_EQ(v.GetCapacity(), 0u);

    LSizedArray<char> sized;
    EXPECT_FALSE(sized.SetArrayCapacityLarge(5000000));
    EXPECT_EQ(sized.GetArray(), nullptr);
    // The function is shared by the whole process; left in place, it would decide allocations in
    // later tests.
    LMemorySetFreeHeapSizeFunction(nullptr);
}

TEST(LArrayDescendingCompare, Orders) {
    long values[] = {3, -1, 7, 3};
    qsort(values, 4, sizeof(long), LArrayDescendingCompare<long>);
    EXPECT_EQ(values[0], 7);
    EXPECT_EQ(values[3], -1);
    LVectorRef<int> ref(3);
    EXPECT_EQ(ref.GetCount(), 3u);
    EXPECT_EQ(ref[2], 0);
}

} // namespace
