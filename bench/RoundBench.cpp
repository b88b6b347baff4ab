// A round's turn and frame: the model's share of one clump turn, and one frame of a headless round
// with every tile on the move.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "AllocationCounter.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/CellIndexList.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/MateriaCountDisplay.h"
#include "PrimaryRound/Scoreboard.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestApp.h"

namespace {

engine::testing::TestAppOptions quietOptions() {
    engine::testing::TestAppOptions options;
    options.strictResources = false;
    return options;
}

// One clump turn as the model plays it: the clump under the touch, its score, the refill's draws, the
// repair, the Materia at the bottom and its refill, and the next hint. Late in a round, so Materia and
// power-up tiles are drawn too.
void BM_ClumpTurnModel(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::None);
    {
        engine::testing::TestApp app(quietOptions());
        engine::Scene* scene = engine::Scene::create();
        app.runScene(scene);
        srand48(20240601);
        Board* board = Board::create();
        scene->addChild(board);
        board->InitModelWithSizeAndLevel(8, 8, 1);
        board->setActivePowerups(0xF);
        board->setTurnCount(20);

        const uint64_t allocsBefore = bench::allocationCount();
        int64_t turns = 0;
        bool stuck = false;
        int64_t points = 0;
        for (auto _ : state) {
            // The touch lands on the first clump of three or more, as a player following the hint would.
            CellIndexList list;
            const int cell = board->FindHintCell();
            if (cell >= 0) board->MarkTilesToRemoveWithTouchAtIndex(cell, list.data());
            const int n = list.size();
            if (n < Board::kMinimumClump) {
                stuck = true;
                break;
            }
            points += board->TurnPoints(n, false);
            std::sort(list.data(), list.data() + n, std::greater<int>());
            board->CloseGapsAndDrawNewTiles(list.data(), n);
            board->RepairBoardUntilATurnExists();

            CellIndexList materia;
            const int m = board->FindCollectableMateria(materia.data());
            std::sort(materia.data(), materia.data() + m, std::greater<int>());
            board->CloseGapsAndDrawNewTiles(materia.data(), m);
            board->RepairBoardUntilATurnExists();
            board->FindAndMarkHint();
            ++turns;
        }
        benchmark::DoNotOptimize(points);
        const uint64_t allocs = bench::allocationCount() - allocsBefore;
        if (stuck) state.SkipWithError("the board was left without a move");
        state.counters["allocs_per_turn"] =
            turns ? static_cast<double>(allocs) / static_cast<double>(turns) : 0.0;
    }
    engine::setLogLevel(engine::LogLevel::Info);
}
BENCHMARK(BM_ClumpTurnModel)->Unit(benchmark::kNanosecond);

// One frame of a round's board, tray, score and countdown, every one of the 64 tiles pulsing its hint
// (the busiest the board's own animations get) while the clock runs.
void BM_HeadlessRoundFrame(benchmark::State& state) {
    engine::setLogLevel(engine::LogLevel::None);
    {
        engine::testing::TestApp app(quietOptions());
        engine::Scene* scene = engine::Scene::create();
        app.runScene(scene);
        srand48(7);
        Board* board = Board::create();
        scene->addChild(board);
        board->InitBoardWithSizeAndLevel(8, 8, 1);
        Scoreboard* score = Scoreboard::create();
        GameTimer* countdown = GameTimer::create();
        MateriaCountDisplay* tray = MateriaCountDisplay::create();
        engine::Sprite* bag = engine::Sprite::create();
        if (score) scene->addChild(score);
        if (countdown) {
            scene->addChild(countdown);
            countdown->InitCountdown(60 * 60);
            countdown->PauseTimer();
        }
        if (tray) scene->addChild(tray);
        scene->addChild(bag);
        board->SetScoreBoardInstance(score, tray, countdown, bag);
        app.stepSeconds(4.0);  // the drop-in and the "Go"
        for (int i = 0; i < Board::kCellCount; ++i) {
            if (GameTile* tile = board->getTile(i)) tile->AnimateForHint();
        }
        app.stepSeconds(3.0);  // past the hint's still start: every tile now pulses
        for (auto _ : state) app.stepFrames(1);
        state.counters["frames_per_s"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    engine::setLogLevel(engine::LogLevel::Info);
}
BENCHMARK(BM_HeadlessRoundFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
