#pragma once
// The main of a benchmark that drives widgets: an application on the offscreen platform
// (unless QT_QPA_PLATFORM names another, say under xvfb-run for pictures at a screen's
// size) and its main loop (for posted commands) around the benchmark run.

#include "llib/qt/LQtMainLoop.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

inline int RunQtBenchmarks(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    LQtMainLoop loop;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
