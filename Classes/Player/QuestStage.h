#pragma once

/// \brief A world (island and its quest stage) by index. Resources and screens number the worlds from 1.
enum QuestStage : int {
    kQuestStageWorld1 = 0,
    kQuestStageWorld2 = 1,
    kQuestStageWorld3 = 2,
    kQuestStageWorld4 = 3,
    kQuestStageWorld5 = 4,
    kQuestStageWorld6 = 5,
    kQuestStageWorld7 = 6,
};

/// \brief Number of worlds.
inline constexpr int kQuestStageCount = 7;
