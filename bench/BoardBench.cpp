// The board's move test: called after the opening fill and after every refill, until a move exists.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocationCounter.h"
#include "PrimaryRound/Board.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

namespace {

// A board built in a headless app; art that the bench cannot find only costs log lines.
Board* buildBoard(engine::testing::TestApp& app, long seed) {
    engine::Scene* scene = engine::Scene::create();
    app.runScene(scene);
    srand48(seed);
    Board* board = Board::create();
    scene->addChild(board);
    board->InitBoardWithSizeAndLevel(8, 8, 1);
    return board;
}

void runTurnTest(benchmark::State& state, Board* board, bool expected) {
    const uint64_t allocsBefore = bench::allocationCount();
    int64_t calls = 0;
    bool wrong = false;
    for (auto _ : state) {
        const bool found = board->CheckIfATurnExistsInCurrentBoard();
        benchmark::DoNotOptimize(found);
        wrong |= found != expected;
        ++calls;
    }
    if (wrong) state.SkipWithError("the move test gave the wrong answer");
    const uint64_t allocs = bench::allocationCount() - allocsBefore;
    state.counters["allocs_per_call"] =
        calls ? static_cast<double>(allocs) / static_cast<double>(calls) : 0.0;
}

// A full open board without any clump: no cell has a neighbour of its colour.
void BM_TurnTestNoTurn(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::None);
    {
        engine::testing::TestAppOptions options;
        options.strictResources = false;
        engine::testing::TestApp app(options);
        Board* board = buildBoard(app, 1);
        for (int i = 0; i < Board::kCellCount; ++i)
            board->SetTileAtIndex(i, GemOfColour((i % 8 + 2 * (i / 8)) % 5));
        runTurnTest(state, board, false);
    }
    engine::setLogLevel(engine::LogLevel::Info);
}
BENCHMARK(BM_TurnTestNoTurn);

// World 1's opening board from a fixed seed.
void BM_TurnTestOpening(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::None);
    {
        engine::testing::TestAppOptions options;
        options.strictResources = false;
        engine::testing::TestApp app(options);
        Board* board = buildBoard(app, 20240601);
        runTurnTest(state, board, true);
    }
    engine::setLogLevel(engine::LogLevel::Info);
}
BENCHMARK(BM_TurnTestOpening);

}  // namespace
