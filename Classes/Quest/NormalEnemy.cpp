/*
 * Builds ordinary enemies and gives each the look of its id.
 */
#include "Quest/NormalEnemy.h"

NormalEnemy* NormalEnemy::createEnemy(Enemies id, const engine::Vec2& spawn) {
    return engine::createAutoreleased<NormalEnemy>(
        [id, &spawn](NormalEnemy* e) { return e->initEnemy(id, spawn); });
}

void NormalEnemy::initVariables(Enemies id) {
    const int index = static_cast<int>(id);
    // Checked first, because the result of `lookOf` is dereferenced below.
    if (index < 0 || index >= kFirstGeneralId) return;
    takeLook(id, *lookOf(index));
}
