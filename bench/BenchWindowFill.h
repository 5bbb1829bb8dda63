#pragma once
// A list window's visible fill, timed: the window opens offscreen, times the fill its
// timer runs (the query, the rows put into the list view, sorted and shown), counts the
// rows of its list view and closes itself.

#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <utility>
#include <vector>

template <class Window>
class BenchTimedList : public Window {
public:
    // afterInit, when given, sets the window's controls once it is initialised.
    template <class... Args>
    BenchTimedList(int listView, const std::function<void(Window&)>& afterInit, Args&&... args)
        : Window(std::forward<Args>(args)...), m_listView(listView), m_afterInit(afterInit) {}

    void InitDialog() override {
        Window::InitDialog();
        if (m_afterInit)
            m_afterInit(*this);
    }
    void EvTimer(int id) override {
        const BenchClock::time_point start = BenchClock::now();
        Window::EvTimer(id);
        fillMilliseconds = MillisecondsSince(start);
        rows = this->LVGetCount(m_listView);
        this->PostCommand(kCmCancel);
    }

    double fillMilliseconds = 0;
    int rows = -1;

private:
    int m_listView;
    std::function<void(Window&)> m_afterInit;
};

// The median fill over the state's runs, each a window made from args; every fill must
// show expectedRows rows.
template <class Window, class... Args>
double BenchWindowFillMedian(benchmark::State& state, int listView, int expectedRows,
                             const std::function<void(Window&)>& afterInit, Args&&... args) {
    std::vector<double> runs;
    for (auto _ : state) {
        BenchTimedList<Window> list(listView, afterInit, args...);
        list.Open(nullptr);
        runs.push_back(list.fillMilliseconds);
        if (list.rows != expectedRows)
            state.SkipWithError("the list did not show every row");
    }
    const double median = Median(runs);
    state.counters["median_ms"] = median;
    return median;
}
